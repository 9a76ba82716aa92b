/*
 * Registers the find, replace, find-next and go-to-line commands, the selection transformations
 * and two file commands, and carries each one out on the current editor. The dialogs are created
 * on first use and then kept. Their signals come back here, where the options are read, the
 * history recorded, and a fresh Finder run on the current editor. Expression errors and not-found
 * results are reported through the prompter. Transformations read the selection, compute the new
 * text with helpers and write it back as undo steps. install must run first: it stores the context
 * every other method reads and frees the command keys in each editor, present and later.
 */
#include "search/searchfeature.h"

#include "core/commandtable.h"
#include "core/prompter.h"
#include "documents/documentfile.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "documents/filedialogs.h"
#include "editing/editcommands.h"
#include "editing/editorcontextmenu.h"
#include "editing/insertion.h"
#include "search/finder.h"
#include "search/searchdialogs.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>

namespace tavrel {

namespace {

using Sci = QsciScintillaBase;
using T = SearchFeature::Transformation;

// One row per transformation: the command's object name and caption, the object name of its
// context-menu copy, the caption of the submenu grouping it, and an optional shortcut.
struct TransformCommand
{
    const char *name;
    const char *caption;
    const char *twin;   // its item in the context menu
    const char *group;  // submenu of "Sélection"; "" for none
    T transformation;
    QKeySequence shortcut = {};
};

// The order matters: buildSelectionMenu adds items and creates submenus in this order. Each
// non-empty group caption must equal a caption in kGroups byte for byte for its submenu to receive
// an object name.
const TransformCommand kTransforms[] = {
    {"Majuscule1", "Convertir en majuscule", "Convertirenmajuscule1", "", T::UpperCase, QKeySequence(Qt::CTRL | Qt::Key_M)},
    {"Minuscule1", "Convertir en minuscule", "Convertirenminuscule1", "", T::LowerCase,
     QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M)},
    {"Trie1", "Triée", "Trie3", "Convertir en liste", T::BulletsSorted},
    {"Nontrie1", "Non triée", "Nontrie3", "Convertir en liste", T::BulletsUnsorted},
    {"Trie2", "Triée", "Trie4", "Convertir en liste numerotée", T::NumberedSorted},
    {"Nontrie2", "Non triée", "Nontrie4", "Convertir en liste numerotée", T::NumberedUnsorted},
    {"Trie5", "Trié", "Trie6", "Convertir en tableau", T::TableSorted},
    {"Nontrie5", "Non trié", "Nontrie6", "Convertir en tableau", T::TableUnsorted},
    {"devant1", "\\ devant \"", "devant2", "Ajouter", T::EscapeQuote},
    {"devant3", "\\ devant '", "devant4", "Ajouter", T::EscapeApostrophe},
    {"devant5", "\\ devant \\", "devant6", "Ajouter", T::EscapeBackslash},
    {"devant7", "\\ devant $", "devant8", "Ajouter", T::EscapeDollar},
    {"Ajouterdessautsdeligne1", "Ajouter des sauts de ligne", "Ajouterdessautsdeligne2", "", T::LineBreaks},
};

// Object names of the submenus: main menu, context menu.
struct Group
{
    const char *caption;
    const char *name;
    const char *twin;
};
// Looked up by caption from TransformCommand::group. `name` is used for the Edition menu's
// submenu, `twin` for the context menu's.
const Group kGroups[] = {
    {"Convertir en liste", "Convertirenliste1", "Convertirenliste2"},
    {"Convertir en liste numerotée", "Convertirenlistenumerote1", "Convertirenlistenumerote2"},
    {"Convertir en tableau", "Convertirentableau1", "Convertirentableau2"},
    {"Ajouter", "Ajouter1", "Ajouter2"},
};

// Shared title of the "searched to the end" messages of both find and find-next.
const QString kNotFoundCaption = QStringLiteral("Resultat de la Recherche");

// The selection's text as the document holds it (NUL characters included).
QString selectionText(QsciScintilla *editor, long *start = nullptr, long *end = nullptr)
{
    // Start and end are reported even when the selection is empty.
    const long from = editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long to = editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
    if (start)
        *start = from;
    if (end)
        *end = to;
    if (to <= from)
        return QString();
    // Read through the range pointer with an explicit byte length, so NUL bytes inside the
    // selection are kept rather than ending the text. The bytes are decoded as UTF-8 or Latin-1 to
    // match the editor's mode.
    const auto *bytes = reinterpret_cast<const char *>(
        editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    return editor->isUtf8() ? QString::fromUtf8(bytes, to - from) : QString::fromLatin1(bytes, to - from);
}

// Replaces the selection in one undo step; the caret ends after the new text.
void replaceSelection(QsciScintilla *editor, const QString &text)
{
    // Encoded the same way the editor stores text, so the byte count matches the document.
    const QByteArray bytes = editor->isUtf8() ? text.toUtf8() : text.toLatin1();
    const long start = editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    editor->beginUndoAction();
    editor->SendScintilla(Sci::SCI_TARGETFROMSELECTION);
    editor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    editor->endUndoAction();
    // The caret offset counts bytes, not characters. For example, "é" in UTF-8 moves the caret two
    // positions.
    editor->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(start + bytes.size()));
}

// The four search commands' keys (matching installSearch) plus each transformation shortcut that
// is set, here Ctrl+M and Ctrl+Alt+M.
QList<QKeySequence> commandKeys()
{
    QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_R),
                             QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_G)};
    for (const TransformCommand &c : kTransforms)
        if (!c.shortcut.isEmpty())
            keys << c.shortcut;
    return keys;
}

} // namespace

