/*
 * Wires the new-file, open-documents, model and custom-button features into the main window's
 * commands and menus. install records the FeatureContext and adds the commands. Each dialog is
 * created on first use and kept in a member, so later calls reuse it. File choosers are built
 * lazily inside lambdas and held through a shared QPointer, so a deleted chooser is made again.
 * Closing either custom-button dialog reloads the tag toolbar's buttons, and a click on a toolbar
 * button inserts its slot's script text into the current editor.
 */
#include "newfile/newfilefeature.h"

#include "newfile/custombuttonrules.h"
#include "newfile/custombuttons.h"
#include "newfile/documentlist.h"
#include "newfile/newfiledialog.h"
#include "newfile/newfilerules.h"

#include "core/commandtable.h"
#include "core/prompter.h"
#include "documents/documentfile.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "documents/filedialogs.h"
#include "editing/insertion.h"
#include "editing/tagtoolbar.h"
#include "generators/pagedialogs.h"

#include <QAction>
#include <QFileDialog>
#include <QImageReader>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <memory>

namespace tavrel {

namespace {

std::optional<QString> runFileDialog(QFileDialog *dialog)
{
    // Gives nullopt when the dialog is cancelled or returns no file, otherwise the first selected
    // file.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

QString imagePatterns()
{
    // One glob per image format Qt can read, joined by spaces: formats png and bmp give "*.png
    // *.bmp".
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return patterns.join(QLatin1Char(' '));
}

} // namespace

void NewFileFeature::install(FeatureContext &context)
{
    // Copied first, because every lazily built dialog reads the context later.
    m_context = context;
    CommandTable *commands = context.commands;

    QAction *newAction = commands->add(Command{"Nouveau1", "&Nouveau...", QKeySequence(Qt::CTRL | Qt::Key_N), "Nouveau fichier"});
    QAction *listAction = commands->add(Command{"Listedesdocuments1", "Gestion des fichiers..."});
    connect(newAction, &QAction::triggered, this, [this] {
        newFileDialog()->exec();
        // After the modal dialog closes, the document list is refreshed too, if it was ever
        // created.
        if (m_list)
            m_list->refreshDocumentList();
    });
    connect(listAction, &QAction::triggered, this, [this] {
        DocumentListWindow *list = documentList();
        list->show();
        list->raise();
        list->activateWindow();
    });
    if (QMenu *windowFileMenu = commands->menu(QStringLiteral("Fichier1"))) {
        // Both actions go before the menu's first entry; an empty menu gives null here, and
        // insertAction then appends them.
        QAction *first = windowFileMenu->actions().value(0);
        windowFileMenu->insertAction(first, newAction);
        windowFileMenu->insertAction(first, listAction);
    }

    installModels();
    installCustomButtons();
}

NewFileDialog *NewFileFeature::newFileDialog()
{
    if (m_newFile)
        return m_newFile;
    QWidget *window = m_context.window;
    // Shared by the lambda's copies. The QPointer turns null if the dialog is deleted, and the
    // next call creates a new one.
    auto importDialog = std::make_shared<QPointer<QFileDialog>>();
    const auto chooseImport = [window, importDialog] {
        if (!*importDialog) {
            *importDialog = createOpenDialog(window);
            (*importDialog)->setObjectName(QStringLiteral("opModele"));
        }
        return runFileDialog(*importDialog);
    };
    Services *services = m_context.services;
    m_newFile = new NewFileDialog(
        m_context.documents, m_context.prompter,
        [services] {
            // The wizard is looked up at click time and skipped when it is absent.
            if (PageWizard *wizard = services ? services->get<PageWizard>() : nullptr)
                wizard->exec();
        },
        chooseImport, window);
    return m_newFile;
}

DocumentListWindow *NewFileFeature::documentList()
{
    if (m_list)
        return m_list;
    CommandTable *commands = m_context.commands;
    m_list = new DocumentListWindow(
        m_context.documents,
        [commands](int) {
            // The number is ignored: the callback fires the close-current-file command and relies
            // on the list having activated the document first.
            if (QAction *close = commands->find(QStringLiteral("Fermerlefichierencours1")))
                close->trigger();
        },
        m_context.window);
    return m_list;
}

void NewFileFeature::installModels()
{
    CommandTable *commands = m_context.commands;
    auto *fileMenu = new QMenu(QStringLiteral("Enregistrer comme modèle"), m_context.window);
    fileMenu->setObjectName(QStringLiteral("Enregistrercommemodle1"));
    auto *tabMenu = new QMenu(QStringLiteral("Enregistrer comme modèle"), m_context.window);
    tabMenu->setObjectName(QStringLiteral("Enregistrercommemodle2"));
    for (const newfile::ModelKind &k : newfile::modelKinds()) {
        // Each kind gets a command named modele followed by the kind; its tab-menu twin has the
        // same name plus 2.
        const QByteArray name = QStringLiteral("modele%1").arg(k.kind).toLatin1();
        const QByteArray caption = k.kind.toUtf8();
        QAction *item = commands->add(Command{name.constData(), caption.constData()});
        const QString kind = k.kind;
        connect(item, &QAction::triggered, this, [this, kind] { saveCurrentAsModel(kind); });
        fileMenu->addAction(item);
        tabMenu->addAction(commands->twin(QString::fromLatin1(name) + QStringLiteral("2"), QString::fromLatin1(name)));
    }
    if (QMenu *windowFileMenu = commands->menu(QStringLiteral("Fichier1"))) {
        // After the saving commands.
        QAction *before = commands->find(QStringLiteral("Toutenregistrer1"));
        const QList<QAction *> items = windowFileMenu->actions();
        // Inserts after Toutenregistrer1: if it sits at index 3, at is 4 and the submenu goes
        // before entry 4. If the command is missing, absent from the menu or last in it, the
        // target is null and the submenu is appended.
        const int at = before ? items.indexOf(before) + 1 : -1;
        windowFileMenu->insertMenu(at > 0 ? items.value(at) : nullptr, fileMenu);
    }
    // The tab context menu mdipop gets the twin submenu only if the window has one.
    if (m_context.window)
        if (auto *tabs = m_context.window->findChild<QMenu *>(QStringLiteral("mdipop")))
            tabs->addMenu(tabMenu);
}

void NewFileFeature::saveCurrentAsModel(const QString &kind)
{
    const newfile::ModelKind *model = newfile::modelKind(kind);
    DocumentManager *documents = m_context.documents;
    const int number = documents->current();
    Editor *editor = documents->editor(number);
    // An unknown kind or no editor for the current document means nothing is saved.
    if (!model || !editor)
        return;
    // Models are written without a BOM, as new documents are.
    TextFormat format = documents->format(number);
    format.bom = false;
    if (const auto error = newfile::writeModel(model->model, editorText(editor), format)) {
        m_context.prompter->warning(*error, QStringLiteral("Erreur"));
        return;
    }
    // Confirms with the kind's own message once the model is written.
    m_context.prompter->information(model->savedMessage, QStringLiteral("Modèle"));
}

void NewFileFeature::installCustomButtons()
{
    QAction *open = m_context.commands->add(Command{"Boutons1", "&Boutons personnalisés..."});
    connect(open, &QAction::triggered, this, [this] { customButtonsList()->exec(); });
    if (QMenu *outils = m_context.commands->menu(QStringLiteral("Outils")))
        outils->addAction(open);

    TagToolbar *toolbar = m_context.services ? m_context.services->get<TagToolbar>() : nullptr;
    // Without a tag toolbar, the menu command still exists but no toolbar buttons are wired.
    if (!toolbar)
        return;
    toolbar->setCustomButtonsDialog([open] { open->trigger(); });
    DocumentManager *documents = m_context.documents;
    for (int n = 1; n <= newfile::kSlots; ++n)
        if (QToolButton *button = toolbar->customButton(n))
            connect(button, &QToolButton::clicked, this,
                    [documents, n] { insertText(documents->currentEditor(), newfile::scriptText(n)); });
    loadCustomButtons(toolbar);
}

void NewFileFeature::makeCustomButtonDialogs()
{
    // Builds both dialogs once; later calls return at once.
    if (m_buttons)
        return;
    QWidget *window = m_context.window;
    // The image dialog too is made at its first use.
    auto imageDialog = std::make_shared<QPointer<QFileDialog>>();
    const auto chooseImage = [window, imageDialog] {
        if (!*imageDialog) {
            *imageDialog = new QFileDialog(window, QStringLiteral("Choississez une image de 16x16"));
            (*imageDialog)->setObjectName(QStringLiteral("image"));
            (*imageDialog)->setFileMode(QFileDialog::ExistingFile);
            (*imageDialog)->setNameFilters(
                {QStringLiteral("Images (%1)").arg(imagePatterns()), QStringLiteral("Bitmaps (*.bmp)")});
        }
        return runFileDialog(*imageDialog);
    };
    m_editor = new CustomButtonEditor(m_context.prompter, chooseImage, window);
    m_buttons = new CustomButtonsList(m_context.prompter, m_editor, window);
    if (TagToolbar *toolbar = m_context.services ? m_context.services->get<TagToolbar>() : nullptr) {
        // The toolbar is the context object, so these reload connections are dropped if it is
        // destroyed; both closed signals fire on every close.
        connect(m_buttons, &CustomButtonsList::closed, toolbar, [toolbar] { loadCustomButtons(toolbar); });
        connect(m_editor, &CustomButtonEditor::closed, toolbar, [toolbar] { loadCustomButtons(toolbar); });
    }
}

CustomButtonsList *NewFileFeature::customButtonsList()
{
    makeCustomButtonDialogs();
    return m_buttons;
}

CustomButtonEditor *NewFileFeature::customButtonEditor()
{
    makeCustomButtonDialogs();
    return m_editor;
}

} // namespace tavrel
