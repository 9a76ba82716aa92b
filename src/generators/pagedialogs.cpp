/*
 * Three generator dialogs live here. The page wizard collects its fields into markup::PageFields,
 * builds one page with markup::wizardPage and hands it to the newDocument callback as many times
 * as asked. The meta dialog builds text with markup::metaTags, shows it and copies it to the
 * clipboard. The roll-over dialog checks its fields with markup::rollOverError before copying
 * markup::rollOver's code. Colour and file choosers arrive as callables, and their buttons are
 * disabled when a callable is empty.
 */
#include "generators/pagedialogs.h"
#include "generators/choices.h"
#include "generators/pagemarkup.h"

#include "core/prompter.h"
#include "editing/hexcolourfield.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

QLineEdit *edit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// The button shows only "...", so the hint is set both as tooltip and as accessible name to say
// what it does.
QToolButton *toolButton(QWidget *parent, const QString &name, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    return b;
}

// The stretch pushes both buttons to the right, and making the first one default lets Enter
// trigger it.
QHBoxLayout *buttonRow(QPushButton *first, QPushButton *second)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    row->addWidget(second);
    first->setDefault(true);
    return row;
}

// Turns a field label into hint text: "Lien visité : " gives "Lien visité", and "Ombre :" gives
// "Ombre".
QString plain(QString label)
{
    return label.remove(u':').trimmed();
}

// The roll-over example's two pictures: the same button at rest and lit.
QPixmap examplePicture(bool lit)
{
    QPixmap pixmap(96, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x33, 0x33, 0x66), 1));
    p.setBrush(lit ? QColor(0xFF, 0x99, 0x00) : QColor(0x66, 0x99, 0xCC));
    // The rectangle is inset by half a pixel so the 1-pixel pen falls on pixel centres and the
    // outline is not clipped at the pixmap's edges.
    p.drawRoundedRect(QRectF(0.5, 0.5, 95, 31), 6, 6);
    p.setPen(lit ? Qt::black : Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("Roll Over"));
    return pixmap;
}

} // namespace

// --- Form28 ----------------------------------------------------------------

