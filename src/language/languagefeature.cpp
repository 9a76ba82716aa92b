#include "language/languagefeature.h"

#include "core/commandtable.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "explorer/projectpanel.h"
#include "language/positions.h"
#include "platform/childprocess.h"
#include "problems/problemlist.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrel::language {

namespace {

// Pause after the last keystroke before the text goes to the server.
constexpr int syncDelayMs = 150;
// A command the user asked for may wait for a server still indexing the
// project; hover hints give up sooner.
constexpr int commandTimeoutMs = 30000;

QString hoverText(const QJsonValue &contents)
{
    if (contents.isString())
        return contents.toString();
    if (contents.isArray()) {
        QStringList parts;
        for (const QJsonValue &part : contents.toArray())
            parts.append(hoverText(part));
        parts.removeAll(QString());
        return parts.join(QStringLiteral("\n"));
    }
    const QJsonObject o = contents.toObject();
    QString text = o.value(QLatin1String("value")).toString();
    // Code fences of markdown are noise in a plain hint.
    static const QRegularExpression fence(QStringLiteral("^```[a-z]*\\n?|\\n?```$"), QRegularExpression::MultilineOption);
    return text.remove(fence).trimmed();
}

QList<QJsonObject> locations(const QJsonValue &result)
{
    QList<QJsonObject> out;
    const auto one = [&out](const QJsonObject &o) {
        if (o.contains(QLatin1String("targetUri")))
            out.append(QJsonObject{{QStringLiteral("uri"), o.value(QLatin1String("targetUri"))},
                                   {QStringLiteral("range"), o.value(QLatin1String("targetSelectionRange"))}});
        else if (o.contains(QLatin1String("uri")))
            out.append(o);
    };
    if (result.isArray())
        for (const QJsonValue &v : result.toArray())
            one(v.toObject());
    else if (result.isObject())
        one(result.toObject());
    return out;
}

} // namespace

LanguageFeature::~LanguageFeature()
{
    if (m_service)
        m_service->stopAll();
}

