/*
 * Turns the dialog's fields into SearchOptions, checks them with a Matcher and hands them to a
 * SearchRun, which reports matched files in batches through found and ends with finished. The
 * first batch goes into the ResultsModel at once. Later batches wait in m_unlisted until a 250 ms
 * single-shot timer appends them together. File paths and hit totals are counted apart from the
 * model, for the status line and for replacement. Replace all runs the same search with
 * m_replaceAfter set, so finish asks one question and rewrites each matched file, through its
 * editor when the file is open. Remembered fields are written only when a search ends.
 */
#include "findinfiles/findinfilesdialog.h"
#include "findinfiles/searchmemory.h"

#include "core/feature.h"
#include "core/prompter.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "explorer/explorerpanel.h"
#include "explorer/projectpanel.h"
#include "findinfiles/resultsmodel.h"
#include "findinfiles/searchrun.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrel::findinfiles {

namespace {

const QString kTitle = QStringLiteral("Rechercher dans les fichiers");
// Row cap of the results model; finish says so when the hits outnumber the rows shown.
constexpr int kMaxRows = 1000000;
// Delay between growths of the list after the first batch.
constexpr int kListEveryMs = 250;

// The excerpt of a match with the match in bold on a highlight.
class HitDelegate : public QStyledItemDelegate
{
public:
    // The two roles give where the match starts in the excerpt and how many characters it covers.
    HitDelegate(int startRole, int lengthRole, QObject *parent)
        : QStyledItemDelegate(parent), m_startRole(startRole), m_lengthRole(lengthRole)
    {
    }

    // Draws the item without its text, then draws the text in three pieces from left to right. For
    // "int foo = 1" with start 4 and length 3, it draws "int ", then "foo" in bold on yellow, then
    // " = 1".
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const qsizetype length = index.data(m_lengthRole).toLongLong();
        // Rows with no mark, such as file rows, get the default painting.
        if (length <= 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text cleared, drawControl paints the background, selection and focus only, and
        // the pieces below supply the text.
        opt.text.clear();
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const qsizetype start = index.data(m_startRole).toLongLong();
        // The text rectangle is inset by 2 px on each side; the clip keeps long pieces inside the
        // column.
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 0, -2, 0);
        painter->save();
        painter->setClipRect(area);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QFont bold = opt.font;
        bold.setBold(true);
        int x = area.left();
        const auto draw = [&](const QString &piece, const QFont &font, bool mark) {
            const QFontMetrics fm(font);
            const int w = fm.horizontalAdvance(piece);
            const QRect r(x, area.top(), w, area.height());
            // The yellow fill is skipped on a selected row so the selection colour stays visible.
            if (mark && !selected)
                painter->fillRect(r, QColor(255, 225, 110));
            painter->setFont(font);
            // TextDontClip because r is exactly the piece's width; the clip rect set above bounds
            // the drawing instead.
            painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip, piece);
            // Each piece starts where the previous one ended.
            x += w;
        };
        draw(text.left(start), opt.font, false);
        draw(text.mid(start, length), bold, true);
        draw(text.mid(start + length), opt.font, false);
        painter->restore();
    }

private:
    int m_startRole;
    int m_lengthRole;
};

// Only exactly 1 takes the singular: plural(1, "fichier", "fichiers") gives "1 fichier", and 0
// gives "0 fichiers".
QString plural(qint64 n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

} // namespace

// readOptions compares the folder field's text with this label to decide whether to search the
// project's files.
QString FindInFilesDialog::projectChoice()
{
    return QStringLiteral("Fichiers du projet");
}