void SearchFeature::install(FeatureContext &context)
{
    // Kept by value; every other method reads the documents, commands, window and prompter from
    // this copy.
    m_context = context;
    installSearch();
    installTransforms();
    // The editor's own key bindings must not take the commands' keys.
    const auto freeKeys = [this](int number) {
        if (Editor *e = m_context.documents->editor(number))
            releaseKeys(e, commandKeys());
    };
    // Editors created later get their keys freed too, both new documents and extra views of a
    // document.
    connect(m_context.documents, &DocumentManager::documentAdded, this, freeKeys);
    connect(m_context.documents, &DocumentManager::viewAdded, this,
            [this](int, Editor *view) { releaseKeys(view, commandKeys()); });
    // Documents already open when install runs.
    for (int number : m_context.documents->numbers())
        freeKeys(number);
}

QsciScintilla *SearchFeature::editor() const
{
    // Null when there is no document manager or no current editor; each command checks for this.
    return m_context.documents ? m_context.documents->currentEditor() : nullptr;
}

// --- find, replace, go to line ------------------------------------------

void SearchFeature::installSearch()
{
    CommandTable *commands = m_context.commands;
    // The actions come back in the order given, which the indices 0 … 3 below rely on.
    const QList<QAction *> actions = commands->add({
        Command{"Chercher1", "&Chercher...", QKeySequence(Qt::CTRL | Qt::Key_F), "Chercher", "find"},
        Command{"Remplacer1", "&Remplacer...", QKeySequence(Qt::CTRL | Qt::Key_R), "Remplacer", "replace"},
        Command{"Suivant1", "Chercher &suivant", QKeySequence(Qt::Key_F3)},
        Command{"Ligne1", "&Aller à la ligne...", QKeySequence(Qt::CTRL | Qt::Key_G)},
    });
    connect(actions[0], &QAction::triggered, this, &SearchFeature::findCommand);
    connect(actions[1], &QAction::triggered, this, &SearchFeature::remplacer);
    connect(actions[2], &QAction::triggered, this, &SearchFeature::findNextCommand);
    connect(actions[3], &QAction::triggered, this, &SearchFeature::goToLineCommand);
    // The menu may be absent; the commands then exist only with their shortcuts.
    if (QMenu *menu = commands->menu(QStringLiteral("Recherche1"))) {
        menu->addActions({actions[0], actions[1], actions[2]});
        menu->addSeparator();
        menu->addAction(actions[3]);
    }

}

SearchDialog *SearchFeature::searchDialog()
{
    // Created once, with the main window as parent, so the histories and options persist between
    // openings.
    if (!m_form21) {
        m_form21 = new SearchDialog(SearchDialog::Mode::Find, m_context.window);
        connect(m_form21, &SearchDialog::acceptRequested, this, &SearchFeature::findAccepted);
    }
    return m_form21;
}