PageWizard::PageWizard(std::function<void(const QString &)> newDocument, ColourPicker pickColour, FileChooser browse,
                       QWidget *parent)
    : QDialog(parent)
    , m_newDocument(std::move(newDocument))
    , m_pickColour(std::move(pickColour))
{
    setUpToolWindow(this, QStringLiteral("Form28"), QStringLiteral("Assistant de creation"));
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pages);

    auto *general = new QWidget(pages);
    general->setObjectName(QStringLiteral("general"));
    auto *g = new QVBoxLayout(general);
    auto *titleGroup = new QGroupBox(QStringLiteral("Titre de la page : "), general);
    auto *titleRow = new QHBoxLayout(titleGroup);
    m_titleField = edit(titleGroup, QStringLiteral("titre"));
    m_titleField->setAccessibleName(QStringLiteral("Titre de la page"));
    titleRow->addWidget(m_titleField);
    g->addWidget(titleGroup);

    auto *backGroup = new QGroupBox(QStringLiteral("Arriere plan : "), general);
    auto *back = new QGridLayout(backGroup);
    m_background = edit(backGroup, QStringLiteral("background"));
    m_background->setAccessibleName(QStringLiteral("Image d'arriere plan"));
    back->addWidget(m_background, 0, 0);
    QToolButton *browseButton = toolButton(backGroup, QStringLiteral("parcourir"), QStringLiteral("Choisir une image"));
    // Calling an empty std::function throws, so the button is disabled when no browse callable was
    // given.
    browseButton->setEnabled(bool(browse));
    back->addWidget(browseButton, 0, 1);
    m_fixedBackground = new QCheckBox(QStringLiteral("Image d'arriere plan fixe (Internet Explorer)"), backGroup);
    m_fixedBackground->setObjectName(QStringLiteral("fondfixe"));
    back->addWidget(m_fixedBackground, 1, 0, 1, 2);
    m_scroll = new QCheckBox(QStringLiteral("Enlever les barres de defilement"), backGroup);
    m_scroll->setObjectName(QStringLiteral("scroll"));
    back->addWidget(m_scroll, 2, 0, 1, 2);
    g->addWidget(backGroup);

    auto *colourGroup = new QGroupBox(QStringLiteral("Couleur de la page : "), general);
    auto *colours = new QGridLayout(colourGroup);
    // The order of these names must match the Row values: the loop casts row to Row, and the Ok
    // handler reads the fields back by Background, Text, Link, Visited and Active.
    const char *names[] = {"bcolor", "tcolor", "lcolor", "vcolor", "acolor"};
    const char *labels[] = {"Arriere plan : ", "Texte : ", "Lien : ", "Lien visité : ", "Lien actif : "};
    for (int row = 0; row < 5; ++row) {
        QLineEdit *e = edit(colourGroup, QLatin1String(names[row]));
        // These fields change only through the palette button or a preview click. This keeps their
        // text and the preview colours in step.
        e->setReadOnly(true);
        // fromUtf8 because several labels contain accented letters.
        colours->addWidget(labelFor(e, QString::fromUtf8(labels[row])), row, 0);
        colours->addWidget(e, row, 1);
        QToolButton *b = toolButton(colourGroup, QStringLiteral("palette_") + QLatin1String(names[row]),
                                    QStringLiteral("Palette de couleurs : ") + plain(QString::fromUtf8(labels[row])));
        b->setEnabled(bool(m_pickColour));
        colours->addWidget(b, row, 2);
        // row is captured by value, so each button keeps its own row after the loop ends.
        connect(b, &QToolButton::clicked, this, [this, row] { pickPageColour(Row(row)); });
        m_pageColours[row] = e;
    }
    auto *preview = new QGroupBox(QStringLiteral("Aperçu : "), colourGroup);
    auto *previewColumn = new QVBoxLayout(preview);
    previewColumn->setSpacing(0);
    const char *previewNames[] = {"abcolor", "atcolor", "aliens", "avliens", "aaliens"};
    // The first preview has no text. It only shows the background colour.
    const char *previewTexts[] = {"", "Couleur du texte", "Couleur des liens", "Couleur des liens visités",
                                  "Couleurs des liens actifs"};
    for (int row = 0; row < 5; ++row) {
        auto *label = new QLabel(QString::fromUtf8(previewTexts[row]), preview);
        label->setObjectName(QLatin1String(previewNames[row]));
        label->setAutoFillBackground(true);
        label->setCursor(Qt::PointingHandCursor);
        // Without a minimum height, the empty background strip would collapse to nothing.
        label->setMinimumHeight(row == 0 ? 8 : 0);
        // eventFilter turns a mouse press on a preview into a palette choice for that row.
        label->installEventFilter(this);
        previewColumn->addWidget(label);
        m_previews[row] = label;
    }
    // The preview column spans all five colour rows in the grid's fourth column.
    colours->addWidget(preview, 0, 3, 5, 1);
    g->addWidget(colourGroup);
    pages->addTab(general, QStringLiteral("General"));

    auto *scrollPage = new QWidget(pages);
    scrollPage->setObjectName(QStringLiteral("barre"));
    auto *s = new QVBoxLayout(scrollPage);
    auto *scrollGroup = new QGroupBox(QStringLiteral("Couleur"), scrollPage);
    auto *scrollGrid = new QGridLayout(scrollGroup);
    const char *scrollNames[] = {"scouleur", "sfleche", "sbordure", "sfond", "sombre"};
    const char *scrollLabels[] = {"Barre : ", "Fleche : ", "Bordure : ", "Fond : ", "Ombre :"};
    for (int row = 0; row < 5; ++row) {
        QLineEdit *e = edit(scrollGroup, QLatin1String(scrollNames[row]));
        installColourField(e);
        scrollGrid->addWidget(labelFor(e, QString::fromUtf8(scrollLabels[row])), row, 0);
        scrollGrid->addWidget(e, row, 1);
        QToolButton *b = toolButton(scrollGroup, QStringLiteral("palette_") + QLatin1String(scrollNames[row]),
                                    QStringLiteral("Palette de couleurs : ") + plain(QString::fromUtf8(scrollLabels[row])));
        b->setEnabled(bool(m_pickColour));
        scrollGrid->addWidget(b, row, 2);
        // Unlike the page colours, a scroll colour goes straight into its field with no preview,
        // and the field stays editable.
        connect(b, &QToolButton::clicked, this, [this, e] {
            if (const auto chosen = m_pickColour())
                e->setText(*chosen);
        });
        m_scrollColours[row] = e;
    }
    s->addWidget(scrollGroup);
    s->addWidget(new QLabel(QStringLiteral("Fonctionne sur Microsoft Internet Explorer 5.5 et superieur"), scrollPage));
    s->addStretch();
    pages->addTab(scrollPage, QStringLiteral("Barre de défilement"));

    auto *countRow = new QHBoxLayout;
    m_combien = new NumberField(QStringLiteral("combien"), 1, this, 100);
    countRow->addWidget(labelFor(m_combien, QStringLiteral("Nombre de fichiers à créer :")));
    countRow->addWidget(m_combien);
    countRow->addStretch();
    layout->addLayout(countRow);

    QPushButton *ok = makeButton(this, QStringLiteral("ok"), QStringLiteral("Ok"));
    QPushButton *cancel = makeButton(this, QStringLiteral("fermer"), QStringLiteral("Annuler"));
    layout->addLayout(buttonRow(ok, cancel));
    // SetFixedSize keeps the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // browse is copied into the lambda because the constructor's parameter goes away when the
    // constructor returns.
    connect(browseButton, &QToolButton::clicked, this, [this, browse] {
        if (const auto path = browse())
            m_background->setText(*path);
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        markup::PageFields f;
        f.title = m_titleField->text();
        f.background = m_background->text();
        f.fixedBackground = m_fixedBackground->isChecked();
        f.noScrolling = m_scroll->isChecked();
        f.bcolor = m_pageColours[Background]->text();
        f.tcolor = m_pageColours[Text]->text();
        f.lcolor = m_pageColours[Link]->text();
        f.vcolor = m_pageColours[Visited]->text();
        f.acolor = m_pageColours[Active]->text();
        // The indexes follow scrollNames: bar, arrow, border, track, then shadow.
        f.barColour = m_scrollColours[0]->text();
        f.arrowColour = m_scrollColours[1]->text();
        f.border = m_scrollColours[2]->text();
        f.trackColour = m_scrollColours[3]->text();
        f.shadowColour = m_scrollColours[4]->text();
        // The page is built once and the same text goes to every new document, so a count of 3
        // opens three identical documents.
        const QString page = markup::wizardPage(f);
        // Text that is not an integer makes toInt return 0: no document is created, but the dialog
        // still accepts.
        const int count = m_combien->number().toInt();
        for (int n = 0; n < count; ++n)
            m_newDocument(page);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PageWizard::paintPreview(QLabel *label, const QColor &background, const QColor &text)
{
    // An invalid colour leaves its role unchanged, so callers pass QColor() for the role they do
    // not want to touch.
    QPalette p = label->palette();
    if (background.isValid())
        p.setColor(QPalette::Window, background);
    if (text.isValid())
        p.setColor(QPalette::WindowText, text);
    label->setPalette(p);
}

void PageWizard::pickPageColour(Row row)
{
    // Also reached from preview clicks, which stay active even when the palette buttons are
    // disabled.
    if (!m_pickColour)
        return;
    const auto chosen = m_pickColour();
    if (!chosen)
        return;
    m_pageColours[row]->setText(*chosen);
    // A chosen text that QColor cannot parse gives an invalid colour, so the field is filled but
    // the previews stay as they were.
    const QColor colour(*chosen);
    // The background colour repaints all five previews. The other colours repaint only their own
    // label's text.
    if (row == Background) {
        for (QLabel *label : m_previews)
            paintPreview(label, colour, QColor());
    } else {
        paintPreview(m_previews[row], QColor(), colour);
    }
}

void PageWizard::showEvent(QShowEvent *event)
{
    // Every showing starts from a blank form, with the previews back to black on white.
    m_titleField->clear();
    m_background->clear();
    for (QLineEdit *e : m_pageColours)
        e->clear();
    for (QLineEdit *e : m_scrollColours)
        e->clear();
    m_fixedBackground->setChecked(false);
    m_scroll->setChecked(false);
    for (QLabel *label : m_previews)
        paintPreview(label, Qt::white, Qt::black);
    QDialog::showEvent(event);
}

bool PageWizard::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses on the five previews are handled. Returning true stops the press from going any
    // further.
    if (event->type() == QEvent::MouseButtonPress)
        for (int row = 0; row < 5; ++row)
            if (watched == m_previews[row]) {
                pickPageColour(Row(row));
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

// --- Form3 -----------------------------------------------------------------

MetaDialog::MetaDialog(Prompter *prompter, QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
{
    setUpToolWindow(this, QStringLiteral("Form3"), QStringLiteral("Générateur de Méta-Tags"));
    auto *layout = new QVBoxLayout(this);
    // Each call stacks a label above its field in the single column and returns the field.
    const auto field = [&](const char *name, const char *label) {
        QLineEdit *e = edit(this, QLatin1String(name));
        layout->addWidget(labelFor(e, QString::fromUtf8(label)));
        layout->addWidget(e);
        return e;
    };
    m_des = field("des", "Description : ");
    m_keywordsEdit = field("motk", "Mots clés : (séparés par des virgules)");
    m_aut = field("aut", "Auteur : ");
    m_lang = field("lang", "Langue : ");
    m_dte = field("dte", "Date de création : (mm/jj/aaaa)");
    // Ten characters fit the mm/jj/aaaa format exactly.
    m_dte->setMaxLength(10);
    m_url = field("url", "Url du site : ");
    m_url->setText(QStringLiteral("http://"));
    m_email = field("email", "E-mail : ");
    m_revisitDays = field("jour", "Le robot revisite votre site tous les n jours :");
    m_revisitDays->setMaxLength(4);
    m_cat = field("cat", "Catégorie de votre site : (annuaire)");
    m_res = new QTextEdit(this);
    m_res->setObjectName(QStringLiteral("res"));
    m_res->setAccessibleName(QStringLiteral("Résultat"));
    m_res->setReadOnly(true);
    m_res->setFixedHeight(90);
    layout->addWidget(m_res);
    QPushButton *generate = makeButton(this, QStringLiteral("generer"), QStringLiteral("&Genérer"));
    QPushButton *close = makeButton(this, QStringLiteral("fermer"), QStringLiteral("&Fermer"));
    layout->addLayout(buttonRow(generate, close));
    setMinimumWidth(380);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(generate, &QPushButton::clicked, this, [this] {
        // Brace initialisation fills MetaFields' members in declaration order, so the order of
        // these texts must follow that struct.
        const markup::MetaFields f{m_des->text(), m_keywordsEdit->text(), m_aut->text(),   m_lang->text(), m_dte->text(),
                                   m_url->text(), m_email->text(), m_revisitDays->text(), m_cat->text()};
        const QString text = markup::metaTags(f);
        // An empty result shows nothing, leaves the clipboard alone and keeps the dialog open.
        if (text.isEmpty())
            return;
        m_res->setPlainText(text);
        QApplication::clipboard()->setText(text);
        m_prompter->information(QStringLiteral("Les méta-tags ont été copiés dans le presse papier vous pouvez "
                                               "désormais les copier entre les balises <head> et </head>"),
                                QStringLiteral("Génerateur de META"));
        accept();
    });
    connect(close, &QPushButton::clicked, this, [this] {
        // Only closing resets the form. After a successful generate, the fields keep their text
        // for the next showing.
        for (QLineEdit *e : {m_des, m_keywordsEdit, m_aut, m_lang, m_dte, m_url, m_email, m_revisitDays, m_cat})
            e->clear();
        m_res->clear();
        // The URL field is put back to its starting text, not left empty.
        m_url->setText(QStringLiteral("http://"));
        reject();
    });
}

// --- Form4 -----------------------------------------------------------------

RollOverDialog::RollOverDialog(Prompter *prompter, FileChooser browse, QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
{
    setUpToolWindow(this, QStringLiteral("Form4"), QStringLiteral("Générateur de Roll Over"));
    auto *layout = new QGridLayout(this);
    // The label spans two columns on the given row, with the field and its browse button on the
    // next row. The image rows are 0 and 4, the link sits on 2 and 3, and the target on 6 and 7.
    const auto imageRow = [&](int row, const char *name, const char *label) {
        QLineEdit *e = edit(this, QLatin1String(name));
        layout->addWidget(labelFor(e, QString::fromUtf8(label)), row, 0, 1, 2);
        layout->addWidget(e, row + 1, 0);
        QToolButton *b = toolButton(this, QStringLiteral("parcourir_") + QLatin1String(name),
                                    QStringLiteral("Choisir : ") + plain(QString::fromUtf8(label)));
        b->setEnabled(bool(browse));
        layout->addWidget(b, row + 1, 1);
        // The field and browse are captured by value because the lambda outlives this imageRow
        // call.
        connect(b, &QToolButton::clicked, this, [e, browse] {
            if (const auto path = browse())
                e->setText(*path);
        });
        return e;
    };
    m_img1 = imageRow(0, "img1", "Image par defaut : ");
    m_urldes = edit(this, QStringLiteral("urldes"));
    layout->addWidget(labelFor(m_urldes, QStringLiteral("Lien de destination : ")), 2, 0, 1, 2);
    layout->addWidget(m_urldes, 3, 0);
    m_img2 = imageRow(4, "img2", "Image affichée au passage de la souris : ");
    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("target"));
    m_target->setEditable(true);
    m_target->addItems(choices::data().rollOverTargets);
    // With no current item and empty edit text, the box starts blank despite its items, and
    // currentText() stays empty until something is typed or picked.
    m_target->setCurrentIndex(-1);
    m_target->setEditText(QString());
    layout->addWidget(labelFor(m_target, QStringLiteral("Cible : ")), 6, 0, 1, 2);
    layout->addWidget(m_target, 7, 0);

    auto *example = new QGroupBox(QStringLiteral("Exemple"), this);
    example->setObjectName(QStringLiteral("exemple"));
    auto *stack = new QGridLayout(example);
    m_im1 = new QLabel(example);
    m_im1->setObjectName(QStringLiteral("im1"));
    m_im1->setPixmap(examplePicture(false));
    m_im2 = new QLabel(example);
    m_im2->setObjectName(QStringLiteral("im2"));
    m_im2->setPixmap(examplePicture(true));
    // Both pictures share one grid cell, so showing one in place of the other swaps them in place.
    m_im2->hide();
    stack->addWidget(m_im1, 0, 0, Qt::AlignCenter);
    stack->addWidget(m_im2, 0, 0, Qt::AlignCenter);
    m_im1->installEventFilter(this);
    m_im2->installEventFilter(this);
    layout->addWidget(example, 0, 2, 8, 1);

    QPushButton *generate = makeButton(this, QStringLiteral("generer"), QStringLiteral("&Générer"));
    QPushButton *close = makeButton(this, QStringLiteral("fermer"), QStringLiteral("&Fermer"));
    layout->addLayout(buttonRow(generate, close), 8, 0, 1, 3);
    layout->setColumnMinimumWidth(0, 260);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(generate, &QPushButton::clicked, this, [this] {
        const QString error = markup::rollOverError(m_img1->text(), m_img2->text(), m_urldes->text());
        if (!error.isEmpty()) {
            // On an error, the message is shown and the dialog stays open for correction.
            m_prompter->information(error);
            return;
        }
        QApplication::clipboard()->setText(
            markup::rollOver(m_img1->text(), m_urldes->text(), m_img2->text(), m_target->currentText()));
        m_prompter->information(QStringLiteral("Le code du Roll Over a été copier dans le presse papier vous pouvez "
                                               "le coller dans votre code entre les balise <body> et </body>"),
                                QStringLiteral("Generateur de Roll Over"));
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

bool RollOverDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the resting picture shows the lit one, which then lies under the cursor, so leaving
    // it brings the resting picture back. Events are passed on, not consumed.
    if (watched == m_im1 && event->type() == QEvent::Enter) {
        m_im1->hide();
        m_im2->show();
    } else if (watched == m_im2 && event->type() == QEvent::Leave) {
        m_im2->hide();
        m_im1->show();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tavrel