// Builds the form, option boxes, buttons, results view and status line, restores the remembered
// fields and wires the buttons, model, timer and search run. m_run and m_model have the dialog as
// parent.
FindInFilesDialog::FindInFilesDialog(DocumentManager *documents, Prompter *prompter, Services *services,
                                     FolderPicker pickFolder, QWidget *parent)
    : QDialog(parent), m_documents(documents), m_prompter(prompter), m_services(services),
      m_pickFolder(std::move(pickFolder)), m_run(new SearchRun(this)), m_model(new ResultsModel(kMaxRows, this))
{
    setObjectName(QStringLiteral("RechercheFichiers"));
    setWindowTitle(kTitle);
    // Non-modal, so the main window stays usable while the dialog is open; openItem activates
    // documents there.
    setModal(false);
    setSizeGripEnabled(true);
    resize(760, 560);

    // Gives each widget an object name and an accessible name.
    const auto named = [](QWidget *w, const char *name, const QString &accessible) {
        w->setObjectName(QString::fromLatin1(name));
        w->setAccessibleName(accessible);
    };

    m_text = new QLineEdit(this);
    named(m_text, "texteRecherche", QStringLiteral("Texte à rechercher"));
    m_replacement = new QLineEdit(this);
    named(m_replacement, "texteRemplacement", QStringLiteral("Remplacer par"));
    m_replacement->setToolTip(QStringLiteral(
        "Texte qui remplace chaque occurrence.\nAvec « Expression régulière » : \\1 à \\99 reprennent les groupes "
        "capturés, \\0 l'occurrence entière, \\\\ une barre oblique inverse, \\n un saut de ligne, \\t une "
        "tabulation (syntaxe des expressions compatibles Perl)."));
    m_folder = new QComboBox(this);
    m_folder->setEditable(true);
    // Typed text is not added to the list; prepare and browse add entries themselves.
    m_folder->setInsertPolicy(QComboBox::NoInsert);
    m_folder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    named(m_folder, "dossier", QStringLiteral("Dossier"));
    m_browse = new QPushButton(QStringLiteral("Parcourir..."), this);
    named(m_browse, "parcourir", QStringLiteral("Parcourir"));
    // Not auto-default, so Enter does not trigger Browse.
    m_browse->setAutoDefault(false);
    // This "*" is replaced just below by the remembered filter.
    m_filter = new QLineEdit(QStringLiteral("*"), this);
    named(m_filter, "filtre", QStringLiteral("Types de fichiers"));
    m_filter->setToolTip(QStringLiteral("Modèles de noms séparés par « ; » ou des espaces, par exemple "
                                        "*.html;*.htm;*.php;*.css;*.js\nUn modèle précédé de « ! » exclut "
                                        "les fichiers : !*.min.js"));

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_browse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Rechercher :"), m_text);
    form->addRow(QStringLiteral("Rem&placer par :"), m_replacement);
    auto *folderLabel = new QLabel(QStringLiteral("&Dans :"), this);
    folderLabel->setBuddy(m_folder);
    form->addRow(folderLabel, folderRow);
    form->addRow(QStringLiteral("&Types de fichiers :"), m_filter);

    m_case = new QCheckBox(QStringLiteral("Respecter la casse"), this);
    named(m_case, "casse", m_case->text());
    m_word = new QCheckBox(QStringLiteral("Mot entier"), this);
    named(m_word, "motEntier", m_word->text());
    m_regex = new QCheckBox(QStringLiteral("Expression régulière"), this);
    named(m_regex, "expression", m_regex->text());
    m_subfolders = new QCheckBox(QStringLiteral("Inclure les sous-dossiers"), this);
    named(m_subfolders, "sousDossiers", m_subfolders->text());
    // Only the filter and the four options are restored; the search text and folder come from
    // prepare.
    const RememberedFields remembered = readRememberedFields();
    m_filter->setText(remembered.filter);
    m_case->setChecked(remembered.matchCase);
    m_word->setChecked(remembered.wholeWord);
    m_regex->setChecked(remembered.regularExpression);
    m_subfolders->setChecked(remembered.subfolders);
    auto *checks = new QHBoxLayout;
    for (QCheckBox *c : {m_case, m_word, m_regex, m_subfolders})
        checks->addWidget(c);
    checks->addStretch(1);

    m_search = new QPushButton(QStringLiteral("Rechercher"), this);
    named(m_search, "rechercher", m_search->text());
    m_search->setDefault(true);
    m_stop = new QPushButton(QStringLiteral("Arrêter"), this);
    named(m_stop, "arreter", m_stop->text());
    m_replaceAll = new QPushButton(QStringLiteral("Remplacer tout"), this);
    named(m_replaceAll, "remplacerTout", m_replaceAll->text());
    m_close = new QPushButton(QStringLiteral("Fermer"), this);
    named(m_close, "fermer", m_close->text());
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_search, m_stop, m_replaceAll}) {
        // Only Search is auto-default; with setDefault, Enter starts a search.
        b->setAutoDefault(b == m_search);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    m_close->setAutoDefault(false);
    buttons->addWidget(m_close);

    m_results = new QTreeView(this);
    named(m_results, "ResultatsRecherche", QStringLiteral("Résultats de la recherche"));
    m_results->setModel(m_model);
    m_results->setUniformRowHeights(true);
    m_results->setRootIsDecorated(true);
    m_results->setAlternatingRowColors(true);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->header()->setStretchLastSection(true);
    m_results->setColumnWidth(0, 260);
    m_results->setColumnWidth(1, 60);
    // The delegate applies to the text column only and is owned by the view.
    m_results->setItemDelegateForColumn(ResultsModel::TextColumn,
                                        new HitDelegate(ResultsModel::MarkStartRole, ResultsModel::MarkLengthRole,
                                                        m_results));

    m_status = new QLabel(this);
    named(m_status, "etatRecherche", QStringLiteral("État de la recherche"));
    // Selectable so the status and counts can be copied.
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(checks);
    layout->addLayout(buttons);
    layout->addWidget(m_results, 1);
    layout->addWidget(m_status);

    connect(m_search, &QPushButton::clicked, this, &FindInFilesDialog::startSearch);
    connect(m_stop, &QPushButton::clicked, this, &FindInFilesDialog::stopSearch);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindInFilesDialog::replaceAllInFiles);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_browse, &QPushButton::clicked, this, &FindInFilesDialog::browse);
    // begin refuses while a search runs, so Enter during a search does nothing.
    connect(m_text, &QLineEdit::returnPressed, this, &FindInFilesDialog::startSearch);
    connect(m_results, &QTreeView::activated, this, &FindInFilesDialog::openItem);
    // New files come expanded; the view lays them out once per pass of the event loop.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
        // Only top-level rows, the files, are expanded; match rows have a valid parent.
        if (parent.isValid())
            return;
        for (int row = first; row <= last; ++row)
            m_results->expand(m_model->index(row, 0));
        // A first index of 0 means the list was empty, so the first file becomes current once per
        // search.
        if (first == 0)
            m_results->setCurrentIndex(m_model->index(0, 0));
    });
    m_listTimer = new QTimer(this);
    // Single-shot and started only when idle, so every batch arriving within 250 ms shares one
    // append.
    m_listTimer->setSingleShot(true);
    m_listTimer->setInterval(kListEveryMs);
    connect(m_listTimer, &QTimer::timeout, this, &FindInFilesDialog::listArrived);
    connect(m_run, &SearchRun::found, this, &FindInFilesDialog::addBatch);
    connect(m_run, &SearchRun::finished, this, &FindInFilesDialog::finish);
    // Nothing runs yet: Search and Replace all are on, Stop is off.
    updateButtons();
}

