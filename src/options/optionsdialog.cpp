/*
 * Builds the modal options dialog: a tree of page names on the left, and one group box per page
 * stacked in a single column where only the chosen one is visible. Each build*Page function
 * creates its group, registers it in m_groups under its tree text, and wires its own Apply and
 * Reset buttons to functions that read or write settings through the options rules. A show
 * requested by code reloads every page through loadOptions. Choosing a tree node shows its group,
 * and a child of "Couleurs" shows the shared colour page for that language. The colour page keeps
 * a working and a default lexer per language: it edits the working one live in the sample and
 * saves either one to the colour folder.
 */
#include "options/optionsdialog.h"

#include "options/colourgrid.h"
#include "options/colourrules.h"
#include "options/optionsrules.h"

#include "core/prompter.h"
#include "core/settings.h"
#include "core/settingsstore.h"
#include "documents/colourschemes.h"
#include "documents/documentfile.h"
#include "documents/highlighters.h"
#include "editing/taborder.h"
#include "livepreview/liverules.h"
#include "network/ftpsites.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrel::options {

namespace {

// Serves as the tree text of the colour parent node and as the m_groups key of the colour page.
const QString kColoursKey = QStringLiteral("Couleurs");

// Sets the object name, sets the accessible name only when one is given, and returns the same
// pointer with the type passed in, so it can be used inline.
template <class W> W *named(W *w, const QString &name, const QString &accessible = QString())
{
    w->setObjectName(name);
    if (!accessible.isEmpty())
        w->setAccessibleName(accessible);
    return w;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QLabel *label(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    if (buddy) {
        l->setBuddy(buddy);
        if (buddy->accessibleName().isEmpty())
            buddy->setAccessibleName(text.trimmed().remove(QRegularExpression(QStringLiteral("\\s*:$"))));
    }
    return l;
}

// Enabled fields white, disabled ones grey, whatever the style.
void paintField(QWidget *field, bool enabled)
{
    // The style sheet overrides the platform style, so the enabled state shows as white or grey.
    field->setEnabled(enabled);
    field->setStyleSheet(enabled ? QStringLiteral("background-color: white; color: black;")
                                 : QStringLiteral("background-color: #d4d0c8;"));
}

} // namespace

OptionsDialog::OptionsDialog(Prompter *prompter, QWidget *parent) : QDialog(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    outer->addLayout(row, 1);

    m_tree = named(new QTreeWidget(this), QStringLiteral("liste"), QStringLiteral("Pages des options"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setMouseTracking(true);
    m_tree->setFixedWidth(150);
    // These texts are the m_groups keys that nodeChosen looks up. A node with no matching group
    // shows nothing.
    for (const QString &node : {QStringLiteral("Editeur"), QStringLiteral("Navigateurs"), QStringLiteral("Onglets"),
                                QStringLiteral("Associations"), QStringLiteral("Modèles"), QStringLiteral("Client FTP"),
                                QStringLiteral("Serveur"), QStringLiteral("Aperçu"), QStringLiteral("Édition"), QStringLiteral("Récupération"),
                                QStringLiteral("Adresses")})
        new QTreeWidgetItem(m_tree, {node});
    auto *colours = new QTreeWidgetItem(m_tree, {kColoursKey});
    // There is one child per colour language, in the table's order.
    for (const ColourLanguage &l : colourLanguages())
        new QTreeWidgetItem(colours, {l.name});
    colours->setExpanded(true);
    row->addWidget(m_tree);

    m_pages = new QWidget(this);
    auto *pagesLayout = new QVBoxLayout(m_pages);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_pages, 1);

    buildEditorPage();
    buildBrowserPage();
    buildTabsPage();
    buildAssociationPage();
    buildModelPage();
    buildFtpPage();
    buildServerPage();
    buildPreviewPage();
    buildEditingPage();
    buildRecoveryPage();
    buildAddressPage();
    // The colour page has to exist before any node is chosen, because nodeChosen resets its check
    // boxes and grid.
    buildColourPage();
    // The stretch keeps the visible group at the top of the column.
    pagesLayout->addStretch();

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    QPushButton *close = button(QStringLiteral("Fermer"), QStringLiteral("Fermer"), this);
    close->setAutoDefault(false);
    // Closing just accepts. The pages write settings only through their own Apply buttons.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(close);
    outer->addLayout(bottom);

    // currentItemChanged does not fire for a click on the node that is already current, so
    // itemClicked covers that case.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) { nodeChosen(item); });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item == m_tree->currentItem())
            nodeChosen(item);
    });
    // All groups start hidden except the editor page.
    for (QGroupBox *g : std::as_const(m_groups))
        g->hide();
    m_groups.value(QStringLiteral("Editeur"))->show();
    resize(720, 480);
}

QGroupBox *OptionsDialog::addGroup(const QString &name, const QString &caption)
{
    auto *g = named(new QGroupBox(caption, m_pages), name);
    m_pages->layout()->addWidget(g);
    return g;
}

void OptionsDialog::showEvent(QShowEvent *event)
{
    // Only a show requested by code reloads the options. A spontaneous show, such as restoring the
    // window, keeps edits in progress.
    if (!event->spontaneous())
        loadOptions();
    QDialog::showEvent(event);
}

// --- tree -----------------------------------------------------------------------------

bool OptionsDialog::choosePage(const QString &path)
{
    // A path is "Top" or "Top/Child", and any further parts are ignored. When several top-level
    // nodes match, the last one wins.
    const QStringList parts = path.split(QLatin1Char('/'));
    QTreeWidgetItem *item = nullptr;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->text(0) == parts.first())
            item = m_tree->topLevelItem(i);
    if (item && parts.size() > 1) {
        QTreeWidgetItem *child = nullptr;
        for (int i = 0; i < item->childCount(); ++i)
            if (item->child(i)->text(0) == parts.at(1))
                child = item->child(i);
        item = child;
    }
    if (!item)
        return false;
    // Choosing the current node again raises no currentItemChanged, so the page is shown directly.
    if (m_tree->currentItem() == item)
        nodeChosen(item);
    else
        m_tree->setCurrentItem(item);
    return true;
}

void OptionsDialog::nodeChosen(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Every node: a fresh style choice and grid.
    for (QCheckBox *b : {m_boldBox, m_italicBox, m_underlineBox})
        b->setChecked(false);
    // The grid returns to cell 0 for the text and cell 15 for the background without emitting
    // choiceChanged, so no element is recoloured.
    m_grid->reset(0, 15);

    const QString text = item->text(0);
    QTreeWidgetItem *parent = item->parent();
    // The "Couleurs" parent itself shows no page and leaves the current one visible.
    if (!parent && text == kColoursKey)
        return;
    // Every child node is a colour language, and all of them share m_coloursGroup.
    QGroupBox *shown = parent ? m_coloursGroup : m_groups.value(text);
    if (!shown)
        return;
    // Associations are read again each time the page is shown. This step only checks boxes and
    // never unchecks them.
    if (text == QLatin1String("Associations"))
        readAssociations();
    if (parent)
        showColourLanguage(text);
    for (QGroupBox *g : std::as_const(m_groups))
        g->setVisible(g == shown);
    // activate makes the layout recompute at once after the visibility changes.
    m_pages->layout()->activate();
}

