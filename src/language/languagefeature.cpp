/*
 * Connects the editor's documents to language servers. Each document whose kind has a configured
 * server is tracked in m_tracked by its document number, with its uri, workspace root, server name
 * and a debounce timer. Scintilla modifications are recorded as incremental edits, or the whole
 * text is flagged for sending, and sendText pushes them to the client. Server replies come back as
 * squiggles and rows in the shared problem list, hover tips, completions, jumps, reference lists
 * and text edits. install must run before anything else, and commands send the current text before
 * asking, so the answers match what the user sees.
 */
#include "language/languagefeature.h"

#include "core/commandtable.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "explorer/projectpanel.h"
#include "language/completionitems.h"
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

#include <cctype>

namespace tavrel::language {

namespace {

// Pause after the last keystroke before the text goes to the server.
constexpr int syncDelayMs = 150;
// A command the user asked for may wait for a server still indexing the
// project; hover hints give up sooner.
constexpr int commandTimeoutMs = 30000;

// Flattens a hover "contents" value into plain text. The value may be a string, an array of parts,
// or an object with a "value" field. Arrays recurse, drop empty parts and join the rest with
// newlines. For example, ["a", "", {"value": "```js\nx\n```"}] gives "a\nx".
QString hoverText(const QJsonValue &contents)
{
    if (contents.isString())
        return contents.toString();
    if (contents.isArray()) {
        QStringList parts;
        for (const QJsonValue &part : contents.toArray())
            parts.append(hoverText(part));
        // QString() compares equal to empty strings as well as null ones, so parts that came out
        // empty are dropped too.
        parts.removeAll(QString());
        return parts.join(QStringLiteral("\n"));
    }
    // Any other value, including a JSON null or a number, reads as an empty object here, so a
    // missing "value" yields an empty hint.
    const QJsonObject o = contents.toObject();
    QString text = o.value(QLatin1String("value")).toString();
    // Code fences of markdown are noise in a plain hint.
    static const QRegularExpression fence(QStringLiteral("^```[a-z]*\\n?|\\n?```$"), QRegularExpression::MultilineOption);
    // The regex strips the opening fence line and its language tag at the start and the closing
    // fence at the end, then trims the surrounding whitespace.
    return text.remove(fence).trimmed();
}

// Normalises a definition or references result into objects that each hold "uri" and "range". It
// accepts a single object or an array. Link objects keyed by targetUri are rebuilt from targetUri
// and targetSelectionRange, and entries with neither key are dropped, so null or an unknown shape
// gives an empty list.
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

// The layout the server formats to: the editor's own indentation.
QJsonObject formattingOptions(const Editor *editor)
{
    // Tab width comes from the editor, insertSpaces is the inverse of tab indentation, and a final
    // newline is always requested.
    return QJsonObject{{QStringLiteral("tabSize"), editor->tabWidth()},
                       {QStringLiteral("insertSpaces"), !editor->indentationsUseTabs()},
                       {QStringLiteral("insertFinalNewline"), true}};
}

} // namespace

// m_service is only created by install, so a feature that was never installed has nothing to stop.
LanguageFeature::~LanguageFeature()
{
    if (m_service)
        m_service->stopAll();
}

// Wires the feature into the application, and must be called once before any other method. The
// context is kept by pointer, so it must outlive this object. The feature registers itself both as
// a service and as a completion source.
void LanguageFeature::install(FeatureContext &context)
{
    m_context = &context;
    m_documents = context.documents;
    m_service = new LanguageService(this);
    m_references = new ProblemsModel(this);
    context.services->provide(this);
    context.services->provide<completion::CompletionSource>(this);

    // Diagnostics from any server go to onDiagnostics, and the services' messages go through
    // notice, which drops duplicates.
    connect(m_service, &LanguageService::diagnostics, this, &LanguageFeature::onDiagnostics);
    connect(m_service, &LanguageService::message, this, &LanguageFeature::notice);
    connect(m_service, &LanguageService::clientStarted, this, [this](LanguageClient *client) {
        // Once ready, the server got each document's text as it was then:
        // the edits made after it are the ones to send.
        connect(client, &LanguageClient::ready, this, [this, client] {
            // Only documents that match the client by server name and root, and that are already
            // open in it, are reset. Their pending edits are dropped, syncedWith is pointed at
            // this client so sendText won't force the whole text, and servers that take no edits
            // keep wholeText set.
            for (auto it = m_tracked.begin(); it != m_tracked.end(); ++it)
                if (client->isOpen(it->uri) && client->config().name == it->server && client->rootFolder() == it->root) {
                    it->changes = QJsonArray();
                    it->syncedWith = client;
                    it->wholeText = !client->takesEdits();
                }
        });
    });

    CommandTable &c = *context.commands;
    // The order of this list matters: the connects below index it, the first five actions go to
    // the editing menu and the sixth goes to the tools menu.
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
    // The accessible name of each action repeats its tooltip.
    for (QAction *a : actions)
        a->setProperty("accessibleName", a->toolTip());
    if (QMenu *edition = c.menu(QStringLiteral("Edition1"))) {
        edition->addSeparator();
        for (int i = 0; i < 5; ++i)
            edition->addAction(actions[i]);
    } else {
        // When the named menu doesn't exist, the actions are added straight to the owner widget
        // instead.
        c.owner()->addActions(actions.mid(0, 5));
    }
    if (QMenu *tools = c.menu(QStringLiteral("Outils")))
        tools->addAction(actions[5]);
    else
        c.owner()->addAction(actions[5]);

    // The servers' problems and notices go to the shared "Problèmes" list; the
    // references found have a list of their own in the side panel.
    auto *view = new QTreeView;
    view->setObjectName(QStringLiteral("References"));
    view->setAccessibleName(QStringLiteral("Références"));
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setModel(m_references);
    view->header()->setStretchLastSection(true);
    // A double-clicked row goes through jumpTo, which opens the row's uri and moves to its line
    // and column.
    connect(view, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        jumpTo(m_references->problem(index.row()));
    });
    if (context.sidePanel)
        context.sidePanel->addTab(view, QStringLiteral("Références"));
    else
        view->setParent(context.window), view->hide();