FindInFilesDialog::~FindInFilesDialog() = default;

void FindInFilesDialog::hideEvent(QHideEvent *event)
{
    m_run->stop();
    QDialog::hideEvent(event);
}

bool FindInFilesDialog::isSearching() const
{
    return m_run->isRunning();
}

// The previous search text stays unless the current editor has a non-empty one-line selection. The
// folder list is rebuilt in this order: project choice, explorer folder, typed text, then
// remembered folders not already present.
void FindInFilesDialog::prepare()
{
    if (Editor *e = m_documents ? m_documents->currentEditor() : nullptr) {
        const QString selected = e->selectedText();
        if (!selected.isEmpty() && !selected.contains(u'\n') && !selected.contains(u'\r'))
            m_text->setText(selected);
    }
    auto *explorer = m_services ? m_services->get<explorer::ExplorerPanel>() : nullptr;
    auto *projects = m_services ? m_services->get<explorer::ProjectPanel>() : nullptr;
    // Read before clear(), which would otherwise lose a folder the user typed last time.
    const QString typed = m_folder->currentText();
    m_folder->clear();
    QStringList choices;
    if (projects && projects->isOpen())
        choices << projectChoice();
    if (explorer && !explorer->folder().isEmpty())
        choices << QDir::toNativeSeparators(QDir::cleanPath(explorer->folder()));
    if (!typed.isEmpty() && !choices.contains(typed))
        choices << typed;
    // The folders of earlier searches wait in the drop-down, after the usual choice.
    QStringList earlier;
    for (const QString &folder : rememberedFolders())
        if (!choices.contains(folder))
            earlier << folder;
    m_folder->addItems(choices);
    m_folder->addItems(earlier);
    // Index 0 is the project choice when a project is open; an empty list leaves no selection.
    m_folder->setCurrentIndex(m_folder->count() == 0 ? -1 : 0);
    m_text->setFocus();
    // Selecting all lets new typing replace the previous text.
    m_text->selectAll();
}