// Fills every page from the stored settings. It runs on each show requested by code and after an
// FTP site is deleted.
void OptionsDialog::loadOptions()
{
    // Editeur
    const EditorValues ev = readEditorValues();
    m_code->setChecked(ev.colouring);
    m_lineNumbersBox->setChecked(ev.lineNumbers);
    m_cb->setEditText(ev.fontSize);
    m_tab->setEditText(ev.tabWidth);
    m_editpe->setChecked(ev.fullScreen);
    (ev.xpMenu ? m_xp : m_std)->setChecked(true);
    (ev.tabType == 2 ? m_ongbout : ev.tabType == 3 ? m_ongboutpl : m_ongclass)->setChecked(true);

    // Navigateurs: an empty stored value leaves the field.
    const Setting *paths[] = {&setting::browser1, &setting::browser2, &setting::browser3};
    const Setting *names[] = {&setting::browserName1, &setting::browserName2, &setting::browserName3};
    for (int i = 0; i < 3; ++i) {
        const QString path = Settings::raw(*paths[i]);
        const QString name = Settings::raw(*names[i]);
        if (!path.isEmpty())
            m_navPaths[i]->setText(path);
        if (!name.isEmpty())
            m_navNames[i]->setEditText(name);
    }

    // Onglets
    m_tabOrderList->clear();
    m_tabOrderList->addItems(readTabOrder());

    // Modèles
    QDir().mkpath(modelFolder());
    // The model type is set to "Asp" only the first time, and later loads keep the user's choice.
    // Setting the index fires currentIndexChanged, so modelChosen reads that model.
    if (m_mtype->currentIndex() < 0)
        m_mtype->setCurrentIndex(m_mtype->findText(QStringLiteral("Asp")));

    // Couleurs
    loadColourFiles();
    // loadColourFiles reloads every working lexer from its file, dropping unsaved edits. The
    // sample is refreshed only once a language has been shown.
    if (!m_language.isEmpty())
        refreshSample();

    loadServer();
    showPreviewValues(readPreviewValues());
    fillFtpSites();
    // toggled fires only on a change, so the proxy fields are set explicitly to match the box.
    setProxyEnabled(m_useProxy->isChecked());

    // Édition, Récupération, Adresses
    loadFlags();
    // Each address field shows its stored value as addressShown gives it.
    for (const AddressBox &a : std::as_const(m_addresses))
        a.field->setText(addressShown(*a.setting));
}

// --- Editeur -------------------------------------------------------------------------

void OptionsDialog::buildEditorPage()
{
    QGroupBox *g = addGroup(QStringLiteral("Gediteur"), QStringLiteral("Editeur"));
    m_groups.insert(QStringLiteral("Editeur"), g);
    auto *layout = new QGridLayout(g);
    m_code = named(new QCheckBox(QStringLiteral("Code couleur"), g), QStringLiteral("code"));
    m_lineNumbersBox = named(new QCheckBox(QStringLiteral("Lignes numérotées"), g), QStringLiteral("ligne"));
    m_editpe = named(new QCheckBox(QStringLiteral("Edition en plein écran"), g), QStringLiteral("editpe"));
    m_cb = named(new QComboBox(g), QStringLiteral("cb"));
    m_cb->setEditable(true);
    m_cb->setInsertPolicy(QComboBox::NoInsert);
    m_cb->addItems(optionsData().fontSizes);
    // Digits only; a number above 100 is brought back to 100 as it is typed.
    m_cb->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,12}")), m_cb));
    connect(m_cb, &QComboBox::editTextChanged, this, [this](const QString &text) {
        // The text is compared first so that setEditText, and the signal it raises, runs only when
        // the text is out of range.
        const QString clamped = clampFontSize(text);
        if (clamped != text)
            m_cb->setEditText(clamped);
    });
    m_tab = named(new QComboBox(g), QStringLiteral("tab"));
    m_tab->setEditable(true);
    m_tab->setInsertPolicy(QComboBox::NoInsert);
    // A typed tab width must lie between 1 and 99.
    m_tab->setValidator(new QIntValidator(1, 99, m_tab));
    m_tab->addItems(optionsData().tabWidths);

    layout->addWidget(m_code, 0, 0);
    layout->addWidget(m_lineNumbersBox, 1, 0);
    layout->addWidget(m_editpe, 2, 0);
    layout->addWidget(label(QStringLiteral("Taille de la police :"), m_cb, g), 0, 1);
    layout->addWidget(m_cb, 0, 2);
    layout->addWidget(label(QStringLiteral("Tabulation"), m_tab, g), 1, 1);
    layout->addWidget(m_tab, 1, 2);

    auto *menuType = new QGroupBox(QStringLiteral("Type de menu"), g);
    auto *ml = new QHBoxLayout(menuType);
    m_std = named(new QRadioButton(QStringLiteral("Standard"), menuType), QStringLiteral("std"));
    m_xp = named(new QRadioButton(QStringLiteral("XP"), menuType), QStringLiteral("xp"));
    ml->addWidget(m_std);
    ml->addWidget(m_xp);
    layout->addWidget(menuType, 3, 0, 1, 3);

    auto *tabType = new QGroupBox(QStringLiteral("Type d'onglet"), g);
    auto *tl = new QHBoxLayout(tabType);
    m_ongclass = named(new QRadioButton(QStringLiteral("Classique"), tabType), QStringLiteral("ongclass"));
    m_ongbout = named(new QRadioButton(QStringLiteral("Bouton"), tabType), QStringLiteral("ongbout"));
    m_ongboutpl = named(new QRadioButton(QStringLiteral("Bouton plat"), tabType), QStringLiteral("ongboutpl"));
    tl->addWidget(m_ongclass);
    tl->addWidget(m_ongbout);
    tl->addWidget(m_ongboutpl);
    layout->addWidget(tabType, 4, 0, 1, 3);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *apply = button(QStringLiteral("Bediteur"), QStringLiteral("Appliquer"), g);
    QPushButton *reset = button(QStringLiteral("Button5"), QStringLiteral("Rétablir"), g);
    buttons->addWidget(apply);
    buttons->addWidget(reset);
    layout->addLayout(buttons, 5, 0, 1, 3);
    connect(apply, &QPushButton::clicked, this, &OptionsDialog::applyEditor);
    connect(reset, &QPushButton::clicked, this, &OptionsDialog::resetEditorFields);
}

void OptionsDialog::resetEditorFields()
{
    // A default-constructed EditorValues holds the defaults. The fields change, but nothing is
    // written until Apply.
    const EditorValues v; // the defaults
    m_code->setChecked(v.colouring);
    m_cb->setEditText(v.fontSize);
    m_lineNumbersBox->setChecked(v.lineNumbers);
    m_editpe->setChecked(v.fullScreen);
    // Reset picks the XP menu and classic tabs directly, without reading them from EditorValues.
    m_xp->setChecked(true);
    m_tab->setEditText(v.tabWidth);
    m_ongclass->setChecked(true);
}

void OptionsDialog::applyEditor()
{
    EditorValues v;
    v.fontSize = m_cb->currentText();
    v.tabWidth = m_tab->currentText();
    v.colouring = m_code->isChecked();
    v.lineNumbers = m_lineNumbersBox->isChecked();
    v.fullScreen = m_editpe->isChecked();
    // xpMenu is true whenever Standard is not checked, including when neither radio button is
    // checked.
    v.xpMenu = !m_std->isChecked();
    // Tab types are 1 for classic, 2 for button and 3 for flat button. loadOptions maps them back
    // the same way and shows classic for any other stored value.
    v.tabType = m_ongbout->isChecked() ? 2 : m_ongboutpl->isChecked() ? 3 : 1;
    writeEditorValues(v);
}