void LanguageFeature::install(FeatureContext &context)
{
    m_context = &context;
    m_documents = context.documents;
    m_service = new LanguageService(this);
    m_problems = new ProblemsModel(this);
    m_references = new ProblemsModel(this);
    context.services->provide(this);

    connect(m_service, &LanguageService::diagnostics, this, &LanguageFeature::onDiagnostics);
    connect(m_service, &LanguageService::message, this, &LanguageFeature::notice);
    connect(m_problems, &ProblemsModel::countsChanged, this, &LanguageFeature::updateCounts);

    CommandTable &c = *context.commands;
    const QList<QAction *> actions = c.add({
        {"AllerDefinition", "Aller à la &définition", QKeySequence(Qt::CTRL | Qt::Key_F12), "Aller à la définition du symbole sous le curseur"},
        {"ChercherReferences", "Chercher les &références", QKeySequence(Qt::SHIFT | Qt::Key_F12), "Chercher les références du symbole sous le curseur"},
        {"RenommerSymbole", "Re&nommer le symbole...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), "Renommer le symbole sous le curseur partout"},
        {"MettreEnFormeDocument", "Mettre en forme le document", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F), "Mettre en forme le document par le serveur de langage"},
        {"MettreEnFormeSelection", "Mettre en forme la sélection", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_F), "Mettre en forme la sélection par le serveur de langage"},
        {"InstallerServeursLangage", "Installer les serveurs de langage...", {}, "Installer les serveurs de langage avec npm"},
    });
    connect(actions[0], &QAction::triggered, this, &LanguageFeature::goToDefinition);
    connect(actions[1], &QAction::triggered, this, &LanguageFeature::findReferences);
    connect(actions[2], &QAction::triggered, this, &LanguageFeature::renameSymbol);
    connect(actions[3], &QAction::triggered, this, &LanguageFeature::formatDocument);
    connect(actions[4], &QAction::triggered, this, &LanguageFeature::formatSelection);
    connect(actions[5], &QAction::triggered, this, &LanguageFeature::installServers);
    for (QAction *a : actions)
        a->setProperty("accessibleName", a->toolTip());
    if (QMenu *edition = c.menu(QStringLiteral("Edition1"))) {
        edition->addSeparator();
        for (int i = 0; i < 5; ++i)
            edition->addAction(actions[i]);
    } else {
        c.owner()->addActions(actions.mid(0, 5));
    }
    if (QMenu *tools = c.menu(QStringLiteral("Outils")))
        tools->addAction(actions[5]);
    else
        c.owner()->addAction(actions[5]);

    // The two lists, in the side panel.
    const auto makeList = [this, &context](ProblemsModel *model, const QString &name, const QString &title) {
        auto *view = new QTreeView;
        view->setObjectName(name);
        view->setAccessibleName(title);
        view->setRootIsDecorated(false);
        view->setUniformRowHeights(true);
        view->setModel(model);
        view->header()->setStretchLastSection(true);
        connect(view, &QTreeView::doubleClicked, this, [this, model](const QModelIndex &index) {
            jumpTo(model->problem(index.row()));
        });
        if (context.sidePanel)
            context.sidePanel->addTab(view, title);
        else
            view->setParent(context.window), view->hide();
        return view;
    };
    // The shared "Problèmes" page shows the servers' problems among the others';
    // this one adds the servers' own notices and columns.
    makeList(m_problems, QStringLiteral("Problemes"),
             QString::fromUtf8(m_context->services->get<ProblemList>() ? "Serveurs de langage" : "Problèmes"));
    makeList(m_references, QStringLiteral("References"), QStringLiteral("Références"));

    if (auto *window = qobject_cast<QMainWindow *>(context.window)) {
        m_counts = new QLabel(window);
        m_counts->setObjectName(QStringLiteral("CompteProblemes"));
        m_counts->setAccessibleName(QStringLiteral("Nombre de problèmes"));
        window->statusBar()->addPermanentWidget(m_counts);
    }

    connect(m_documents, &DocumentManager::documentAdded, this, &LanguageFeature::attach);
    connect(m_documents, &DocumentManager::kindChanged, this, [this](int number) { detach(number); attach(number); });
    connect(m_documents, &DocumentManager::pathChanged, this, [this](int number) { detach(number); attach(number); });
    connect(m_documents, &DocumentManager::documentClosing, this, &LanguageFeature::detach);
    connect(m_documents, &DocumentManager::fileSynced, this, [this](int number) {
        if (m_tracked.contains(number) && m_tracked[number].sync)
            m_tracked[number].sync->start();
    });
    connect(&Settings::instance(), &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String(setting::languageServers.key) || key == QLatin1String(setting::languageServersOn.key))
            restartAll();
    });
    // Documents opened before the features were installed.
    for (int n : m_documents->numbers())
        attach(n);
}

void LanguageFeature::restartAll()
{
    const QList<int> numbers = m_tracked.keys();
    for (int n : numbers)
        detach(n);
    m_service->stopAll();
    m_service->forgetFailures();
    m_toldInstall = false;
    for (int n : m_documents->numbers())
        attach(n);
}