    connect(m_documents, &DocumentManager::documentAdded, this, &LanguageFeature::attach);
    connect(m_documents, &DocumentManager::viewAdded, this, &LanguageFeature::attachView);
    // A new kind or path may mean another server, uri or root, so tracking restarts from scratch:
    // detach closes the document on the servers, and attach opens it again.
    connect(m_documents, &DocumentManager::kindChanged, this, [this](int number) { detach(number); attach(number); });
    connect(m_documents, &DocumentManager::pathChanged, this, [this](int number) { detach(number); attach(number); });
    connect(m_documents, &DocumentManager::documentClosing, this, &LanguageFeature::detach);
    connect(m_documents, &DocumentManager::fileSynced, this, [this](int number) {
        // The text was loaded without edit events.
        if (m_tracked.contains(number))
            m_tracked[number].wholeText = true;
        // The debounce timer then sends the whole loaded text after the usual delay.
        if (m_tracked.contains(number) && m_tracked[number].sync)
            m_tracked[number].sync->start();
    });
    connect(&Settings::instance(), &Settings::changed, this, [this](const QString &key) {
        // Only the server table and the on/off switch restart the servers; other settings are
        // ignored here.
        if (key == QLatin1String(setting::languageServers.key) || key == QLatin1String(setting::languageServersOn.key))
            restartAll();
    });
    // Documents opened before the features were installed.
    for (int n : m_documents->numbers())
        attach(n);
}

// Restarts language support for every open document. It detaches them all first, which closes them
// on the servers and clears their marks and rows. It then stops the servers, forgets past failures
// so they may be tried again, and resets the install hint and the notices. Last it reattaches,
// which starts fresh clients; when the feature is switched off, attach returns early and nothing
// is tracked.
void LanguageFeature::restartAll()
{
    const QList<int> numbers = m_tracked.keys();
    for (int n : numbers)
        detach(n);
    m_service->stopAll();
    m_service->forgetFailures();
    m_toldInstall = false;
    m_notices.clear();
    if (auto *shared = m_context->services->get<ProblemList>())
        shared->clear(noticeSource(), 0);
    for (int n : m_documents->numbers())
        attach(n);
}

