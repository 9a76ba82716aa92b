/*
 * Lets the user create a batch of new documents of a chosen kind and edit the model text new
 * documents start from. On the Nouveau tab, Ok or a double-click creates the spin box's count of
 * documents through DocumentManager while a progress bar runs; the wizard item also opens the page
 * wizard through a callback. The Modèles tab loads one model file per kind into an edit box and
 * keeps its TextFormat in m_modelFormat, so saving writes it back the same way. The tab can also
 * reset the box to a built-in skeleton or import another file's text. No model kind is chosen
 * until that tab is first opened.
 */
#include "newfile/newfiledialog.h"

#include "newfile/newfilerules.h"

#include "core/prompter.h"
#include "documents/documentfile.h"
#include "documents/documentmanager.h"
#include "documents/filekinds.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Makes CRLF and lone CR into LF before text enters the edit box. CRLF is replaced first, so
// "a\r\nb" gives one line break, not two.
QString asLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Flat tool button with a standard style icon; the hint serves as both tooltip and accessible
// name.
QToolButton *iconButton(QWidget *parent, const QString &name, const QString &hint, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAutoRaise(true);
    return b;
}

} // namespace

NewFileDialog::NewFileDialog(DocumentManager *documents, Prompter *prompter, std::function<void()> openWizard,
                             FileChooser chooseImport, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_documents(documents)
    , m_prompter(prompter)
    , m_openWizard(std::move(openWizard))
    , m_chooseImport(std::move(chooseImport))
{
    setObjectName(QStringLiteral("Form32"));
    setWindowTitle(QStringLiteral("Nouveau fichier"));
    setModal(true);
    auto *column = new QVBoxLayout(this);

    auto *countRow = new QHBoxLayout;
    auto *label2 = new QLabel(QStringLiteral("Nombre de fichiers à créer :"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    m_combien = new QSpinBox(this);
    m_combien->setObjectName(QStringLiteral("combien"));
    // One to 1000 documents per batch, starting at 1.
    m_combien->setRange(1, 1000);
    m_combien->setValue(1);
    m_combien->setAccessibleName(label2->text());
    label2->setBuddy(m_combien);
    countRow->addWidget(label2);
    countRow->addWidget(m_combien);
    countRow->addStretch(1);
    column->addLayout(countRow);

    m_page = new QTabWidget(this);
    m_page->setObjectName(QStringLiteral("page"));
    column->addWidget(m_page, 1);

    auto *tabSheet1 = new QWidget;
    tabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *newColumn = new QVBoxLayout(tabSheet1);
    m_type = new QListWidget(tabSheet1);
    m_type->setObjectName(QStringLiteral("type"));
    m_type->setAccessibleName(QStringLiteral("Type de fichier"));
    m_type->setViewMode(QListView::IconMode);
    m_type->setMovement(QListView::Static);
    m_type->setResizeMode(QListView::Adjust);
    m_type->setWrapping(true);
    m_type->setGridSize(QSize(80, 60));
    m_type->setIconSize(QSize(32, 32));
    m_type->setMouseTracking(true);
    m_type->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_type->setSelectionMode(QAbstractItemView::SingleSelection);
    // The wizard item gets the detailed-view icon, the file kinds the plain file icon.
    for (const QString &item : newfile::typeItems()) {
        const QIcon icon = style()->standardIcon(item == newfile::wizardItem() ? QStyle::SP_FileDialogDetailedView
                                                                                : QStyle::SP_FileIcon);
        new QListWidgetItem(icon, item, m_type);
    }
    newColumn->addWidget(m_type);
    m_page->addTab(tabSheet1, QStringLiteral("Nouveau"));

    auto *modelPage = new QWidget;
    modelPage->setObjectName(QStringLiteral("Modele"));
    auto *modelColumn = new QVBoxLayout(modelPage);
    auto *modelRow = new QHBoxLayout;
    auto *label1 = new QLabel(QStringLiteral("Modifier le modèle :"), modelPage);
    label1->setObjectName(QStringLiteral("Label1"));
    m_mtype = new QComboBox(modelPage);
    m_mtype->setObjectName(QStringLiteral("mtype"));
    m_mtype->setAccessibleName(label1->text());
    label1->setBuddy(m_mtype);
    for (const newfile::ModelKind &k : newfile::modelKinds())
        m_mtype->addItem(k.kind);
    // No kind is chosen at first, so no model file is read until the Modèles tab opens.
    m_mtype->setCurrentIndex(-1);
    auto *save = iconButton(modelPage, QStringLiteral("SpeedButton1"), QStringLiteral("Enregistrer les modifications"),
                            QStyle::SP_DialogSaveButton);
    auto *reset = iconButton(modelPage, QStringLiteral("SpeedButton2"), QStringLiteral("Défaut"), QStyle::SP_DialogResetButton);
    auto *import = iconButton(modelPage, QStringLiteral("SpeedButton3"), QStringLiteral("Importer un fichier comme modèle"),
                              QStyle::SP_DialogOpenButton);
    modelRow->addWidget(label1);
    modelRow->addWidget(m_mtype, 1);
    modelRow->addWidget(save);
    modelRow->addWidget(reset);
    modelRow->addWidget(import);
    modelColumn->addLayout(modelRow);
    m_model = new QPlainTextEdit(modelPage);
    m_model->setObjectName(QStringLiteral("model"));
    m_model->setAccessibleName(QStringLiteral("Modèle"));
    m_model->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_model->setTabChangesFocus(false);
    m_model->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_model->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    modelColumn->addWidget(m_model, 1);
    m_page->addTab(modelPage, QStringLiteral("Modèles"));

    // Hidden until a batch runs; createDocuments shows it and hides it again.
    m_waitPanel = new QWidget(this);
    m_waitPanel->setObjectName(QStringLiteral("attente"));
    auto *waitRow = new QHBoxLayout(m_waitPanel);
    waitRow->addWidget(new QLabel(QStringLiteral("Creation des fichiers en cours :"), m_waitPanel));
    m_waitBar = new QProgressBar(m_waitPanel);
    m_waitBar->setObjectName(QStringLiteral("attenteBar"));
    m_waitBar->setAccessibleName(QStringLiteral("Creation des fichiers en cours :"));
    waitRow->addWidget(m_waitBar, 1);
    m_waitPanel->hide();
    column->addWidget(m_waitPanel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("Button2"));
    m_ok->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setObjectName(QStringLiteral("Button1"));
    close->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(close);
    column->addLayout(buttons);
    resize(440, 360);

    // Ok follows the selection, checked on both selection change and click.
    connect(m_type, &QListWidget::itemSelectionChanged, this, &NewFileDialog::updateOk);
    connect(m_type, &QListWidget::itemClicked, this, &NewFileDialog::updateOk);
    connect(m_type, &QListWidget::itemDoubleClicked, this, &NewFileDialog::createDocuments);
    connect(m_ok, &QPushButton::clicked, this, &NewFileDialog::createDocuments);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The Modèles tab is recognised by object name; switching to Nouveau re-checks whether Ok can
    // be enabled.
    connect(m_page, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_page->widget(index)->objectName() == QLatin1String("Modele"))
            showModelsTab();
        else
            updateOk();
    });
    // Choosing a kind, by the user or by showModelsTab, loads its file into the box and replaces
    // any unsaved edits.
    connect(m_mtype, &QComboBox::currentIndexChanged, this, &NewFileDialog::loadModel);
    connect(save, &QToolButton::clicked, this, &NewFileDialog::saveModel);
    // Défaut only refills the box with the built-in skeleton; nothing is written until the save
    // button is used.
    connect(reset, &QToolButton::clicked, this,
            [this] { m_model->setPlainText(newfile::builtInSkeleton(chosenModelName())); });
    connect(import, &QToolButton::clicked, this, &NewFileDialog::importModel);
}

void NewFileDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each show returns to the Nouveau tab with focus in the kind list. It also reloads the chosen
    // model, so edits left unsaved last time are dropped.
    m_page->setCurrentIndex(0);
    m_type->setFocus();
    updateOk();
    if (m_mtype->currentIndex() >= 0)
        loadModel();
}