QString LanguageFeature::rootFor(int number) const
{
    const QString path = m_documents->isUntitled(number) ? QString() : m_documents->path(number);
    if (auto *projects = m_context->services->get<explorer::ProjectPanel>()) {
        const QString project = projects->projectPath();
        if (!project.isEmpty()) {
            const QString folder = QFileInfo(project).isDir() ? project : QFileInfo(project).absolutePath();
            if (!path.isEmpty() && path.startsWith(QDir(folder).absolutePath() + QLatin1Char('/')))
                return QDir(folder).absolutePath();
        }
    }
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

void LanguageFeature::say(const QString &text)
{
    // Passing news: a message box would stop the user for nothing.
    if (auto *window = qobject_cast<QMainWindow *>(m_context->window))
        window->statusBar()->showMessage(text, 6000);
}

void LanguageFeature::notice(const QString &text)
{
    m_problems->addNotice(text);
}

void LanguageFeature::attach(int number)
{
    Editor *editor = m_documents->editor(number);
    if (!editor || m_tracked.contains(number) || !Settings::flag(setting::languageServersOn))
        return;
    const QList<ServerConfig> table = serverTable();
    const ServerConfig *config = serverForKind(table, m_documents->kind(number));
    if (!config)
        return;
    Tracked t;
    t.uri = m_documents->isUntitled(number) ? QStringLiteral("untitled:Sans-Titre-%1").arg(number)
                                            : LanguageClient::uriForPath(m_documents->path(number));
    t.root = rootFor(number);
    t.server = config->name;
    m_tracked.insert(number, t);
    LanguageClient *client = clientOf(number);
    if (!client) {
        if (!m_toldInstall) {
            m_toldInstall = true;
            notice(QStringLiteral("Serveur de langage « %1 » introuvable : installez node et npm (paquets Debian nodejs et npm), "
                                  "puis choisissez « Installer les serveurs de langage... » dans le menu Outils.").arg(config->command));
        }
        m_tracked.remove(number);
        return;
    }

    for (int indicator : {errorIndicator, warningIndicator, infoIndicator}) {
        editor->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, indicator, QsciScintillaBase::INDIC_SQUIGGLE);
        editor->SendScintilla(QsciScintillaBase::SCI_INDICSETUNDER, indicator, 1L);
    }
    // Scintilla colours are 0xBBGGRR.
    editor->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, errorIndicator, 0x0000E0L);
    editor->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, warningIndicator, 0x0090E0L);
    editor->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, infoIndicator, 0xC07000L);
    editor->SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, 600);

    auto *timer = new QTimer(editor);
    timer->setSingleShot(true);
    timer->setInterval(syncDelayMs);
    connect(timer, &QTimer::timeout, this, [this, number] { sendText(number); });
    m_tracked[number].sync = timer;
    connect(editor, &QsciScintilla::textChanged, timer, [this, number, timer] {
        auto it = m_tracked.find(number);
        if (it != m_tracked.end() && it->hoverRequest) {
            if (LanguageClient *c = clientOf(number))
                c->cancel(it->hoverRequest);
            it->hoverRequest = 0;
        }
        timer->start();
    });
    connect(editor, &QsciScintillaBase::SCN_DWELLSTART, this, [this, number](int position, int, int) { onDwell(number, position); });
    connect(editor, &QsciScintillaBase::SCN_DWELLEND, editor, [editor](int, int, int) {
        editor->SendScintilla(QsciScintillaBase::SCI_CALLTIPCANCEL);
    });
    // The window fills a new editor after announcing it, not always with a
    // change signal: the first text goes once the event loop runs again.
    timer->start(0);
}

void LanguageFeature::detach(int number)
{
    const Tracked t = m_tracked.take(number);
    if (t.uri.isEmpty())
        return;
    if (t.sync)
        delete t.sync;
    if (Editor *editor = m_documents->editor(number)) {
        disconnect(editor, nullptr, this, nullptr);
        markEditor(editor, {});
    }
    m_marks.remove(number);
    for (LanguageClient *client : m_service->clients())
        client->closeDocument(t.uri);
    m_problems->clearDocument(t.uri);
    if (auto *shared = m_context->services->get<ProblemList>())
        shared->clear(t.server, number);
}

LanguageClient *LanguageFeature::clientOf(int number)
{
    const auto it = m_tracked.constFind(number);
    if (it == m_tracked.cend())
        return nullptr;
    const QList<ServerConfig> table = serverTable();
    for (const ServerConfig &config : table)
        if (config.name == it->server)
            return m_service->client(config, it->root);
    return nullptr;
}