// Picks the workspace root sent to the server. For example, with the project file
// /home/u/p/app.pro, the document /home/u/p/src/a.js gets /home/u/p, and /tmp/b.js gets /tmp.
// Untitled documents get an empty root.
QString LanguageFeature::rootFor(int number) const
{
    const QString path = m_documents->isUntitled(number) ? QString() : m_documents->path(number);
    if (auto *projects = m_context->services->get<explorer::ProjectPanel>()) {
        const QString project = projects->projectPath();
        if (!project.isEmpty()) {
            // A project path may name a file rather than a folder; in that case its folder is
            // used.
            const QString folder = QFileInfo(project).isDir() ? project : QFileInfo(project).absolutePath();
            // The trailing '/' stops /home/u/p2/x.js from counting as inside /home/u/p.
            if (!path.isEmpty() && path.startsWith(QDir(folder).absolutePath() + QLatin1Char('/')))
                return QDir(folder).absolutePath();
        }
    }
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

// The message stays for 6000 ms. Nothing is shown if the window isn't a QMainWindow.
void LanguageFeature::say(const QString &text)
{
    // Passing news: a message box would stop the user for nothing.
    if (auto *window = qobject_cast<QMainWindow *>(m_context->window))
        window->statusBar()->showMessage(text, 6000);
}

// Each distinct notice is kept once. The whole list is republished under noticeSource with number
// 0, replacing the rows shown before. Notices are remembered even when no shared problem list
// exists.
void LanguageFeature::notice(const QString &text)
{
    if (m_notices.contains(text))
        return;
    m_notices.append(text);
    auto *shared = m_context->services->get<ProblemList>();
    if (!shared)
        return;
    QList<tavrel::Problem> rows;
    for (const QString &notice : std::as_const(m_notices))
        rows.append(tavrel::Problem{QString(), 0, 0, Severity::Information, notice, QString(), 0});
    shared->setProblems(noticeSource(), 0, QString(), rows);
}

QString LanguageFeature::noticeSource()
{
    return QStringLiteral("Serveurs de langage");
}

// Starts tracking a document. This needs an editor, the document not already tracked, the feature
// switched on, and a server configured for the document's kind.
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
    // Untitled documents get a made-up uri that contains their number, so two of them never share
    // a uri.
    t.uri = m_documents->isUntitled(number) ? QStringLiteral("untitled:Sans-Titre-%1").arg(number)
                                            : LanguageClient::uriForPath(m_documents->path(number));
    t.root = rootFor(number);
    t.server = config->name;
    // The entry must be inserted before clientOf is called, because clientOf looks the server up
    // through m_tracked.
    m_tracked.insert(number, t);
    LanguageClient *client = clientOf(number);
    // When no client can be had for this server, the install hint goes out only once until the
    // next restartAll, and the document stays untracked.
    if (!client) {
        if (!m_toldInstall) {
            m_toldInstall = true;
            notice(QStringLiteral("Serveur de langage « %1 » introuvable : installez node et npm (paquets Debian nodejs et npm), "
                                  "puis choisissez « Installer les serveurs de langage... » dans le menu Outils.").arg(config->command));
        }
        m_tracked.remove(number);
        return;
    }

    // Views that already exist get their indicators and hover handling now; later views arrive
    // through viewAdded.
    for (Editor *view : m_documents->views(number))
        attachView(number, view);

    // The timer is a child of the editor, so it goes away with the editor; detach deletes it
    // explicitly.
    auto *timer = new QTimer(editor);
    timer->setSingleShot(true);
    timer->setInterval(syncDelayMs);
    connect(timer, &QTimer::timeout, this, [this, number] { sendText(number); });
    m_tracked[number].sync = timer;
    // Each change first cancels a hover request still waiting, because its answer would describe
    // the old text. It then restarts the timer, so the text goes out 150 ms after the last
    // keystroke. Using the timer as the connection's context ends the connection when detach
    // deletes the timer.
    connect(editor, &QsciScintilla::textChanged, timer, [this, number, timer] {
        auto it = m_tracked.find(number);
        if (it != m_tracked.end() && it->hoverRequest) {
            if (LanguageClient *c = clientOf(number))
                c->cancel(it->hoverRequest);
            it->hoverRequest = 0;
        }
        timer->start();
    });
    // Each single insertion or deletion is recorded as it happens, so the edits can be sent in
    // order.
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this, number, editor](int position, int type, const char *text, int length) {
                recordChange(number, editor, position, type, text, length);
            });
    // The window fills a new editor after announcing it, not always with a
    // change signal: the first text goes once the event loop runs again.
    timer->start(0);
}