QString NewFileDialog::selectedItem() const
{
    const QList<QListWidgetItem *> items = m_type->selectedItems();
    // Empty when nothing is selected; the list allows at most one selection.
    return items.isEmpty() ? QString() : items.constFirst()->text();
}

QString NewFileDialog::chosenModelName() const
{
    // Maps the combo text to the model name; empty when no kind is chosen or the text is not a
    // known kind.
    const newfile::ModelKind *k = newfile::modelKind(m_mtype->currentText());
    return k ? k->model : QString();
}

void NewFileDialog::updateOk()
{
    m_ok->setEnabled(!selectedItem().isEmpty());
}

void NewFileDialog::createDocuments()
{
    const QString item = selectedItem();
    if (item.isEmpty())
        return;
    const int count = m_combien->value();
    // The bar spans 0 to count and reads i + 1 after each document, so it shows 3 of 5 after the
    // third.
    m_waitBar->setRange(0, count);
    m_waitBar->setValue(0);
    m_waitPanel->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An item with no document kind creates nothing; the wizard item is handled after the batch.
    if (const NewDocumentKind *kind = newfile::kindForTypeItem(item)) {
        // The model is read once for the whole batch.
        const newfile::ModelText start = newfile::initialText(*kind);
        // The wait cursor is lifted while the warning is open and set again after it. The batch
        // still runs with whatever text initialText returned.
        if (!start.error.isEmpty()) {
            QApplication::restoreOverrideCursor();
            m_prompter->warning(start.error, QStringLiteral("Tavrel"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        for (int i = 0; i < count; ++i) {
            if (!m_documents->create(kind->untitledName, start.text, start.format))
                break; // the document limit said why
            m_waitBar->setValue(i + 1);
            m_waitPanel->repaint(); // the batch runs without an event loop
        }
    }
    // The wizard opens only after the cursor is restored. The dialog is accepted whether or not
    // any document was created.
    QApplication::restoreOverrideCursor();
    if (item == newfile::wizardItem() && m_openWizard)
        m_openWizard();
    m_waitPanel->hide();
    accept();
}

void NewFileDialog::showModelsTab()
{
    // Makes sure the models folder exists. On the first visit it chooses the first kind, which
    // loads that kind through currentIndexChanged.
    QDir().mkpath(newfile::modelsFolder());
    if (m_mtype->currentIndex() < 0)
        m_mtype->setCurrentIndex(0);
}

void NewFileDialog::loadModel()
{
    const QString name = chosenModelName();
    if (name.isEmpty())
        return;
    const QString path = newfile::modelPath(name);
    // The format is reset before loading, so a failed load never keeps the previous model's
    // format.
    m_modelFormat = TextFormat();
    const LoadResult r = loadOwnTextFile(path);
    if (r.status == LoadResult::Ok) {
        m_modelFormat = r.format;
        m_model->setPlainText(asLines(QString::fromUtf8(r.utf8)));
        return;
    }
    // Only an unreadable file is reported; any other non-Ok status silently falls back to the
    // built-in skeleton.
    if (r.status == LoadResult::Unreadable)
        m_prompter->warning(r.error, QStringLiteral("Tavrel"));
    m_model->setPlainText(newfile::builtInSkeleton(name));
}

void NewFileDialog::saveModel()
{
    const QString name = chosenModelName();
    // Nothing is saved while no kind is chosen.
    if (name.isEmpty())
        return;
    // The file keeps its encoding, BOM and line ends, whatever the edit box holds.
    const QString text = adaptLineBreaks(m_model->toPlainText(), m_modelFormat.lineEnd);
    if (const auto error = newfile::writeModel(name, text.toUtf8(), m_modelFormat))
        m_prompter->warning(*error, QStringLiteral("Modèle"));
}

void NewFileDialog::importModel()
{
    // Fills the box from any text file the user picks. Nothing is saved until the save button is
    // used, and m_modelFormat stays that of the chosen kind, so imported text is written in the
    // model's own format. Only an unreadable file is reported.
    if (!m_chooseImport)
        return;
    const std::optional<QString> path = m_chooseImport();
    if (!path || path->isEmpty())
        return;
    const LoadResult r = loadTextFile(*path);
    if (r.status == LoadResult::Unreadable) {
        m_prompter->warning(r.error, QStringLiteral("Tavrel"));
        return;
    }
    m_model->setPlainText(asLines(QString::fromUtf8(r.utf8)));
}

} // namespace tavrel