// --- Navigateurs ------------------------------------------------------------------------

void OptionsDialog::buildBrowserPage()
{
    QGroupBox *g = addGroup(QStringLiteral("Gnavigateur"), QStringLiteral("Navigateurs"));
    m_groups.insert(QStringLiteral("Navigateurs"), g);
    auto *layout = new QGridLayout(g);
    QStringList browserNames = optionsData().browserNames;
    // Names are sorted without regard to case, so each combo lists them alphabetically.
    browserNames.sort(Qt::CaseInsensitive);
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        auto *path = named(new QLineEdit(g), QStringLiteral("nav") + n);
        auto *browse = named(new QToolButton(g), QStringLiteral("parcourir") + n);
        browse->setText(QStringLiteral("..."));
        browse->setToolTip(QStringLiteral("Choisir le programme du navigateur ") + n);
        browse->setAccessibleName(browse->toolTip());
        auto *name = named(new QComboBox(g), QStringLiteral("nomnav") + n);
        name->setEditable(true);
        name->setInsertPolicy(QComboBox::NoInsert);
        name->addItems(browserNames);
        // The combo starts empty instead of on the first name.
        name->setCurrentIndex(-1);
        name->setEditText(QString());
        // Each browser takes two rows: labels on row i*2 and fields on row i*2+1. Browser 2 uses
        // rows 2 and 3.
        layout->addWidget(label(QStringLiteral("Chemin du navigateur ") + n + QStringLiteral(" : "), path, g), i * 2, 0);
        layout->addWidget(label(QStringLiteral("Nom : "), name, g), i * 2, 2);
        name->setAccessibleName(QStringLiteral("Nom du navigateur ") + n);
        layout->addWidget(path, i * 2 + 1, 0);
        layout->addWidget(browse, i * 2 + 1, 1);
        layout->addWidget(name, i * 2 + 1, 2);
        m_navPaths << path;
        m_navNames << name;
        connect(browse, &QToolButton::clicked, this, [this, path] {
            QString chosen;
            // A chooser set from outside replaces the file dialog.
            if (m_chooseProgram) {
                chosen = m_chooseProgram();
            } else {
                // The dialog is made once and found again by object name on later clicks, so it
                // keeps its last folder.
                auto *dialog = findChild<QFileDialog *>(QStringLiteral("nav"));
                if (!dialog) {
                    dialog = new QFileDialog(this);
                    dialog->setObjectName(QStringLiteral("nav"));
                    dialog->setNameFilter(QStringLiteral("Application (*)"));
                    dialog->setFileMode(QFileDialog::ExistingFile);
                }
                if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
                    chosen = dialog->selectedFiles().first();
            }
            // A chosen path is made absolute before it is shown.
            if (!chosen.isEmpty())
                path->setText(QFileInfo(chosen).absoluteFilePath());
        });
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *apply = button(QStringLiteral("Bnavigateur"), QStringLiteral("Appliquer"), g);
    QPushButton *reset = button(QStringLiteral("Button4"), QStringLiteral("Rétablir"), g);
    buttons->addWidget(apply);
    buttons->addWidget(reset);
    layout->addLayout(buttons, 6, 0, 1, 3);
    connect(apply, &QPushButton::clicked, this, &OptionsDialog::applyBrowsers);
    connect(reset, &QPushButton::clicked, this, [this] {
        for (QLineEdit *e : std::as_const(m_navPaths))
            e->clear();
        for (QComboBox *c : std::as_const(m_navNames))
            c->setEditText(QString());
    });
}

void OptionsDialog::applyBrowsers()
{
    QStringList paths;
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        paths << m_navPaths[i]->text();
        names << m_navNames[i]->currentText();
    }
    // Each warning is shown in turn and moves the focus to the field concerned. w.browser counts
    // from 1. The values are written even after warnings.
    for (const BrowserWarning &w : browserWarnings(paths, names)) {
        m_prompter->information(w.text, w.title);
        if (w.nameMissing)
            m_navNames[w.browser - 1]->setFocus();
        else
            m_navPaths[w.browser - 1]->setFocus();
    }
    writeBrowsers(paths, names);
}

// --- Onglets ----------------------------------------------------------------------------