// Sets up one view of a tracked document: its indicator styles, its dwell delay and its hover
// handlers.
void LanguageFeature::attachView(int number, Editor *view)
{
    // Marks belong to the text, shared by the views; how they look and the
    // hints on hover belong to each view.
    if (!m_tracked.contains(number) || view->property("tavrelServeurs").toBool())
        return;
    // This flag stops a view from being set up twice, which would double its dwell handlers;
    // detach clears it.
    view->setProperty("tavrelServeurs", true);
    // All three indicators are squiggles drawn under the text, so they never hide it.
    for (int indicator : {errorIndicator, warningIndicator, infoIndicator}) {
        view->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, indicator, QsciScintillaBase::INDIC_SQUIGGLE);
        view->SendScintilla(QsciScintillaBase::SCI_INDICSETUNDER, indicator, 1L);
    }
    // Scintilla colours are 0xBBGGRR.
    view->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, errorIndicator, 0x0000E0L);
    view->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, warningIndicator, 0x0090E0L);
    view->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, infoIndicator, 0xC07000L);
    // A dwell event fires after the mouse rests for 600 ms.
    view->SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, 600);
    connect(view, &QsciScintillaBase::SCN_DWELLSTART, this,
            [this, number, view](int position, int, int) { onDwell(number, view, position); });
    // The tip closes when the mouse moves on. The connection is held by the view, so it lasts as
    // long as the view does.
    connect(view, &QsciScintillaBase::SCN_DWELLEND, view, [view](int, int, int) {
        view->SendScintilla(QsciScintillaBase::SCI_CALLTIPCANCEL);
    });
}

// Stops tracking a document. A number that isn't tracked takes a default entry with an empty uri,
// and the method returns at once.
void LanguageFeature::detach(int number)
{
    const Tracked t = m_tracked.take(number);
    if (t.uri.isEmpty())
        return;
    // Deleting the timer drops any send still pending and the textChanged connection tied to it.
    if (t.sync)
        delete t.sync;
    for (Editor *view : m_documents->views(number)) {
        // This drops every connection from the view to this object, including the dwell handler.
        disconnect(view, nullptr, this, nullptr);
        view->setProperty("tavrelServeurs", false);
    }
    if (Editor *editor = m_documents->editor(number))
        markEditor(editor, {});
    m_marks.remove(number);
    // The document is closed on every client the service holds, not only the one that matches its
    // server.
    for (LanguageClient *client : m_service->clients())
        client->closeDocument(t.uri);
    // The document's rows under its server's name leave the shared list.
    if (auto *shared = m_context->services->get<ProblemList>())
        shared->clear(t.server, number);
}

// Looks up the tracked server's configuration by name in the current table and asks the service
// for the client for that configuration and root. It returns null for an untracked document, or
// when the name is no longer in the table.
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

// Only insertions, and deletions announced before they happen, are recorded; every other
// modification is ignored. Positions are converted at the moment of each change, so every event is
// relative to the text left by the events before it, the order in which the protocol applies them.
void LanguageFeature::recordChange(int number, Editor *editor, int position, int type, const char *text, int length)
{
    if (!(type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_BEFOREDELETE)))
        return;
    const auto it = m_tracked.find(number);
    if (it == m_tracked.end() || it->wholeText)
        return;
    // Many edits at once (a replace-all): the whole text is cheaper.
    constexpr qsizetype maxChanges = 2000;
    // After 2000 pending edits, or on an insertion that comes without its text, the edits give way
    // to one send of the whole text.
    if (it->changes.size() >= maxChanges || (type & QsciScintillaBase::SC_MOD_INSERTTEXT && length > 0 && !text)) {
        it->wholeText = true;
        it->changes = QJsonArray();
        return;
    }
    if (type & QsciScintillaBase::SC_MOD_INSERTTEXT) {
        // After the insertion: the text before `position` is as it was.
        const TextPosition at = protocolPosition(editor, position);
        it->changes.append(changeEvent(at, at, QString::fromUtf8(text, length)));
    } else {
        // Before the deletion: both ends are still there.
        it->changes.append(changeEvent(protocolPosition(editor, position), protocolPosition(editor, position + length), QString()));
    }
}