SearchDialog *SearchFeature::replaceDialog()
{
    if (!m_form23) {
        m_form23 = new SearchDialog(SearchDialog::Mode::Replace, m_context.window);
        // One dialog serves both replace modes: Ok replaces one match, "Tout remplacer" replaces
        // all.
        connect(m_form23, &SearchDialog::acceptRequested, this, [this] { replaceAccepted(false); });
        connect(m_form23, &SearchDialog::replaceAllRequested, this, [this] { replaceAccepted(true); });
    }
    return m_form23;
}

GoToLineDialog *SearchFeature::goToLineDialog()
{
    if (!m_form19) {
        m_form19 = new GoToLineDialog(m_context.window);
        connect(m_form19, &GoToLineDialog::acceptRequested, this, &SearchFeature::goToLineAccepted);
    }
    return m_form19;
}

void SearchFeature::findCommand()
{
    QsciScintilla *e = editor();
    // Filled with the selection before each opening. open() shows the dialog window-modal and
    // returns at once, so the work happens in findAccepted.
    searchDialog()->preparer(e ? selectionText(e) : QString());
    searchDialog()->open();
}

void SearchFeature::remplacer()
{
    QsciScintilla *e = editor();
    replaceDialog()->preparer(e ? selectionText(e) : QString());
    replaceDialog()->open();
}

void SearchFeature::findAccepted()
{
    // An empty search text keeps the dialog open and puts the focus back in the field.
    if (searchDialog()->text().isEmpty()) {
        m_context.prompter->information(QStringLiteral("Veuillez entrer le texte a chercher"),
                                        QStringLiteral("Rechercher"));
        searchDialog()->focusSearchField();
        return;
    }
    QsciScintilla *e = editor();
    // The editor gets the focus before the dialog closes, so the focus does not return elsewhere.
    if (e)
        e->setFocus();
    searchDialog()->accept();
    // The fields keep their values after accept(), so options and history are read once the dialog
    // is hidden.
    const SearchOptions options = searchDialog()->options();
    searchDialog()->recordHistory();
    if (!e)
        return;
    // A fresh Finder per search; an expression error is reported before, and instead of, the
    // not-found message.
    Finder finder(e);
    const int found = finder.findOrReplace(searchDialog()->text(), QString(), options);
    e->setFocus();
    if (!finder.error().isEmpty())
        m_context.prompter->warning(finder.error(), QStringLiteral("Recherche"));
    else if (found == 0)
        m_context.prompter->information(QStringLiteral("La zone de texte a été entièrement parcourue"),
                                        kNotFoundCaption);
}

void SearchFeature::findNextCommand()
{
    // With nothing searched yet, F3 opens the find dialog instead.
    if (searchDialog()->text().isEmpty()) {
        findCommand();
        return;
    }
    QsciScintilla *e = editor();
    if (!e)
        return;
    // Forward from the caret, whatever the dialog's options; only the
    // expression setting says what the text means.
    SearchOptions options;
    // All other options stay at their defaults: case-insensitive, forward, from the caret, over
    // the whole text.
    options.regularExpression = searchDialog()->options().regularExpression;
    Finder finder(e);
    const int found = finder.findOrReplace(searchDialog()->text(), QString(), options);
    if (!finder.error().isEmpty())
        m_context.prompter->warning(finder.error(), QStringLiteral("Recherche"));
    else if (found == 0)
        m_context.prompter->information(QStringLiteral("La zone de texte a été entierement parcouru"),
                                        kNotFoundCaption);
    else
        e->setFocus();
}

void SearchFeature::replaceAccepted(bool all)
{
    // There is no empty-text check here, because findOrReplace returns 0 for an empty text. Only
    // an expression error is reported; a replacement that finds nothing says nothing.
    replaceDialog()->accept();
    SearchOptions options = replaceDialog()->options();
    options.replace = !all;
    options.replaceAll = all;
    replaceDialog()->recordHistory();
    QsciScintilla *e = editor();
    if (!e)
        return;
    Finder finder(e);
    finder.findOrReplace(replaceDialog()->text(), replaceDialog()->replacement(), options);
    e->setFocus();
    if (!finder.error().isEmpty())
        m_context.prompter->warning(finder.error(), QStringLiteral("Remplacer"));
}

void SearchFeature::goToLineCommand()
{
    QsciScintilla *e = editor();
    // With no editor the dialog still opens, with a range of 1 … 1.
    goToLineDialog()->preparer(e ? e->lines() : 1);
    goToLineDialog()->open();
}