void OptionsDialog::buildTabsPage()
{
    QGroupBox *g = addGroup(QStringLiteral("Gonglets"), QStringLiteral("Onglets"));
    m_groups.insert(QStringLiteral("Onglets"), g);
    auto *layout = new QGridLayout(g);
    m_tabOrderList = named(new QListWidget(g), QStringLiteral("onglet"));
    layout->addWidget(label(QStringLiteral("Liste des onglets : "), m_tabOrderList, g), 0, 0);
    layout->addWidget(m_tabOrderList, 1, 0, 3, 1);
    auto *up = named(new QToolButton(g), QStringLiteral("haut"));
    up->setArrowType(Qt::UpArrow);
    up->setToolTip(QStringLiteral("Monter l'onglet"));
    up->setAccessibleName(up->toolTip());
    auto *down = named(new QToolButton(g), QStringLiteral("bas"));
    down->setArrowType(Qt::DownArrow);
    down->setToolTip(QStringLiteral("Descendre l'onglet"));
    down->setAccessibleName(down->toolTip());
    for (QToolButton *b : {up, down})
        b->setFocusPolicy(Qt::NoFocus); // the list keeps the focus
    layout->addWidget(up, 1, 1);
    layout->addWidget(down, 2, 1);
    connect(up, &QToolButton::clicked, this, [this] { moveTab(-1); });
    connect(down, &QToolButton::clicked, this, [this] { moveTab(1); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *apply = button(QStringLiteral("Button1"), QStringLiteral("Appliquer"), g);
    QPushButton *reset = button(QStringLiteral("Button2"), QStringLiteral("Rétablir"), g);
    buttons->addWidget(apply);
    buttons->addWidget(reset);
    layout->addLayout(buttons, 4, 0, 1, 2);
    connect(apply, &QPushButton::clicked, this, [this] {
        QStringList rows;
        for (int i = 0; i < m_tabOrderList->count(); ++i)
            rows << m_tabOrderList->item(i)->text();
        // A failed write is reported, but m_applyTabOrder still runs when it is set.
        if (!writeTabOrder(rows))
            m_prompter->warning(QStringLiteral("L'ordre des onglets n'a pas pu être enregistré."));
        if (m_applyTabOrder)
            m_applyTabOrder();
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        m_tabOrderList->clear();
        // Reset only refills the list. Apply must follow for the order to be stored.
        m_tabOrderList->addItems(optionsData().defaultTabs);
    });
}

void OptionsDialog::moveTab(int delta)
{
    QStringList rows;
    for (int i = 0; i < m_tabOrderList->count(); ++i)
        rows << m_tabOrderList->item(i)->text();
    // -1 means no row is chosen.
    const int row = m_tabOrderList->currentItem() && m_tabOrderList->currentItem()->isSelected() ? m_tabOrderList->currentRow() : -1;
    // rows is reordered in place, and a negative result leaves the list as it was.
    const int to = moveRowWrapping(rows, row, delta);
    if (to < 0)
        return;
    // The list is rebuilt from rows and the moved row is made current, so the next click moves the
    // same tab.
    m_tabOrderList->clear();
    m_tabOrderList->addItems(rows);
    m_tabOrderList->setCurrentRow(to);
    m_tabOrderList->setFocus();
}

// --- Associations ------------------------------------------------------------------------

void OptionsDialog::buildAssociationPage()
{
    QGroupBox *g = addGroup(QStringLiteral("Gassociation"), QStringLiteral("Associations"));
    m_groups.insert(QStringLiteral("Associations"), g);
    auto *layout = new QGridLayout(g);
    layout->addWidget(new QLabel(QStringLiteral("Cliquez sur le type de fichier que vous voulez associer à Tavrel"), g),
                      0, 0, 1, 4);
    int i = 0;
    for (const Association &a : optionsData().associations) {
        auto *box = named(new QCheckBox(a.caption, g), a.box);
        // Boxes go four to a row, so the fifth box lands on row 2, column 0.
        layout->addWidget(box, 1 + i / 4, i % 4);
        m_associationBoxes << box;
        ++i;
    }
    QPushButton *apply = button(QStringLiteral("Button3"), QStringLiteral("Appliquer"), g);
    // Apply goes in column 3 of the row after the boxes. With 8 boxes, i is 8 and Apply lands on
    // row 4.
    layout->addWidget(apply, 2 + i / 4, 3);
    connect(apply, &QPushButton::clicked, this, &OptionsDialog::applyAssociations);
}

void OptionsDialog::readAssociations()
{
    // Box i belongs to table row i, since buildAssociationPage added the boxes in the same order.
    const QList<Association> &table = optionsData().associations;
    for (int i = 0; i < table.size(); ++i)
        if (isAssociated(table.at(i)))
            m_associationBoxes[i]->setChecked(true);
}

void OptionsDialog::applyAssociations()
{
    QSet<QString> checked;
    // The object names are the table's box names, and they identify the checked associations.
    for (QCheckBox *b : std::as_const(m_associationBoxes))
        if (b->isChecked())
            checked.insert(b->objectName());
    if (!options::applyAssociations(checked))
        m_prompter->warning(QStringLiteral("Les associations de fichiers n'ont pas pu être toutes enregistrées."));
}

// --- Modèles ---------------------------------------------------------------------------

void OptionsDialog::buildModelPage()
{
    QGroupBox *g = addGroup(QStringLiteral("Gmodele"), QStringLiteral("Modèles"));
    m_groups.insert(QStringLiteral("Modèles"), g);
    auto *layout = new QVBoxLayout(g);
    auto *top = new QHBoxLayout;
    m_mtype = named(new QComboBox(g), QStringLiteral("mtype"));
    for (const ModelKind &k : optionsData().models)
        m_mtype->addItem(k.item);
    // Starting with no index lets the first setCurrentIndex in loadOptions raise
    // currentIndexChanged.
    m_mtype->setCurrentIndex(-1);
    top->addWidget(label(QStringLiteral("Modifier le modèle :"), m_mtype, g));
    top->addWidget(m_mtype);
    top->addStretch();
    layout->addLayout(top);
    m_model = named(new QPlainTextEdit(g), QStringLiteral("model"), QStringLiteral("Texte du modèle"));
    m_model->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab inserts a tab character in the model text instead of moving the focus.
    m_model->setTabChangesFocus(false);
    m_model->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_model->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_model, 1);
    auto *buttons = new QHBoxLayout;
    // Each tool button uses its text as accessible name, label and tooltip.
    const auto tool = [g, buttons](const QString &name, const QString &text) {
        auto *b = named(new QToolButton(g), name, text);
        b->setText(text);
        b->setToolTip(text);
        buttons->addWidget(b);
        return b;
    };
    QToolButton *save = tool(QStringLiteral("SpeedButton1"), QStringLiteral("Enregistrer les modifications"));
    QToolButton *byDefault = tool(QStringLiteral("SpeedButton2"), QStringLiteral("Défaut"));
    QToolButton *import = tool(QStringLiteral("SpeedButton3"), QStringLiteral("Importer un fichier comme modèle"));
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_mtype, &QComboBox::currentIndexChanged, this, &OptionsDialog::modelChosen);
    connect(save, &QToolButton::clicked, this, &OptionsDialog::saveModel);
    // Défaut replaces the shown text with the built-in model. Nothing is saved until the save
    // button is used.
    connect(byDefault, &QToolButton::clicked, this, [this] {
        const int i = m_mtype->currentIndex();
        if (i >= 0)
            m_model->setPlainText(builtInModelText(optionsData().models.at(i)));
    });
    connect(import, &QToolButton::clicked, this, &OptionsDialog::importModel);
}

void OptionsDialog::modelChosen()
{
    const int i = m_mtype->currentIndex();
    if (i < 0)
        return;
    QString error;
    // The text is shown even when an error is also reported.
    m_model->setPlainText(readModel(optionsData().models.at(i), &error));
    if (!error.isEmpty())
        m_prompter->warning(error);
}

void OptionsDialog::saveModel()
{
    const int i = m_mtype->currentIndex();
    if (i < 0)
        return;
    QString error;
    if (!options::saveModel(optionsData().models.at(i), m_model->toPlainText(), &error))
        m_prompter->warning(error.isEmpty() ? QStringLiteral("Le modèle n'a pas pu être enregistré.") : error);
}

void OptionsDialog::importModel()
{
    QString path;
    if (m_chooseModel) {
        path = m_chooseModel();
    } else {
        QWidget *top = parentWidget() ? parentWidget()->window() : nullptr;
        // Uses the main window's open dialog named "op", found from the parent's top-level window.
        auto *op = top ? top->findChild<QFileDialog *>(QStringLiteral("op")) : nullptr;
        if (op) {
            // The window's open dialog takes several files; one is enough here.
            const QFileDialog::FileMode mode = op->fileMode();
            op->setFileMode(QFileDialog::ExistingFile);
            if (op->exec() == QDialog::Accepted && !op->selectedFiles().isEmpty())
                path = op->selectedFiles().first();
            // The mode is restored after exec, so the main window's dialog keeps its own mode.
            op->setFileMode(mode);
        } else {
            path = QFileDialog::getOpenFileName(this, QStringLiteral("Ouvrir"));
        }
    }
    if (path.isEmpty())
        return;
    const LoadResult r = loadTextFile(path);
    if (r.status != LoadResult::Ok) {
        m_prompter->warning(r.error);
        return;
    }
    // loadTextFile supplies the file content as UTF-8 bytes.
    m_model->setPlainText(QString::fromUtf8(r.utf8));
}

// --- Client FTP ---------------------------------------------------------------------------