// Brings the server's copy up to date. The document is opened on the first send. After that the
// whole text goes when it is flagged or the server takes no edits; otherwise the recorded edits
// go, and nothing is sent when there are none.
void LanguageFeature::sendText(int number)
{
    Editor *editor = m_documents->editor(number);
    LanguageClient *client = clientOf(number);
    if (!editor || !client)
        return;
    Tracked &t = m_tracked[number];
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // An oversized document is closed on the server, its rows and squiggles are cleared, and a
    // notice names the file. It is checked again on every send.
    if (length > sizeLimit) {
        t.wholeText = true;
        t.changes = QJsonArray();
        if (client->isOpen(t.uri)) {
            client->closeDocument(t.uri);
            if (auto *shared = m_context->services->get<ProblemList>())
                shared->clear(t.server, number);
            markEditor(editor, {});
        }
        notice(QStringLiteral("« %1 » dépasse 2 Mo : il n'est pas envoyé aux serveurs de langage.")
                   .arg(QFileInfo(m_documents->path(number)).fileName()));
        return;
    }
    // The client gets a way to read the current text later. If the editor is gone by then, it
    // reads an empty string.
    QPointer<Editor> guarded(editor);
    const LanguageClient::TextSource current = [guarded] { return guarded ? guarded->text() : QString(); };
    // A successor of a crashed server got the text as it was then: it starts from the whole text.
    if (t.syncedWith != client)
        t.wholeText = true;
    if (!client->isOpen(t.uri))
        client->openDocument(t.uri, client->config().languageId, editor->text(), current);
    else if (t.wholeText || !client->takesEdits())
        client->changeDocument(t.uri, editor->text());
    else if (!t.changes.isEmpty())
        client->changeDocument(t.uri, t.changes, current);
    // The recorded edits were either sent or replaced by the whole text, so the next send starts
    // from an empty list.
    t.changes = QJsonArray();
    t.syncedWith = client;
    // Edits are kept from now on only for a server that takes them.
    t.wholeText = !client->takesEdits();
}

// Unlike clientOf, this looks up no configuration and asks the service for nothing. It only
// returns an existing client that is running, matches by name and root, and already has the
// document open.
LanguageClient *LanguageFeature::runningClientOf(int number) const
{
    const auto it = m_tracked.constFind(number);
    if (it == m_tracked.cend() || !m_service)
        return nullptr;
    for (LanguageClient *client : m_service->clients())
        if (client->config().name == it->server && client->rootFolder() == it->root
            && client->state() == LanguageClient::State::Running && client->isOpen(it->uri))
            return client;
    return nullptr;
}

// A document is served only if its running server advertised completionProvider.
bool LanguageFeature::serves(int number) const
{
    const LanguageClient *client = runningClientOf(number);
    return client && client->serverCapabilities().contains(QLatin1String("completionProvider"));
}

bool LanguageFeature::triggeredBy(int number, QChar character) const
{
    const LanguageClient *client = runningClientOf(number);
    if (!client || character.isNull())
        return false;
    const QJsonArray triggers = client->serverCapabilities().value(QLatin1String("completionProvider")).toObject()
                                    .value(QLatin1String("triggerCharacters")).toArray();
    // For example, "." counts as a trigger when the server lists "." among its triggerCharacters.
    return triggers.contains(QJsonValue(QString(character)));
}