// Returns nullopt after telling the user when the pattern is invalid, the project has no files or
// the folder is empty or missing. Otherwise it fills either files or folder, sets m_base and the
// model's base, and adds the texts of open documents.
std::optional<SearchOptions> FindInFilesDialog::readOptions()
{
    SearchOptions o;
    o.text = m_text->text();
    o.matchCase = m_case->isChecked();
    o.wholeWord = m_word->isChecked();
    o.regularExpression = m_regex->isChecked();
    o.subfolders = m_subfolders->isChecked();
    o.nameFilter = m_filter->text();
    // Built only to check the pattern, such as a malformed regular expression, before any file is
    // touched.
    const Matcher matcher(o);
    if (!matcher.isValid()) {
        m_prompter->information(matcher.error(), kTitle);
        m_text->setFocus();
        return std::nullopt;
    }
    const QString where = m_folder->currentText().trimmed();
    auto *projects = m_services ? m_services->get<explorer::ProjectPanel>() : nullptr;
    // The label counts only while a project is open; otherwise the text is checked as a folder
    // name.
    if (where == projectChoice() && projects && projects->isOpen()) {
        o.files = projects->paths();
        if (o.files.isEmpty()) {
            m_prompter->information(QStringLiteral("Le projet ne contient aucun fichier."), kTitle);
            return std::nullopt;
        }
        // Project files are searched by their own paths, so there is no base folder.
        m_base.clear();
    } else {
        const QFileInfo folder(QDir::fromNativeSeparators(where));
        if (where.isEmpty() || !folder.isDir()) {
            m_prompter->information(
                where.isEmpty() ? QStringLiteral("Veuillez choisir le dossier où rechercher.")
                                : QStringLiteral("Le dossier « %1 » n'existe pas.").arg(where),
                kTitle);
            m_folder->setFocus();
            return std::nullopt;
        }
        // Absolute and cleaned: "C:\src\..\web" becomes "C:/web".
        o.folder = QDir::cleanPath(folder.absoluteFilePath());
        m_base = o.folder;
    }
    m_model->setBase(m_base);
    // What the editors hold now is what is searched, saved or not.
    if (m_documents) {
        // Untitled documents are skipped since they have no path to match a file.
        for (int number : m_documents->numbers()) {
            if (m_documents->isUntitled(number))
                continue;
            Editor *e = m_documents->editor(number);
            if (!e)
                continue;
            const QString path = m_documents->path(number);
            const QByteArray text = editorText(e);
            // Keyed by both the document's path and its canonical path, so a file found under
            // either spelling uses the editor's text. The canonical path is empty for a file
            // absent from disk.
            o.openTexts.insert(path, text);
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (!canonical.isEmpty())
                o.openTexts.insert(canonical, text);
        }
    }
    return o;
}

void FindInFilesDialog::startSearch()
{
    begin(false);
}

// Returns false when a search is already running, the options are refused or the run does not
// start. Otherwise it resets the counts and list and starts the run.
bool FindInFilesDialog::begin(bool thenReplace)
{
    if (isSearching())
        return false;
    std::optional<SearchOptions> options = readOptions();
    if (!options)
        return false;
    // Kept for replaceFound, which builds its Matcher from the same options, and for remember.
    m_options = *options;
    // Written once the search ends: each setting is a write of the whole file,
    // which would hold back the first matches.
    m_toRemember = RememberedFields{m_filter->text(), m_case->isChecked(), m_word->isChecked(), m_regex->isChecked(),
                                    m_subfolders->isChecked()};
    // Taken now, so editing the field during the search does not change what replaceFound writes.
    m_replacementText = m_replacement->text();
    m_replaceAfter = thenReplace;
    m_model->clear();
    m_unlisted.clear();
    m_hitFiles.clear();
    m_hits = 0;
    if (!m_run->start(m_options))
        return false;
    m_status->setText(QStringLiteral("Recherche en cours…"));
    m_status->setToolTip(QString());
    updateButtons();
    return true;
}