void LanguageFeature::sendText(int number)
{
    Editor *editor = m_documents->editor(number);
    LanguageClient *client = clientOf(number);
    if (!editor || !client)
        return;
    const Tracked &t = m_tracked[number];
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (length > sizeLimit) {
        if (client->isOpen(t.uri)) {
            client->closeDocument(t.uri);
            m_problems->clearDocument(t.uri);
            markEditor(editor, {});
        }
        notice(QStringLiteral("« %1 » dépasse 2 Mo : il n'est pas envoyé aux serveurs de langage.")
                   .arg(QFileInfo(m_documents->path(number)).fileName()));
        return;
    }
    if (client->isOpen(t.uri))
        client->changeDocument(t.uri, editor->text());
    else
        client->openDocument(t.uri, client->config().languageId, editor->text());
}

int LanguageFeature::numberOfUri(const QString &uri) const
{
    for (auto it = m_tracked.cbegin(); it != m_tracked.cend(); ++it)
        if (it->uri == uri)
            return it.key();
    return 0;
}

void LanguageFeature::onDiagnostics(const QString &uri, const QJsonArray &items, const QString &server)
{
    const int number = numberOfUri(uri);
    Editor *editor = number ? m_documents->editor(number) : nullptr;
    QList<Problem> problems;
    QList<Mark> marks;
    const QString path = number ? m_documents->path(number) : LanguageClient::pathForUri(uri);
    for (const QJsonValue &value : items) {
        const QJsonObject d = value.toObject();
        const QJsonObject range = d.value(QLatin1String("range")).toObject();
        const QJsonObject start = range.value(QLatin1String("start")).toObject();
        Problem p;
        p.source = server;
        p.uri = uri;
        p.path = path;
        p.line = start.value(QLatin1String("line")).toInt() + 1;
        p.column = start.value(QLatin1String("character")).toInt() + 1;
        p.severity = std::clamp(d.value(QLatin1String("severity")).toInt(1), 1, 4);
        p.message = d.value(QLatin1String("message")).toString();
        problems.append(p);
        if (editor) {
            long from = editorPosition(editor, start);
            long to = editorPosition(editor, range.value(QLatin1String("end")).toObject());
            if (to <= from) {
                // An empty range still shows: the word (or character) there.
                to = editor->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, from, 1L);
                if (to <= from)
                    to = std::min<long>(from + 1, editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
            }
            marks.append(Mark{from, to, p.severity, p.message});
        }
    }
    m_problems->setProblems(uri, server, problems);
    // The program's shared list gets them too, under the server's name.
    if (auto *shared = m_context->services->get<ProblemList>(); shared && number) {
        QList<tavrel::Problem> rows;
        for (const Problem &p : std::as_const(problems))
            rows.append(tavrel::Problem{p.path, p.line, p.column,
                                        p.severity == 1 ? Severity::Error : p.severity == 2 ? Severity::Warning : Severity::Information,
                                        p.message, QString(), 0});
        shared->setProblems(server, number, path, rows);
    }
    if (editor) {
        m_marks[number] = marks;
        markEditor(editor, marks);
        emit problemsShown(number);
    }
}

void LanguageFeature::markEditor(Editor *editor, const QList<Mark> &marks)
{
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (int indicator : {errorIndicator, warningIndicator, infoIndicator}) {
        editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator);
        editor->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, length);
    }
    for (const Mark &m : marks) {
        const int indicator = m.severity == 1 ? errorIndicator : m.severity == 2 ? warningIndicator : infoIndicator;
        editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator);
        editor->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, m.from, m.to - m.from);
    }
}

void LanguageFeature::onDwell(int number, int position)
{
    Editor *editor = m_documents->editor(number);
    if (!editor || position < 0)
        return;
    QStringList lines;
    for (const Mark &m : m_marks.value(number))
        if (position >= m.from && position < m.to)
            lines.append(m.message);
    const auto show = [editor, position](const QStringList &text) {
        if (!text.isEmpty())
            editor->SendScintilla(QsciScintillaBase::SCI_CALLTIPSHOW, position, text.join(QStringLiteral("\n")).toUtf8().constData());
    };
    show(lines);
    LanguageClient *client = clientOf(number);
    if (!client || !client->isOpen(m_tracked.value(number).uri))
        return;
    if (int old = m_tracked.value(number).hoverRequest)
        client->cancel(old);
    const QJsonObject params{{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), m_tracked.value(number).uri}}},
                             {QStringLiteral("position"), toJson(protocolPosition(editor, position))}};
    QPointer<Editor> guard(editor);
    m_tracked[number].hoverRequest = client->request(QStringLiteral("textDocument/hover"), params,
        [this, number, guard, lines, show](const QJsonValue &result, const QString &error) {
            if (m_tracked.contains(number))
                m_tracked[number].hoverRequest = 0;
            if (!guard || !error.isEmpty() || !result.isObject())
                return;
            const QString text = hoverText(result.toObject().value(QLatin1String("contents")));
            if (!text.isEmpty())
                show(QStringList(lines) << text.left(2000));
        });
}