// Asks the server for completions at the given position. An answer arrives only if the editor
// still exists, no error came back, and the start of the word is not after the position.
void LanguageFeature::complete(int number, long position, QChar character,
                               std::function<void(const completion::SourceAnswer &)> answer)
{
    LanguageClient *client = runningClientOf(number);
    Editor *editor = m_documents->editor(number);
    if (!client || !editor)
        return;
    // The server sees the text as it is now (only the last edits go).
    if (m_tracked[number].sync)
        m_tracked[number].sync->stop();
    // The timer is stopped first so the edits just sent don't go out again later.
    sendText(number);
    // Only one completion request waits at a time; a new request cancels the one before it.
    if (m_completionClient && m_completionRequest)
        m_completionClient->cancel(m_completionRequest);
    // triggerKind 2 means a trigger character started the request, and 1 means it was invoked some
    // other way.
    QJsonObject context{{QStringLiteral("triggerKind"), triggeredBy(number, character) ? 2 : 1}};
    if (triggeredBy(number, character))
        context.insert(QStringLiteral("triggerCharacter"), QString(character));
    const QJsonObject params{{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), m_tracked.value(number).uri}}},
                             {QStringLiteral("position"), toJson(protocolPosition(editor, position))},
                             {QStringLiteral("context"), context}};
    QPointer<Editor> guarded(editor);
    // In CSS, '-' counts as part of a word.
    const bool css = client->config().languageId == QLatin1String("css");
    m_completionClient = client;
    m_completionRequest = client->request(QStringLiteral("textDocument/completion"), params,
        [this, guarded, position, css, answer = std::move(answer)](const QJsonValue &result, const QString &error) {
            m_completionRequest = 0;
            if (!guarded || !error.isEmpty())
                return;
            const ServerCompletions found = parseCompletions(result);
            completion::SourceAnswer out;
            out.entries = found.entries;
            // A start position given by the server is used as it is; without one, the start of the
            // word is found by walking back.
            if (found.start) {
                out.start = editorPosition(guarded, *found.start);
            } else {
                // The word before the place asked about.
                out.start = position;
                while (out.start > 0) {
                    // The walk reads bytes: any byte of 0x80 or above counts as part of a word, so
                    // a UTF-8 letter is never split. For example, in "foo.ba" with the position at
                    // 6, the walk passes 'a' and 'b', stops at '.', and the start is 4.
                    const int c = int(guarded->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, out.start - 1)) & 0xFF;
                    if (!(std::isalnum(c) || c == '_' || c == '$' || c >= 0x80 || (css && c == '-')))
                        break;
                    --out.start;
                }
            }
            if (out.start > position)
                return;
            answer(out);
        });
}

// Finds the tracked document with the given uri by a linear search. It returns 0 when none
// matches, and callers treat 0 as no document.
int LanguageFeature::numberOfUri(const QString &uri) const
{
    for (auto it = m_tracked.cbegin(); it != m_tracked.cend(); ++it)
        if (it->uri == uri)
            return it.key();
    return 0;
}

// Each publish replaces the whole set for its uri. Rows go to the shared list under the server's
// name. When a document holds the uri, squiggles are also drawn and kept in m_marks for hover
// tips.
void LanguageFeature::onDiagnostics(const QString &uri, const QJsonArray &items, const QString &server)
{
    const int number = numberOfUri(uri);
    Editor *editor = number ? m_documents->editor(number) : nullptr;
    QList<tavrel::Problem> rows;
    QList<Mark> marks;
    const QString path = number ? m_documents->path(number) : LanguageClient::pathForUri(uri);
    for (const QJsonValue &value : items) {
        const QJsonObject d = value.toObject();
        const QJsonObject range = d.value(QLatin1String("range")).toObject();
        const QJsonObject start = range.value(QLatin1String("start")).toObject();
        // A missing severity counts as 1, an error, and values outside 1..4 are clamped. Both 3
        // and 4 show as Information.
        const int severity = std::clamp(d.value(QLatin1String("severity")).toInt(1), 1, 4);
        tavrel::Problem p;
        p.line = start.value(QLatin1String("line")).toInt() + 1;
        // The list counts characters; the protocol UTF-16 units.
        p.column = start.value(QLatin1String("character")).toInt() + 1;
        p.severity = severity == 1 ? Severity::Error : severity == 2 ? Severity::Warning : Severity::Information;
        p.message = d.value(QLatin1String("message")).toString();
        // With an editor, the column is counted again in characters from the start of the line. A
        // character outside the Basic Multilingual Plane counts as two protocol units but only one
        // character here.
        if (editor) {
            long from = editorPosition(editor, start);
            const long lineStart = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, p.line - 1);
            if (from >= lineStart)
                p.column = int(editor->SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, lineStart, from)) + 1;
            long to = editorPosition(editor, range.value(QLatin1String("end")).toObject());
            // For example, a range ending where it starts on "foo" underlines up to the end of the
            // word. Where there is no word, it underlines one character, kept inside the text.
            if (to <= from) {
                // An empty range still shows: the word (or character) there.
                to = editor->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, from, 1L);
                if (to <= from)
                    to = std::min<long>(from + 1, editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
            }
            marks.append(Mark{from, to, severity, p.message});
        }
        rows.append(p);
    }
    // The shared list, under the server's name; a file no document holds is kept by its path.
    if (auto *shared = m_context->services->get<ProblemList>(); shared && (number || !path.isEmpty()))
        shared->setProblems(server, number, path, rows);
    if (editor) {
        m_marks[number] = marks;
        markEditor(editor, marks);
        emit problemsShown(number);
    }
}