// Runs once per search, since the fields are dropped after writing. A project search leaves the
// folder empty, so no folder is remembered for it.
void FindInFilesDialog::remember()
{
    if (!m_toRemember)
        return;
    writeRememberedFields(*m_toRemember);
    m_toRemember.reset();
    if (!m_options.folder.isEmpty())
        rememberFolder(QDir::toNativeSeparators(m_options.folder));
}

void FindInFilesDialog::stopSearch()
{
    m_run->stop();
}

void FindInFilesDialog::replaceAllInFiles()
{
    // The files are searched again so that the question counts what is there now.
    begin(true);
}

// Counts every file and hit, including those beyond the model's cap, so the status and the
// replacement see the full totals.
void FindInFilesDialog::addBatch(const QList<FileHits> &batch)
{
    for (const FileHits &file : batch) {
        // A file reached by two paths is listed twice here; replaceFound skips the second.
        m_hitFiles << file.path;
        m_hits += file.total;
    }
    // The first matches at once; then the list grows a few times a second,
    // since the view lays all its rows out again after each growth.
    m_unlisted += batch;
    // An empty model means this is the first batch, so it is listed immediately.
    if (m_model->rowCount() == 0)
        listArrived();
    else if (!m_listTimer->isActive())
        m_listTimer->start();
    // For example "Recherche en cours… 3 occurrences dans 1 fichier".
    m_status->setText(QStringLiteral("Recherche en cours… %1 dans %2")
                          .arg(plural(m_hits, "occurrence", "occurrences"),
                               plural(m_hitFiles.size(), "fichier", "fichiers")));
}

// Called from the timer, addBatch and finish. Stopping the timer keeps a pending timeout from
// appending again after a direct call.
void FindInFilesDialog::listArrived()
{
    m_listTimer->stop();
    m_model->append(m_unlisted);
    m_unlisted.clear();
}

// Pending batches are listed first so the list is complete when the final status appears.
void FindInFilesDialog::finish(const SearchSummary &summary)
{
    listArrived();
    QString status = summaryText(summary);
    // Shown only when the cap was reached and matches were left out.
    if (m_model->isFull() && summary.hits > m_model->matchRows())
        status += QStringLiteral(" Seules les %1 premières sont affichées.").arg(kMaxRows);
    m_status->setText(status);
    m_status->setToolTip(summary.unreadable.mid(0, 30).join(u'\n'));
    updateButtons();
    // The flag is read and cleared here. Only a Replace all run that was not stopped goes on to
    // replace.
    const bool replace = m_replaceAfter;
    m_replaceAfter = false;
    if (replace) {
        if (summary.stopped)
            m_status->setText(status + QStringLiteral(" Rien n'a été remplacé."));
        else
            replaceFound();
    }
    // searchFinished is emitted before remember writes the fields and folder.
    emit searchFinished();
    remember();
}