void LanguageFeature::requestAtCaret(const QString &method, QJsonObject extra, std::function<void(int, const QJsonValue &)> done)
{
    const int number = m_documents->current();
    Editor *editor = m_documents->editor(number);
    LanguageClient *client = m_tracked.contains(number) ? clientOf(number) : nullptr;
    if (!editor || !client || client->state() != LanguageClient::State::Running) {
        say(QStringLiteral("Aucun serveur de langage ne répond pour ce document."));
        return;
    }
    sendText(number); // the server sees the text as it is now
    m_tracked[number].sync->stop();
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    extra.insert(QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), m_tracked.value(number).uri}});
    extra.insert(QStringLiteral("position"), toJson(protocolPosition(editor, caret)));
    const int version = client->version(m_tracked.value(number).uri);
    QPointer<LanguageClient> guard(client);
    // A new command replaces the one still waiting.
    if (m_commandClient && m_commandRequest)
        m_commandClient->cancel(m_commandRequest);
    m_commandClient = client;
    m_commandRequest = client->request(method, extra, [this, number, version, guard, done](const QJsonValue &result, const QString &error) {
        m_commandRequest = 0;
        if (!error.isEmpty()) {
            if (error != QLatin1String("annulée"))
                say(QStringLiteral("Le serveur de langage n'a pas répondu : %1.").arg(error));
            return;
        }
        // An answer about a text that has changed since is outdated.
        if (!guard || !m_tracked.contains(number) || guard->version(m_tracked.value(number).uri) != version)
            return;
        done(number, result);
    }, commandTimeoutMs);
}

bool LanguageFeature::goTo(const QString &uri, const QJsonObject &position)
{
    int number = numberOfUri(uri);
    if (!number) {
        const QString path = LanguageClient::pathForUri(uri);
        if (path.isEmpty())
            return false;
        number = m_documents->findOpen(path);
        if (!number) {
            if (!m_documents->open(path))
                return false;
            number = m_documents->findOpen(path);
        }
    }
    if (!number)
        return false;
    m_documents->activate(number);
    Editor *editor = m_documents->editor(number);
    if (!editor)
        return false;
    const long at = editorPosition(editor, position);
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, at);
    editor->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    editor->setFocus();
    return true;
}

void LanguageFeature::jumpTo(const Problem &problem)
{
    if (problem.uri.isEmpty())
        return;
    goTo(problem.uri, toJson(TextPosition{problem.line - 1, problem.column - 1}));
}

void LanguageFeature::goToDefinition()
{
    requestAtCaret(QStringLiteral("textDocument/definition"), {}, [this](int, const QJsonValue &result) {
        const QList<QJsonObject> found = locations(result);
        if (found.isEmpty()) {
            say(QStringLiteral("Aucune définition trouvée."));
            return;
        }
        const QJsonObject &first = found.first();
        goTo(first.value(QLatin1String("uri")).toString(),
             first.value(QLatin1String("range")).toObject().value(QLatin1String("start")).toObject());
    });
}