// Clears all three indicators over the whole text before filling one range for each mark, so an
// empty list just removes every squiggle.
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

// Shows a hover tip straight away from the diagnostics that cover the position. It then asks the
// server for hover text, and shows the reply after those messages, cut to 2000 characters.
void LanguageFeature::onDwell(int number, Editor *editor, int position)
{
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
    // A hover request still waiting for this document is cancelled, so only the latest dwell gets
    // an answer.
    if (int old = m_tracked.value(number).hoverRequest)
        client->cancel(old);
    const QJsonObject params{{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), m_tracked.value(number).uri}}},
                             {QStringLiteral("position"), toJson(protocolPosition(editor, position))}};
    QPointer<Editor> guard(editor);
    m_tracked[number].hoverRequest = client->request(QStringLiteral("textDocument/hover"), params,
        [this, number, guard, lines, show](const QJsonValue &result, const QString &error) {
            // The request is forgotten only if the document is still tracked, so a detached number
            // isn't added back to m_tracked.
            if (m_tracked.contains(number))
                m_tracked[number].hoverRequest = 0;
            if (!guard || !error.isEmpty() || !result.isObject())
                return;
            const QString text = hoverText(result.toObject().value(QLatin1String("contents")));
            if (!text.isEmpty())
                show(QStringList(lines) << text.left(2000));
        });
}

// The shared path for commands at the caret. It sends the current text, adds the uri and the caret
// position to the parameters, and sends the request with a 30 s timeout. done receives the
// document number and the result, and only when the text's version hasn't changed since the
// request.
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
    // Stopping the timer after the send keeps the text just sent from going out a second time.
    m_tracked[number].sync->stop();
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    extra.insert(QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), m_tracked.value(number).uri}});
    extra.insert(QStringLiteral("position"), toJson(protocolPosition(editor, caret)));
    // The version taken here is compared when the answer arrives, to drop answers about an older
    // text.
    const int version = client->version(m_tracked.value(number).uri);
    QPointer<LanguageClient> guard(client);
    // A new command replaces the one still waiting.
    if (m_commandClient && m_commandRequest)
        m_commandClient->cancel(m_commandRequest);
    m_commandClient = client;
    m_commandRequest = client->request(method, extra, [this, number, version, guard, done](const QJsonValue &result, const QString &error) {
        m_commandRequest = 0;
        if (!error.isEmpty()) {
            // An error that reads "annulée" is not reported; any other error shows in the status
            // bar.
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

// Opens and shows the place a uri and a protocol position name. It looks for a tracked document
// first, then for an open document with that path, and otherwise opens the file. It returns false
// when the uri has no path, the file won't open, or there is no editor.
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

// Problem lines and columns count from 1, so they are turned back into 0-based positions for goTo.
void LanguageFeature::jumpTo(const Problem &problem)
{
    if (problem.uri.isEmpty())
        return;
    goTo(problem.uri, toJson(TextPosition{problem.line - 1, problem.column - 1}));
}

void LanguageFeature::goToDefinition()
{
    // Only the first location found is visited.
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
        // Each location becomes a row; when the file is open, the row shows the trimmed text of
        // its line.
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
        // The old references are cleared from the last row to the first. Clearing one uri can
        // remove several rows, hence the check against the current count.
        for (int row = m_references->rowCount() - 1; row >= 0; --row)
            if (row < m_references->rowCount())
                m_references->clearDocument(m_references->problem(row).uri);
        for (auto it = byUri.cbegin(); it != byUri.cend(); ++it)
            m_references->setProblems(it.key(), QStringLiteral("référence"), it.value());
        // The references tab is brought to the front even when nothing was found.
        if (m_context->sidePanel)
            if (QWidget *list = m_context->sidePanel->findChild<QTreeView *>(QStringLiteral("References")))
                m_context->sidePanel->setCurrentWidget(list);
        if (byUri.isEmpty())
            say(QStringLiteral("Aucune référence trouvée."));
    });
}

// Applies a rename's edits. Both forms are read: the "changes" map keyed by uri, and the
// "documentChanges" list. Entries with a "kind" create, rename or delete files and are skipped.
// Each document is opened through goTo before its edits are applied, and at the end the document
// that was current before is activated again, if it is still open.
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
            // goTo has just put the caret at the start, and that position is restored after the
            // edits.
            const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
            applyTextEdits(editor, edits);
            editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, caret);
            emit editsApplied(number);
        }
    }
    if (m_documents->contains(current))
        m_documents->activate(current);
}