void OptionsDialog::buildFtpPage()
{
    // The caption ends with a colon and the tree text does not, so the m_groups key is given on
    // its own.
    QGroupBox *g = addGroup(QStringLiteral("Gftp"), QStringLiteral("Client FTP :"));
    m_groups.insert(QStringLiteral("Client FTP"), g);
    auto *layout = new QFormLayout(g);
    m_nameField = named(new QComboBox(g), QStringLiteral("Nom"));
    m_nameField->setEditable(true);
    m_nameField->setInsertPolicy(QComboBox::NoInsert);
    m_addressField = named(new QLineEdit(g), QStringLiteral("Adresse"));
    // The port field starts at 21.
    m_port = named(new QLineEdit(QStringLiteral("21"), g), QStringLiteral("port"));
    m_loginEdit = named(new QLineEdit(g), QStringLiteral("Identifiant"));
    m_mdp = named(new QLineEdit(g), QStringLiteral("Mdp"));
    m_mdp->setEchoMode(QLineEdit::Password);
    // The password is limited to 100 characters.
    m_mdp->setMaxLength(100);
    layout->addRow(label(QStringLiteral("Nom du site :"), m_nameField, g), m_nameField);
    layout->addRow(label(QStringLiteral("Adresse : "), m_addressField, g), m_addressField);
    // The address prefix chooses the protocol; say so where it is typed.
    m_addressField->setPlaceholderText(QStringLiteral("ftp.exemple.fr, ftps://ftp.exemple.fr ou sftp://exemple.fr"));
    auto *helpPageAddress = named(new QLabel(QStringLiteral("Sans préfixe : FTP. « ftps://hote » : FTP chiffré (TLS). "
                                                        "« sftp://hote » : SFTP (SSH, port 22 par défaut). Un certificat "
                                                        "ou une clé d'hôte inconnus sont montrés avec leur empreinte "
                                                        "à la connexion, pour être acceptés pour ce site."),
                                         g),
                              QStringLiteral("adresseAide"));
    helpPageAddress->setWordWrap(true);
    helpPageAddress->setAccessibleName(helpPageAddress->text());
    layout->addRow(QString(), helpPageAddress);
    layout->addRow(label(QStringLiteral("Port : "), m_port, g), m_port);
    layout->addRow(label(QStringLiteral("Identifiant : "), m_loginEdit, g), m_loginEdit);
    layout->addRow(label(QStringLiteral("Mot de passe : "), m_mdp, g), m_mdp);
    m_useProxy = named(new QCheckBox(QStringLiteral("Utiliser un serveur proxy :"), g), QStringLiteral("UseProxy"));
    layout->addRow(m_useProxy);
    m_groupProxy = named(new QGroupBox(QStringLiteral("Proxy : "), g), QStringLiteral("GroupProxy"));
    auto *proxy = new QFormLayout(m_groupProxy);
    m_aproxy = named(new QLineEdit(m_groupProxy), QStringLiteral("AProxy"));
    m_pproxy = named(new QLineEdit(QStringLiteral("0"), m_groupProxy), QStringLiteral("PProxy"));
    proxy->addRow(label(QStringLiteral("Adresse du proxy : "), m_aproxy, m_groupProxy), m_aproxy);
    proxy->addRow(label(QStringLiteral("Port du proxy : "), m_pproxy, m_groupProxy), m_pproxy);
    layout->addRow(m_groupProxy);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *remove = button(QStringLiteral("SupprimerSection"), QStringLiteral("Supprimer le site"), g);
    QPushButton *apply = button(QStringLiteral("Button10"), QStringLiteral("Appliquer"), g);
    buttons->addWidget(remove);
    buttons->addWidget(apply);
    layout->addRow(buttons);

    // Every edit of the site name, whether typed or chosen, fills the fields from ftpFieldsFor for
    // that name.
    connect(m_nameField, &QComboBox::editTextChanged, this, &OptionsDialog::loadFtpSite);
    connect(m_useProxy, &QCheckBox::toggled, this, &OptionsDialog::setProxyEnabled);
    connect(apply, &QPushButton::clicked, this, &OptionsDialog::applyFtp);
    connect(remove, &QPushButton::clicked, this, &OptionsDialog::deleteFtpSite);
    // The proxy fields start disabled to match the unchecked box, since toggled is not raised at
    // construction.
    setProxyEnabled(false);
}

void OptionsDialog::loadFtpSite(const QString &name)
{
    // An empty name leaves the fields as they are.
    if (name.isEmpty())
        return;
    const FtpFields f = ftpFieldsFor(name);
    m_addressField->setText(f.host);
    m_port->setText(f.port);
    m_loginEdit->setText(f.user);
    m_mdp->setText(f.password);
    // Setting the box here raises toggled when its state changes, and that enables or disables the
    // proxy fields.
    m_useProxy->setChecked(f.proxy);
    m_aproxy->setText(f.proxyHost);
    m_pproxy->setText(f.proxyPort);
}

void OptionsDialog::fillFtpSites()
{
    // The typed text is kept across the refill. The blocker stops editTextChanged from loading a
    // site in the meantime.
    const QString text = m_nameField->currentText();
    const QSignalBlocker block(m_nameField);
    m_nameField->clear();
    m_nameField->addItems(ftpSiteNames());
    m_nameField->setCurrentIndex(-1);
    m_nameField->setEditText(text);
}

void OptionsDialog::setProxyEnabled(bool on)
{
    m_groupProxy->setEnabled(on);
    paintField(m_aproxy, on);
    paintField(m_pproxy, on);
}

void OptionsDialog::applyFtp()
{
    FtpFields f;
    f.name = m_nameField->currentText();
    f.host = m_addressField->text();
    f.port = m_port->text();
    f.user = m_loginEdit->text();
    f.password = m_mdp->text();
    f.proxy = m_useProxy->isChecked();
    f.proxyHost = m_aproxy->text();
    // An empty proxy port is stored as "0" and shown that way.
    if (m_pproxy->text().isEmpty())
        m_pproxy->setText(QStringLiteral("0"));
    f.proxyPort = m_pproxy->text();
    // A refusal stops here, before the site list is refilled.
    if (const std::optional<QString> refusal = applyFtpFields(f)) {
        m_prompter->information(*refusal, QStringLiteral("Client FTP"));
        return;
    }
    fillFtpSites();
}

void OptionsDialog::deleteFtpSite()
{
    const QString name = m_nameField->currentText();
    if (name.isEmpty())
        return;
    if (m_prompter->question(QStringLiteral("Etes vous sûr de vouloir supprimer ce site ?"), Prompter::YesNo,
                             QStringLiteral("Suppresion"))
        != Prompter::Yes)
        return;
    QString error;
    if (!options::deleteFtpSite(name, &error)) {
        m_prompter->warning(error.isEmpty() ? QStringLiteral("Le site n'a pas pu être supprimé.") : error);
        return;
    }
    {
        // The name is cleared with signals blocked, so no site is loaded while the fields are
        // reset.
        const QSignalBlocker block(m_nameField);
        m_nameField->setEditText(QString());
    }
    m_addressField->clear();
    // The fields return to a new site's values, with port 21.
    m_port->setText(QStringLiteral("21"));
    m_loginEdit->clear();
    m_mdp->clear();
    m_useProxy->setChecked(false);
    m_aproxy->clear();
    m_pproxy->clear();
    // loadOptions then reloads every page, including the site names.
    loadOptions();
}

// --- Serveur ------------------------------------------------------------------------------