void LanguageFeature::findReferences()
{
    requestAtCaret(QStringLiteral("textDocument/references"),
                   {{QStringLiteral("context"), QJsonObject{{QStringLiteral("includeDeclaration"), true}}}},
                   [this](int, const QJsonValue &result) {
        QHash<QString, QList<Problem>> byUri;
        for (const QJsonObject &location : locations(result)) {
            const QJsonObject start = location.value(QLatin1String("range")).toObject().value(QLatin1String("start")).toObject();
            Problem p;
            p.source = QStringLiteral("référence");
            p.uri = location.value(QLatin1String("uri")).toString();
            p.path = LanguageClient::pathForUri(p.uri);
            p.line = start.value(QLatin1String("line")).toInt() + 1;
            p.column = start.value(QLatin1String("character")).toInt() + 1;
            p.severity = 3;
            if (const int n = numberOfUri(p.uri))
                if (Editor *e = m_documents->editor(n))
                    p.message = e->text(p.line - 1).trimmed();
            byUri[p.uri].append(p);
        }
        for (int row = m_references->rowCount() - 1; row >= 0; --row)
            if (row < m_references->rowCount())
                m_references->clearDocument(m_references->problem(row).uri);
        for (auto it = byUri.cbegin(); it != byUri.cend(); ++it)
            m_references->setProblems(it.key(), QStringLiteral("référence"), it.value());
        if (m_context->sidePanel)
            if (QWidget *list = m_context->sidePanel->findChild<QTreeView *>(QStringLiteral("References")))
                m_context->sidePanel->setCurrentWidget(list);
        if (byUri.isEmpty())
            say(QStringLiteral("Aucune référence trouvée."));
    });
}

void LanguageFeature::applyWorkspaceEdit(const QJsonObject &edit)
{
    QList<QPair<QString, QJsonArray>> perDocument;
    const QJsonObject changes = edit.value(QLatin1String("changes")).toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        perDocument.append({it.key(), it.value().toArray()});
    for (const QJsonValue &value : edit.value(QLatin1String("documentChanges")).toArray()) {
        const QJsonObject change = value.toObject();
        if (change.contains(QLatin1String("kind")))
            continue; // file creation, renaming, removal: not done from here
        perDocument.append({change.value(QLatin1String("textDocument")).toObject().value(QLatin1String("uri")).toString(),
                            change.value(QLatin1String("edits")).toArray()});
    }
    const int current = m_documents->current();
    for (const auto &[uri, edits] : perDocument) {
        if (!goTo(uri, toJson(TextPosition{})))
            continue;
        const int number = m_documents->current();
        if (Editor *editor = m_documents->editor(number)) {
            const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
            applyTextEdits(editor, edits);
            editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, caret);
            emit editsApplied(number);
        }
    }
    if (m_documents->contains(current))
        m_documents->activate(current);
}

void LanguageFeature::renameSymbol()
{
    Editor *editor = m_documents->currentEditor();
    if (!editor)
        return;
    const QString word = editor->wordAtLineIndex(editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
        editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)), [&] { int l, i; editor->getCursorPosition(&l, &i); return i; }());
    const std::optional<QString> name = m_context->prompter->askText(QStringLiteral("Renommer le symbole"),
                                                                      QStringLiteral("Nouveau nom :"), word);
    if (!name || name->trimmed().isEmpty() || *name == word)
        return;
    requestAtCaret(QStringLiteral("textDocument/rename"), {{QStringLiteral("newName"), name->trimmed()}},
                   [this](int, const QJsonValue &result) {
        if (!result.isObject()) {
            say(QStringLiteral("Ce symbole ne peut pas être renommé."));
            return;
        }
        applyWorkspaceEdit(result.toObject());
    });
}

void LanguageFeature::formatDocument()
{
    Editor *editor = m_documents->currentEditor();
    if (!editor)
        return;
    const int tab = editor->tabWidth();
    requestAtCaret(QStringLiteral("textDocument/formatting"),
                   {{QStringLiteral("options"), QJsonObject{{QStringLiteral("tabSize"), tab},
                                                            {QStringLiteral("insertSpaces"), !editor->indentationsUseTabs()},
                                                            {QStringLiteral("insertFinalNewline"), true}}}},
                   [this](int number, const QJsonValue &result) {
        if (Editor *e = m_documents->editor(number)) {
            applyTextEdits(e, result.toArray());
            emit editsApplied(number);
        }
    });
}