void SearchFeature::goToLineAccepted()
{
    // Read before accept(), while the spin box still holds the typed value.
    const int line = goToLineDialog()->line();
    goToLineDialog()->accept();
    if (QsciScintilla *e = editor()) {
        goToLine(e, line);
        e->setFocus();
    }
}

// --- transforms ------------------------------------------------------------

void SearchFeature::installTransforms()
{
    CommandTable *commands = m_context.commands;
    for (const TransformCommand &c : kTransforms) {
        // Each command's slot captures its transformation by value, so one transformer serves
        // every row.
        QAction *a = commands->add(Command{c.name, c.caption, c.shortcut});
        const T t = c.transformation;
        connect(a, &QAction::triggered, this, [this, t] { transformer(t); });
    }
    if (QMenu *edition = commands->menu(QStringLiteral("Edition1"))) {
        edition->addSeparator();
        // The main menu's submenu uses the commands' own actions.
        edition->addMenu(buildSelectionMenu(edition, QStringLiteral("Slection1"), false));
    }
    if (m_context.window) {
        // The context menu, when the window has one, gets a copy built from twin actions, inserted
        // at its editing insertion point.
        if (auto *popup = m_context.window->findChild<EditorContextMenu *>(QStringLiteral("PopupMenu1"))) {
            QMenu *twins = buildSelectionMenu(popup, QStringLiteral("Slection2"), true);
            popup->insertMenu(popup->pointInsertion(EditorContextMenu::InsertionPoint::Edition), twins);
        }
    }

    const QList<QAction *> fileCommands = commands->add({
        Command{"Insererunfichier1", "Insérer un fichier..."},
        Command{"Convertirunfichiertexte1", "Convertir un fichier texte..."},
    });
    connect(fileCommands[0], &QAction::triggered, this, &SearchFeature::insertFileCommand);
    connect(fileCommands[1], &QAction::triggered, this, &SearchFeature::convertTextFileCommand);
    if (QMenu *windowFileMenu = commands->menu(QStringLiteral("Fichier1"))) {
        QAction *before = commands->find(QStringLiteral("Fermerlefichierencours1"));
        // The file commands go before "Fermerlefichierencours1" when that action sits in the File
        // menu. Otherwise they are appended after a separator.
        if (!before || !windowFileMenu->actions().contains(before)) {
            windowFileMenu->addSeparator();
            windowFileMenu->addActions(fileCommands);
        } else {
            windowFileMenu->insertActions(before, fileCommands);
            windowFileMenu->insertSeparator(before);
        }
    }
}

QMenu *SearchFeature::buildSelectionMenu(QWidget *parent, const QString &objectName, bool twins)
{
    auto *menu = new QMenu(QStringLiteral("Sélection"), parent);
    menu->setObjectName(objectName);
    QHash<QString, QMenu *> submenus;
    for (const TransformCommand &c : kTransforms) {
        const QString name = QString::fromLatin1(c.name);
        // For the context menu, twin() gives a separate action named after the row's twin;
        // otherwise the command's own registered action is used.
        QAction *a = twins ? m_context.commands->twin(QString::fromLatin1(c.twin), name) : m_context.commands->action(name);
        const QString group = QString::fromUtf8(c.group);
        if (group.isEmpty()) {
            // A separator comes before the line-breaks item, and another before the first list
            // submenu and the "Ajouter" submenu.
            if (c.transformation == T::LineBreaks)
                menu->addSeparator();
            menu->addAction(a);
            continue;
        }
        // A reference into the hash, so creating the submenu stores it for the group's later rows.
        QMenu *&submenu = submenus[group];
        if (!submenu) {
            if (c.transformation == T::BulletsSorted || c.transformation == T::EscapeQuote)
                menu->addSeparator();
            submenu = menu->addMenu(group);
            for (const Group &g : kGroups)
                if (group == QString::fromUtf8(g.caption))
                    submenu->setObjectName(QString::fromLatin1(twins ? g.twin : g.name));
        }
        submenu->addAction(a);
    }
    return menu;
}