// Offers the word under the caret as the default name. Cancelling, entering only blanks or keeping
// the same name sends nothing. A reply that isn't an object means the symbol can't be renamed.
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
    requestAtCaret(QStringLiteral("textDocument/formatting"), {{QStringLiteral("options"), formattingOptions(editor)}},
                   applyFormatting());
}

// Formatting replies are applied as one undo step to the document asked about.
std::function<void(int, const QJsonValue &)> LanguageFeature::applyFormatting()
{
    // The reply is applied to the document the request was about, even if another one has become
    // current since.
    return [this](int number, const QJsonValue &result) {
        if (Editor *e = m_documents->editor(number)) {
            applyTextEdits(e, result.toArray());
            emit editsApplied(number);
        }
    };
}

void LanguageFeature::formatSelection()
{
    Editor *editor = m_documents->currentEditor();
    if (!editor)
        return;
    // With no selection, the whole document is formatted instead.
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
                    {QStringLiteral("options"), formattingOptions(editor)}},
                   applyFormatting());
}

// Installs every package from the server table with npm into the install folder, behind a progress
// dialog that can be cancelled. When the install succeeds, all the servers restart so open
// documents get them.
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
    // --prefix keeps the packages in the install folder rather than the current directory.
    process->setArguments(QStringList{QStringLiteral("install"), QStringLiteral("--prefix"), folder,
                                      QStringLiteral("--no-audit"), QStringLiteral("--no-fund")}
                          + allPackages(serverTable()));
    process->setProcessChannelMode(QProcess::MergedChannels);
    platform::endWithThisProgram(*process);
    // A range of 0 to 0 makes the dialog a busy indicator, and minimumDuration 0 shows it at once.
    auto *dialog = new QProgressDialog(QStringLiteral("Installation des serveurs de langage dans %1...").arg(folder),
                                       QStringLiteral("Annuler"), 0, 0, m_context->window);
    dialog->setObjectName(QStringLiteral("InstallationServeurs"));
    dialog->setAccessibleName(QStringLiteral("Installation des serveurs de langage"));
    dialog->setWindowTitle(QStringLiteral("Serveurs de langage"));
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    auto output = std::make_shared<QByteArray>();
    // Output is kept only up to its last 64 KiB, enough for an error message without growing
    // without limit.
    connect(process, &QProcess::readyRead, process, [process, output] {
        output->append(process->readAll());
        if (output->size() > 64 * 1024)
            *output = output->right(64 * 1024);
    });
    // Cancelling kills npm; the finished handler then reports the cancellation rather than a
    // failure.
    connect(dialog, &QProgressDialog::canceled, process, [process] { process->kill(); });
    connect(process, &QProcess::finished, this, [this, process, dialog, output](int code, QProcess::ExitStatus status) {
        const bool canceled = dialog->wasCanceled();
        dialog->deleteLater();
        process->deleteLater();
        if (canceled) {
            m_context->prompter->information(QStringLiteral("Installation des serveurs de langage annulée."));
            return;
        }
        // A crash or a nonzero exit code shows the last 4000 bytes of the output.
        if (status != QProcess::NormalExit || code != 0) {
            m_context->prompter->warning(QStringLiteral("L'installation des serveurs de langage a échoué :\n\n%1")
                                             .arg(QString::fromUtf8(output->right(4000)).trimmed()));
            return;
        }
        m_context->prompter->information(QStringLiteral("Les serveurs de langage sont installés."));
        // The documents open now get their servers.
        restartAll();
    });
    // Only a failure to start is handled here, because in that case finished is never emitted and
    // the dialog and process would otherwise stay.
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