void OptionsDialog::buildServerPage()
{
    QGroupBox *g = addGroup(QStringLiteral("Gserveur"), QStringLiteral("Serveur"));
    m_groups.insert(QStringLiteral("Serveur"), g);
    auto *layout = new QGridLayout(g);
    auto *intro = new QLabel(QStringLiteral("Si vous souhaitez avoir un apercu de vos scripts avec  un serveur local "
                                            "verifiez que le serveur est en cours d'exécution"),
                             g);
    intro->setWordWrap(true);
    layout->addWidget(intro, 0, 0, 1, 2);
    m_useServer = named(new QCheckBox(QStringLiteral("Utiliser un serveur local pour exécuter les scripts"), g),
                       QStringLiteral("v_serveur"));
    layout->addWidget(m_useServer, 1, 0, 1, 2);
    m_serverFolder = named(new QLineEdit(g), QStringLiteral("c_serveur"));
    auto *folder = named(new QToolButton(g), QStringLiteral("SpeedButton4"));
    folder->setText(QStringLiteral("..."));
    folder->setToolTip(QStringLiteral("Choisir le dossier d'enregistrement des fichiers"));
    folder->setAccessibleName(folder->toolTip());
    m_folderButton = folder;
    layout->addWidget(label(QStringLiteral("Chemin d'enregistrement des fichiers :"), m_serverFolder, g), 2, 0, 1, 2);
    layout->addWidget(m_serverFolder, 3, 0);
    layout->addWidget(folder, 3, 1);
    m_serverAddress = named(new QLineEdit(g), QStringLiteral("a_serveur"));
    layout->addWidget(label(QStringLiteral("Adresse d'exécution des scripts : ( ex : http://127.0.0.1/repertoire )"),
                            m_serverAddress, g),
                      4, 0, 1, 2);
    layout->addWidget(m_serverAddress, 5, 0);
    m_serverType = named(new QComboBox(g), QStringLiteral("t_serveur"));
    m_serverType->addItems(optionsData().serverTypes);
    layout->addWidget(label(QStringLiteral("Type de fichiers :"), m_serverType, g), 6, 0, 1, 2);
    layout->addWidget(m_serverType, 7, 0);
    m_serverStopCommand = named(new QLineEdit(g), QStringLiteral("arret_serveur"));
    layout->addWidget(label(QStringLiteral("Commande d'arrêt du serveur (facultative) :"), m_serverStopCommand, g), 8, 0, 1, 2);
    layout->addWidget(m_serverStopCommand, 9, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *apply = button(QStringLiteral("Button8"), QStringLiteral("Appliquer"), g);
    QPushButton *reset = button(QStringLiteral("Button9"), QStringLiteral("Rétablir"), g);
    buttons->addWidget(apply);
    buttons->addWidget(reset);
    layout->addLayout(buttons, 10, 0, 1, 2);

    connect(m_useServer, &QCheckBox::toggled, this, &OptionsDialog::setServerEnabled);
    connect(folder, &QToolButton::clicked, this, [this] {
        // A folder chooser set from outside replaces the directory dialog, which otherwise opens
        // at the current folder.
        const QString chosen = m_chooseFolder ? m_chooseFolder()
                                              : QFileDialog::getExistingDirectory(this, QStringLiteral("Emplacement du projet"),
                                                                                  m_serverFolder->text());
        if (!chosen.isEmpty())
            m_serverFolder->setText(chosen);
    });
    connect(apply, &QPushButton::clicked, this, &OptionsDialog::applyServer);
    // Reset reads the stored server values again rather than built-in defaults.
    connect(reset, &QPushButton::clicked, this, &OptionsDialog::loadServer);
    // The fields start disabled to match the unchecked box.
    setServerEnabled(false);
}

void OptionsDialog::loadServer()
{
    const ServerValues v = readServerValues();
    m_useServer->setChecked(v.use);
    m_serverFolder->setText(v.folder);
    m_serverAddress->setText(v.address);
    // A stored type that is not in the combo gives index -1, which is an empty choice.
    m_serverType->setCurrentIndex(m_serverType->findText(v.type));
    m_serverStopCommand->setText(v.stopCommand);
    setServerEnabled(v.use);
}

void OptionsDialog::setServerEnabled(bool on)
{
    // The casts give the initializer list a single element type.
    for (QWidget *w : {static_cast<QWidget *>(m_serverFolder), static_cast<QWidget *>(m_serverAddress),
                       static_cast<QWidget *>(m_serverType), static_cast<QWidget *>(m_serverStopCommand)})
        paintField(w, on);
    // The folder button is only enabled or disabled, not painted like the fields.
    m_folderButton->setEnabled(on);
}

void OptionsDialog::applyServer()
{
    ServerValues v;
    v.use = m_useServer->isChecked();
    v.folder = m_serverFolder->text();
    v.address = m_serverAddress->text();
    v.type = m_serverType->currentText();
    v.stopCommand = m_serverStopCommand->text();
    writeServerValues(v);
}

// --- Aperçu ------------------------------------------------------------------------------

void OptionsDialog::buildPreviewPage()
{
    QGroupBox *g = addGroup(QStringLiteral("Gapercu"), QStringLiteral("Aperçu"));
    m_groups.insert(QStringLiteral("Aperçu"), g);
    auto *layout = new QGridLayout(g);
    m_php = named(new QLineEdit(g), QStringLiteral("EditExecutablePhp"), QStringLiteral("Programme php"));
    // The placeholder shows the fallback program, which the note below says an empty field uses.
    m_php->setPlaceholderText(QString::fromUtf8(setting::phpExecutable.fallback));
    QPushButton *browse = button(QStringLiteral("ParcourirPhp"), QStringLiteral("Parcourir..."), g);
    browse->setAutoDefault(false);
    browse->setAccessibleName(QStringLiteral("Choisir le programme php"));
    browse->setToolTip(browse->accessibleName());
    layout->addWidget(label(QStringLiteral("Programme php pour l'aperçu des pages PHP sans serveur :"), m_php, g), 0, 0,
                      1, 2);
    layout->addWidget(m_php, 1, 0);
    layout->addWidget(browse, 1, 1);
    auto *note = new QLabel(QStringLiteral("Un nom de programme du PATH ou un chemin complet. "
                                           "Un champ vide reprend « php »."),
                            g);
    note->setWordWrap(true);
    layout->addWidget(note, 2, 0, 1, 2);

    m_orientation = named(new QComboBox(g), QStringLiteral("ComboOrientationApercu"));
    // The item data is the stored keyword, and applyPreview reads the data rather than the
    // caption.
    m_orientation->addItem(QStringLiteral("Horizontale (côte à côte)"), QStringLiteral("horizontale"));
    m_orientation->addItem(QStringLiteral("Verticale (l'un au-dessus de l'autre)"), QStringLiteral("verticale"));
    layout->addWidget(label(QStringLiteral("Aperçu à côté de l'éditeur :"), m_orientation, g), 3, 0, 1, 2);
    layout->addWidget(m_orientation, 4, 0);

    m_delay = named(new QSpinBox(g), QStringLiteral("SpinDelaiApercu"));
    // The range comes from the live preview's limits, with steps of 50 ms.
    m_delay->setRange(live::kMinRefreshDelay, live::kMaxRefreshDelay);
    m_delay->setSingleStep(50);
    m_delay->setSuffix(QStringLiteral(" ms"));
    layout->addWidget(label(QStringLiteral("Délai avant la mise à jour de l'aperçu :"), m_delay, g), 5, 0, 1, 2);
    layout->addWidget(m_delay, 6, 0);
    layout->setRowStretch(7, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *apply = button(QStringLiteral("Bapercu"), QStringLiteral("Appliquer"), g);
    QPushButton *reset = button(QStringLiteral("RetablirApercu"), QStringLiteral("Rétablir"), g);
    buttons->addWidget(apply);
    buttons->addWidget(reset);
    layout->addLayout(buttons, 8, 0, 1, 2);

    connect(browse, &QPushButton::clicked, this, [this] {
        // Without an outside chooser, the file dialog opens in /usr/bin.
        const QString chosen = m_choosePhp ? m_choosePhp()
                                           : QFileDialog::getOpenFileName(this, QStringLiteral("Programme php"),
                                                                          QStringLiteral("/usr/bin"));
        // The chosen path is shown with native separators.
        if (!chosen.isEmpty())
            m_php->setText(QDir::toNativeSeparators(chosen));
    });
    connect(apply, &QPushButton::clicked, this, &OptionsDialog::applyPreview);
    connect(reset, &QPushButton::clicked, this, [this] { showPreviewValues(builtInPreviewValues()); });
}

void OptionsDialog::showPreviewValues(const PreviewValues &values)
{
    m_php->setText(values.phpProgram);
    // Any orientation other than vertical shows the horizontal item.
    m_orientation->setCurrentIndex(values.orientation == Qt::Vertical ? 1 : 0);
    m_delay->setValue(values.delay);
}

void OptionsDialog::applyPreview()
{
    PreviewValues v;
    v.phpProgram = m_php->text();
    v.orientation = m_orientation->currentData().toString() == QLatin1String("verticale") ? Qt::Vertical : Qt::Horizontal;
    v.delay = m_delay->value();
    // A refusal is shown, the focus moves to the PHP field, and the fields keep what was typed.
    if (const std::optional<QString> refusal = writePreviewValues(v)) {
        m_prompter->information(*refusal, QStringLiteral("Aperçu"));
        m_php->setFocus();
        return;
    }
    // After a write, the fields show what was stored, which may differ from what was typed.
    showPreviewValues(readPreviewValues());
}

// --- Édition, Récupération ------------------------------------------------------------------

// A page of check boxes, one flag each: "Appliquer" writes them, "Rétablir"
// shows the built-in values without writing.
void OptionsDialog::addFlagPage(const QString &node, const QString &groupName, const QList<FlagRow> &rows,
                                const QString &applyName, const QString &resetName)
{
    QGroupBox *g = addGroup(groupName, node);
    m_groups.insert(node, g);
    auto *layout = new QVBoxLayout(g);
    // Both lambdas capture page by value, so each page's buttons act only on that page's boxes.
    // m_flags collects every page for loadFlags.
    QList<FlagBox> page;
    for (const FlagRow &row : rows) {
        // The caption doubles as the accessible name.
        auto *box = named(new QCheckBox(row.caption, g), row.box, row.caption);
        layout->addWidget(box);
        page << FlagBox{box, row.setting};
    }
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *apply = button(applyName, QStringLiteral("Appliquer"), g);
    QPushButton *reset = button(resetName, QStringLiteral("Rétablir"), g);
    buttons->addWidget(apply);
    buttons->addWidget(reset);
    layout->addLayout(buttons);
    m_flags << page;
    connect(apply, &QPushButton::clicked, this, [page] {
        for (const FlagBox &f : page)
            Settings::writeFlag(*f.setting, f.box->isChecked());
    });
    connect(reset, &QPushButton::clicked, this, [page] {
        for (const FlagBox &f : page)
            f.box->setChecked(flagFallback(*f.setting));
    });
}

void OptionsDialog::buildEditingPage()
{
    // Each row gives the object name, the caption and the setting.
    addFlagPage(QStringLiteral("Édition"), QStringLiteral("Gedition"),
                {{QStringLiteral("CheckCompletion"), QStringLiteral("Proposer les balises et les attributs pendant la frappe"),
                  &setting::completion},
                 {QStringLiteral("CheckFermetureBalises"), QStringLiteral("Fermer automatiquement les balises après « > »"),
                  &setting::closeTags},
                 {QStringLiteral("CheckPliage"), QStringLiteral("Afficher la marge de pliage du code"), &setting::folding},
                 {QStringLiteral("CheckAbreviationsTab"),
                  QStringLiteral("Développer les abréviations avec la touche Tab"), &setting::abbreviationsOnTab},
                 {QStringLiteral("CheckValidationEnregistrement"),
                  QStringLiteral("Valider la page avec Tidy à chaque enregistrement"), &setting::validateOnSave}},
                QStringLiteral("Bedition"), QStringLiteral("RetablirEdition"));
}

void OptionsDialog::buildRecoveryPage()
{
    addFlagPage(QStringLiteral("Récupération"), QStringLiteral("Grecuperation"),
                {{QStringLiteral("CheckRecuperation"),
                  QStringLiteral("Garder une copie de récupération des documents modifiés"), &setting::recovery},
                 {QStringLiteral("CheckSurveillerFichiers"),
                  QStringLiteral("Signaler les fichiers modifiés ou supprimés par un autre programme"),
                  &setting::watchFiles},
                 {QStringLiteral("CheckRestaurerSession"),
                  QStringLiteral("Rouvrir au démarrage les documents de la dernière session"), &setting::restoreSession}},
                QStringLiteral("Brecuperation"), QStringLiteral("RetablirRecuperation"));
}

void OptionsDialog::loadFlags()
{
    // Every box on both flag pages shows its stored flag.
    for (const FlagBox &f : std::as_const(m_flags))
        f.box->setChecked(Settings::flag(*f.setting));
}

// --- Adresses ------------------------------------------------------------------------------

void OptionsDialog::buildAddressPage()
{
    QGroupBox *g = addGroup(QStringLiteral("Gadresses"), QStringLiteral("Adresses"));
    m_groups.insert(QStringLiteral("Adresses"), g);
    auto *layout = new QVBoxLayout(g);
    // Each row gives the field's object name, its UTF-8 caption and its setting.
    const struct
    {
        const char *field;
        const char *caption;
        const Setting *setting;
    } rows[] = {
        {"EditAdressePhp", "Adresse du manuel PHP", &setting::phpManualAddress},
        {"EditAdresseVersion", "Adresse du fichier de version (mise à jour)", &setting::versionAddress},
        {"EditAdresseInstallateur", "Adresse de la page de téléchargement", &setting::installerAddress},
    };
    for (const auto &row : rows) {
        const QString caption = QString::fromUtf8(row.caption);
        auto *field = named(new QLineEdit(g), QString::fromLatin1(row.field));
        layout->addWidget(label(caption + QStringLiteral(" :"), field, g));
        layout->addWidget(field);
        // The caption is kept so that it is passed to writeAddresses with the field's text.
        m_addresses << AddressBox{field, row.setting, caption};
    }
    auto *note = new QLabel(QStringLiteral("Un champ vide reprend l'adresse d'origine."), g);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *apply = button(QStringLiteral("Badresses"), QStringLiteral("Appliquer"), g);
    QPushButton *reset = button(QStringLiteral("RetablirAdresses"), QStringLiteral("Rétablir"), g);
    buttons->addWidget(apply);
    buttons->addWidget(reset);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &OptionsDialog::applyAddresses);
    // Reset shows the fallback addresses without writing them.
    connect(reset, &QPushButton::clicked, this, [this] {
        for (const AddressBox &a : std::as_const(m_addresses))
            a.field->setText(QString::fromUtf8(a.setting->fallback));
    });
}

void OptionsDialog::applyAddresses()
{
    QList<AddressField> fields;
    for (const AddressBox &a : std::as_const(m_addresses))
        fields << AddressField{a.setting, a.caption, a.field->text()};
    // On a refusal the fields keep what was typed. After a write they show the stored addresses
    // through addressShown.
    if (const std::optional<QString> refusal = writeAddresses(fields)) {
        m_prompter->information(*refusal, QStringLiteral("Adresses"));
        return;
    }
    for (const AddressBox &a : std::as_const(m_addresses))
        a.field->setText(addressShown(*a.setting));
}

// --- Couleurs ------------------------------------------------------------------------------

void OptionsDialog::buildColourPage()
{
    // The title changes to the chosen language in showColourLanguage.
    m_coloursGroup = addGroup(QStringLiteral("Gcouleurs"), QStringLiteral("Couleur : (Asp)"));
    // Registering the group under "Couleurs" hides and shows it with the others, and nodeChosen
    // picks it through m_coloursGroup for child nodes.
    m_groups.insert(kColoursKey, m_coloursGroup);
    auto *layout = new QGridLayout(m_coloursGroup);
    m_elements = named(new QListWidget(m_coloursGroup), QStringLiteral("element"), QStringLiteral("Eléments"));
    m_grid = named(new ColourGrid(m_coloursGroup), QStringLiteral("couleur"));
    m_boldBox = named(new QCheckBox(QStringLiteral("Gras"), m_coloursGroup), QStringLiteral("Agras"));
    m_italicBox = named(new QCheckBox(QStringLiteral("Italique"), m_coloursGroup), QStringLiteral("Aitalique"));
    m_underlineBox = named(new QCheckBox(QStringLiteral("Souligné"), m_coloursGroup), QStringLiteral("Asouligne"));
    m_sample = named(new QsciScintilla(m_coloursGroup), QStringLiteral("se"), QStringLiteral("Exemple"));
    m_elements->setMaximumWidth(180);
    // The sample is read-only. showColourLanguage lifts that only while it sets the text.
    m_sample->setReadOnly(true);
    // This font is set before any lexer, and the lexer's styles take over once it is set.
    m_sample->setFont(QFont(Highlighters::kFontFamily, Highlighters::kDefaultFontSize));
    layout->addWidget(m_elements, 0, 0, 4, 1);
    layout->addWidget(m_grid, 0, 1, 1, 3);
    layout->addWidget(m_boldBox, 1, 1);
    layout->addWidget(m_italicBox, 1, 2);
    layout->addWidget(m_underlineBox, 1, 3);
    layout->addWidget(m_sample, 2, 1, 2, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *validate = button(QStringLiteral("Button6"), QStringLiteral("Valider"), m_coloursGroup);
    QPushButton *reset = button(QStringLiteral("Button7"), QStringLiteral("Rétablir"), m_coloursGroup);
    buttons->addWidget(validate);
    buttons->addWidget(reset);
    layout->addLayout(buttons, 4, 0, 1, 4);

    for (const ColourLanguage &l : colourLanguages()) {
        // Each language gets two lexers parented to the dialog. A language with no scheme stores
        // null for both.
        m_working.insert(l.name, createEditorLexer(l, true, this));
        m_default.insert(l.name, createEditorLexer(l, false, this));
    }

    connect(m_grid, &ColourGrid::choiceChanged, this, &OptionsDialog::gridChanged);
    // clicked fires on a user click and not on setChecked, so the resets in nodeChosen edit no
    // style.
    connect(m_boldBox, &QCheckBox::clicked, this, [this](bool on) { styleBoxClicked(FontBold, on); });
    connect(m_italicBox, &QCheckBox::clicked, this, [this](bool on) { styleBoxClicked(FontItalic, on); });
    connect(m_underlineBox, &QCheckBox::clicked, this, [this](bool on) { styleBoxClicked(FontUnderline, on); });
    connect(validate, &QPushButton::clicked, this, &OptionsDialog::validateColours);
    connect(reset, &QPushButton::clicked, this, &OptionsDialog::restoreColours);
}

void OptionsDialog::showColourLanguage(const QString &language)
{
    const ColourLanguage *l = colourLanguage(language);
    if (!l)
        return;
    m_coloursGroup->setTitle(QStringLiteral("Couleur : (") + language + QLatin1Char(')'));
    m_language = language;
    m_elements->clear();
    for (const auto &[shown, attribute] : l->elements) {
        auto *item = new QListWidgetItem(shown, m_elements);
        // The attribute name is stored under UserRole, and gridChanged and styleBoxClicked read it
        // back from the current item.
        item->setData(Qt::UserRole, attribute);
    }
    // Scintilla ignores text changes while read-only, hence the brief switch.
    m_sample->setReadOnly(false);
    m_sample->setText(l->sample.join(QLatin1Char('\n')));
    m_sample->setReadOnly(true);
    refreshSample();
}

void OptionsDialog::refreshSample()
{
    // Setting the lexer again sends every style to the editor.
    m_sample->setLexer(m_working.value(m_language));
    // recolor restyles the whole text with the lexer's current styles.
    m_sample->recolor();
}

void OptionsDialog::gridChanged()
{
    QListWidgetItem *item = m_elements->currentItem();
    const ColourScheme *scheme = colourSchemeForLanguage(m_language);
    // Nothing changes without a selected element and a scheme for the language.
    if (!item || !item->isSelected() || !scheme)
        return;
    // Both grid colours go to the element at once, so a click with either button sets the text and
    // the background together.
    setColours(m_working.value(m_language), *scheme, item->data(Qt::UserRole).toString(), m_grid->foreground(),
               m_grid->background());
    refreshSample();
}

void OptionsDialog::styleBoxClicked(int bit, bool on)
{
    QListWidgetItem *item = m_elements->currentItem();
    const ColourScheme *scheme = colourSchemeForLanguage(m_language);
    if (!item || !item->isSelected() || !scheme)
        return;
    // Only the clicked bit changes; the element's other style bits stay as they are.
    setStyleBit(m_working.value(m_language), *scheme, item->data(Qt::UserRole).toString(), bit, on);
    refreshSample();
}

void OptionsDialog::validateColours()
{
    const ColourScheme *scheme = colourSchemeForLanguage(m_language);
    if (!scheme)
        return;
    // The colour folder is made before the file is written.
    ensureColourFolder();
    QString error;
    // Valider writes only the shown language's working lexer to its scheme file. Edits made to
    // other languages stay unsaved.
    if (!saveColourScheme(m_working.value(m_language), *scheme, colourFolder() + QLatin1Char('/') + scheme->fileName,
                          &error))
        m_prompter->warning(error.isEmpty() ? QStringLiteral("Les couleurs n'ont pas pu être enregistrées.") : error);
}

void OptionsDialog::restoreColours()
{
    const ColourScheme *scheme = colourSchemeForLanguage(m_language);
    if (!scheme)
        return;
    ensureColourFolder();
    QString error;
    // The default lexer is written over the file, and then every working lexer is reloaded from
    // the files, so unsaved edits in other languages are lost as well.
    if (!saveColourScheme(m_default.value(m_language), *scheme, colourFolder() + QLatin1Char('/') + scheme->fileName,
                          &error))
        m_prompter->warning(error.isEmpty() ? QStringLiteral("Les couleurs n'ont pas pu être enregistrées.") : error);
    loadColourFiles();
    refreshSample();
}

void OptionsDialog::loadColourFiles()
{
    ensureColourFolder();
    // A language without a scheme is skipped.
    for (const ColourLanguage &l : colourLanguages())
        if (const ColourScheme *scheme = colourSchemeForLanguage(l.name))
            loadColourScheme(m_working.value(l.name), *scheme, colourFolder() + QLatin1Char('/') + scheme->fileName);
}

} // namespace tavrel::options