void SearchFeature::transformer(Transformation t)
{
    QsciScintilla *e = editor();
    // Nothing is done without an editor or on a read-only document.
    if (!e || e->isReadOnly())
        return;
    const QString selection = selectionText(e);
    QString result;
    switch (t) {
    case T::UpperCase:
    case T::LowerCase:
        // Case changes need a non-empty selection and skip withinLimit. Every other transformation
        // goes on only when withinLimit accepts the selection.
        if (selection.isEmpty())
            return;
        replaceSelection(e, t == T::UpperCase ? toUpperText(selection) : toLowerText(selection));
        return;
    case T::EscapeQuote:
    case T::EscapeApostrophe:
    case T::EscapeBackslash:
    case T::EscapeDollar: {
        if (!withinLimit(selection))
            return;
        // Each escape kind maps to one character: quote, apostrophe, backslash or dollar, in the
        // order of the enum cases above.
        const QChar c = t == T::EscapeQuote ? u'"' : t == T::EscapeApostrophe ? u'\'' : t == T::EscapeBackslash ? u'\\' : u'$';
        replaceSelection(e, escapeWith(selection, c));
        return;
    }
    default:
        if (!withinLimit(selection))
            return;
        break;
    }
    // The list and table kinds share one helper: the shape comes from the pair, and the sorted
    // flag from which member of the pair was chosen.
    switch (t) {
    case T::BulletsSorted:
    case T::BulletsUnsorted:
        result = convertToList(selection, ListShape::Bullets, t == T::BulletsSorted);
        break;
    case T::NumberedSorted:
    case T::NumberedUnsorted:
        result = convertToList(selection, ListShape::Numbered, t == T::NumberedSorted);
        break;
    case T::TableSorted:
    case T::TableUnsorted:
        result = convertToList(selection, ListShape::Table, t == T::TableSorted);
        break;
    case T::LineBreaks:
        result = addLineBreaks(selection);
        break;
    default:
        return;
    }
    // Two undo steps: the first brings the selection's text back as it was.
    replaceSelection(e, QString());
    insertText(e, result);
}

QString SearchFeature::pickFile(QFileDialog *dialog)
{
    // The previous file name is cleared, so the dialog does not preselect it.
    dialog->selectFile(QString());
    const auto run = [dialog] { return dialog->exec(); };
    auto *boxes = qobject_cast<DialogPrompter *>(m_context.prompter);
    // The dialog runs through DialogPrompter::modal when the prompter is of that type, and is
    // executed directly otherwise.
    const int answer = boxes ? boxes->modal(run) : run();
    // Empty when cancelled or when nothing was selected; callers treat empty as "do nothing".
    if (answer != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

void SearchFeature::insertFileCommand()
{
    // Does nothing without a current editor, so the dialog never opens without a document to
    // receive the file.
    if (!editor())
        return;
    if (!m_insertDialog) {
        // Created once and reused; only existing files can be chosen.
        m_insertDialog = createOpenDialog(m_context.window);
        m_insertDialog->setObjectName(QStringLiteral("opInsertion"));
        m_insertDialog->setFileMode(QFileDialog::ExistingFile);
    }
    // Read before the file dialog runs, which can let the current document change.
    const int number = m_context.documents->current();
    const QString path = pickFile(m_insertDialog);
    if (path.isEmpty())
        return;
    const LoadResult r = loadTextFile(path);
    if (r.status != LoadResult::Ok) {
        // A failed load shows the loader's own message and inserts nothing.
        m_context.prompter->warning(r.error);
        return;
    }
    // The document the command started for, even if another became current.
    if (QsciScintilla *e = m_context.documents->editor(number))
        insertText(e, QString::fromUtf8(r.utf8));
}

void SearchFeature::convertTextFileCommand()
{
    // Created once: a non-native open dialog limited to existing "*.txt" files. This command works
    // even when no editor is open.
    if (!m_textDialog) {
        m_textDialog = new QFileDialog(m_context.window);
        m_textDialog->setObjectName(QStringLiteral("ouvrirTexte"));
        m_textDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
        m_textDialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_textDialog->setFileMode(QFileDialog::ExistingFile);
        m_textDialog->setNameFilter(QStringLiteral("Fichier texte (*.txt)"));
    }
    const QString path = pickFile(m_textDialog);
    if (path.isEmpty())
        return;
    const LoadResult r = loadTextFile(path);
    if (r.status != LoadResult::Ok) {
        m_context.prompter->warning(r.error);
        return;
    }
    // A new document takes its line ends from the platform.
    m_context.documents->create(QStringLiteral("Sans Titre.htm"),
                                adaptLineBreaks(pageFromPlainText(QString::fromUtf8(r.utf8)), "\n"));
}

} // namespace tavrel