// Asks once with the totals and does nothing on an answer other than Yes. Each file in m_hitFiles
// is rewritten through its editor when open, leaving the changes unsaved, or on disk within
// sizeLimit. Errors are gathered and shown together at the end.
void FindInFilesDialog::replaceFound()
{
    if (m_hits == 0) {
        m_prompter->information(QStringLiteral("Aucune occurrence à remplacer."), kTitle);
        return;
    }
    const QString question = QStringLiteral("Remplacer %1 dans %2 par « %3 » ?")
                                 .arg(plural(m_hits, "occurrence", "occurrences"),
                                      plural(m_hitFiles.size(), "fichier", "fichiers"), m_replacementText);
    if (m_prompter->question(question, Prompter::YesNo, kTitle) != Prompter::Yes)
        return;

    // Same options as the search, so the same text is matched.
    const Matcher matcher(m_options);
    // Open documents by their path and by the file they are.
    QHash<QString, int> open;
    if (m_documents) {
        for (int number : m_documents->numbers()) {
            if (m_documents->isUntitled(number))
                continue;
            const QString path = m_documents->path(number);
            open.insert(path, number);
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (!canonical.isEmpty())
                open.insert(canonical, number);
        }
    }
    int replaced = 0;
    int files = 0;
    int inEditors = 0;
    QStringList failures;
    QSet<QString> replacedFiles;
    for (const QString &path : std::as_const(m_hitFiles)) {
        // A file reached twice (a link to it) is replaced once.
        const QString identity = QFileInfo(path).canonicalFilePath();
        if (!identity.isEmpty()) {
            if (replacedFiles.contains(identity))
                continue;
            replacedFiles.insert(identity);
        }
        // A missing key gives 0, which this code treats as "not open".
        int number = open.value(path);
        // A second try by canonical path, for a file found under a spelling other than the one its
        // document was opened by.
        if (!number && !open.isEmpty())
            number = open.value(QFileInfo(path).canonicalFilePath());
        int count = 0;
        // Counted in inEditors since those changes still need saving.
        if (number && m_documents->editor(number)) {
            count = replaceInEditor(m_documents->editor(number), matcher, m_replacementText);
            if (count)
                ++inEditors;
        } else {
            const FileReplacement r = replaceInFile(path, matcher, m_replacementText, m_options.sizeLimit);
            // A non-empty error marks a file left unmodified.
            if (!r.error.isEmpty())
                failures << r.error;
            count = r.count;
        }
        if (count) {
            replaced += count;
            ++files;
        }
    }
    // Cleared because the listed positions no longer match the replaced text.
    m_model->clear();
    QString done = QStringLiteral("%1 dans %2.")
                       .arg(plural(replaced, "occurrence remplacée", "occurrences remplacées"),
                            plural(files, "fichier", "fichiers"));
    if (inEditors)
        done += QStringLiteral(" %1 : les modifications y sont à enregistrer.")
                    .arg(plural(inEditors, "document ouvert", "documents ouverts"));
    m_status->setText(done);
    if (!failures.isEmpty()) {
        // At most 20 errors are listed: with 25 failures, 20 lines follow, then "… et 5
        // autre(s).".
        QStringList shown = failures.mid(0, 20);
        if (failures.size() > shown.size())
            shown << QStringLiteral("… et %1 autre(s).").arg(failures.size() - shown.size());
        m_prompter->warning(QStringLiteral("%1\n\nCes fichiers n'ont pas été modifiés :\n%2")
                                .arg(done, shown.join(u'\n')),
                            kTitle);
    }
}

// File rows carry no LineRole and are ignored. If the path cannot be found among the open
// documents after opening, the current document is used.
void FindInFilesDialog::openItem(const QModelIndex &index)
{
    if (!index.isValid() || !m_documents || !index.data(ResultsModel::LineRole).isValid())
        return;
    const QString path = index.data(ResultsModel::PathRole).toString();
    if (!m_documents->open(path))
        return;
    int number = m_documents->findOpen(path);
    if (!number)
        number = m_documents->current();
    m_documents->activate(number);
    Editor *e = m_documents->editor(number);
    if (!e)
        return;
    using Sci = QsciScintillaBase;
    // Clamped to the editor's lines, since the text may have changed since the search.
    const int line = qBound(0, index.data(ResultsModel::LineRole).toInt(), qMax(0, e->lines() - 1));
    // The match's place in UTF-8 bytes of the line as the editor holds it now.
    const QString lineText = e->text(line);
    // The column counts UTF-16 units and is clamped to the line's length.
    const qsizetype column = qMin<qsizetype>(index.data(ResultsModel::ColumnRole).toLongLong(), lineText.size());
    const qsizetype length = index.data(ResultsModel::LengthRole).toLongLong();
    const long lineStart = e->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    // Scintilla positions count UTF-8 bytes. For the line "é = x" with column 4, the prefix "é = "
    // is 4 units but 5 bytes, so start is lineStart + 5.
    const long start = lineStart + long(utf8Length(QStringView(lineText).left(column)));
    const long end = start + long(utf8Length(QStringView(lineText).mid(column, length)));
    // Also unfolds the line if it is hidden in a fold.
    e->SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    e->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(start), end);
    e->SendScintilla(Sci::SCI_SCROLLCARET);
    e->setFocus();
}

// An empty result from the picker means it was cancelled.
void FindInFilesDialog::browse()
{
    if (!m_pickFolder)
        return;
    const QString folder = m_pickFolder(QStringLiteral("Dossier où rechercher"));
    if (folder.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    // Added only when it is not already listed, then made current.
    if (m_folder->findText(shown) < 0)
        m_folder->addItem(shown);
    m_folder->setCurrentText(shown);
}

// Called after begin and finish so the buttons follow the run.
void FindInFilesDialog::updateButtons()
{
    const bool running = isSearching();
    m_search->setEnabled(!running);
    m_replaceAll->setEnabled(!running);
    m_stop->setEnabled(running);
}

} // namespace tavrel::findinfiles