void LanguageFeature::formatSelection()
{
    Editor *editor = m_documents->currentEditor();
    if (!editor)
        return;
    if (!editor->hasSelectedText()) {
        formatDocument();
        return;
    }
    const long from = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long to = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const QJsonObject range{{QStringLiteral("start"), toJson(protocolPosition(editor, from))},
                            {QStringLiteral("end"), toJson(protocolPosition(editor, to))}};
    requestAtCaret(QStringLiteral("textDocument/rangeFormatting"),
                   {{QStringLiteral("range"), range},
                    {QStringLiteral("options"), QJsonObject{{QStringLiteral("tabSize"), editor->tabWidth()},
                                                            {QStringLiteral("insertSpaces"), !editor->indentationsUseTabs()},
                                                            {QStringLiteral("insertFinalNewline"), true}}}},
                   [this](int number, const QJsonValue &result) {
        if (Editor *e = m_documents->editor(number)) {
            applyTextEdits(e, result.toArray());
            emit editsApplied(number);
        }
    });
}

void LanguageFeature::updateCounts()
{
    if (m_counts)
        m_counts->setText(countsText(m_problems->count(1), m_problems->count(2)));
}

void LanguageFeature::installServers()
{
    const QString npm = QStandardPaths::findExecutable(QStringLiteral("npm"));
    if (npm.isEmpty()) {
        m_context->prompter->warning(QStringLiteral("npm est introuvable. Installez les paquets Debian nodejs et npm "
                                                    "(sudo apt install nodejs npm), puis recommencez."));
        return;
    }
    const QString folder = installFolder();
    if (!QDir().mkpath(folder)) {
        m_context->prompter->warning(QStringLiteral("Impossible de créer le dossier %1.").arg(folder));
        return;
    }
    auto *process = new QProcess(this);
    process->setProgram(npm);
    process->setArguments(QStringList{QStringLiteral("install"), QStringLiteral("--prefix"), folder,
                                      QStringLiteral("--no-audit"), QStringLiteral("--no-fund")}
                          + allPackages(serverTable()));
    process->setProcessChannelMode(QProcess::MergedChannels);
    platform::endWithThisProgram(*process);
    auto *dialog = new QProgressDialog(QStringLiteral("Installation des serveurs de langage dans %1...").arg(folder),
                                       QStringLiteral("Annuler"), 0, 0, m_context->window);
    dialog->setObjectName(QStringLiteral("InstallationServeurs"));
    dialog->setAccessibleName(QStringLiteral("Installation des serveurs de langage"));
    dialog->setWindowTitle(QStringLiteral("Serveurs de langage"));
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    auto output = std::make_shared<QByteArray>();
    connect(process, &QProcess::readyRead, process, [process, output] {
        output->append(process->readAll());
        if (output->size() > 64 * 1024)
            *output = output->right(64 * 1024);
    });
    connect(dialog, &QProgressDialog::canceled, process, [process] { process->kill(); });
    connect(process, &QProcess::finished, this, [this, process, dialog, output](int code, QProcess::ExitStatus status) {
        const bool canceled = dialog->wasCanceled();
        dialog->deleteLater();
        process->deleteLater();
        if (canceled) {
            m_context->prompter->information(QStringLiteral("Installation des serveurs de langage annulée."));
            return;
        }
        if (status != QProcess::NormalExit || code != 0) {
            m_context->prompter->warning(QStringLiteral("L'installation des serveurs de langage a échoué :\n\n%1")
                                             .arg(QString::fromUtf8(output->right(4000)).trimmed()));
            return;
        }
        m_context->prompter->information(QStringLiteral("Les serveurs de langage sont installés."));
        // The documents open now get their servers.
        restartAll();
    });
    connect(process, &QProcess::errorOccurred, this, [this, process, dialog](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        dialog->deleteLater();
        process->deleteLater();
        m_context->prompter->warning(QStringLiteral("npm n'a pas pu démarrer : %1").arg(process->errorString()));
    });
    process->start();
    dialog->show();
}

} // namespace tavrel::language
