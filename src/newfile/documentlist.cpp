/*
 * Shows a non-modal, always-on-top window listing the open documents, kept current by
 * DocumentManager signals and by each show. Two lists run side by side. The visible one holds
 * captions (file name, plus * when modified), and a hidden one holds the document number in the
 * same row. Ok or a double-click activates the selected document; Fermer activates it and then
 * runs the close callback. Controls are placed by hand from newfile::listLayout on every refresh
 * and resize.
 */
#include "newfile/documentlist.h"

#include "newfile/newfilerules.h"

#include "documents/documentmanager.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace tavrel {

namespace {
// Top-left corner given to listLayout; the count labels start at this x, at y 8.
constexpr QPoint kListTopLeft{8, 30};
}

DocumentListWindow::DocumentListWindow(DocumentManager *documents, std::function<void(int)> closeDocument,
                                       QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_documents(documents)
    , m_closeDocument(std::move(closeDocument))
{
    setObjectName(QStringLiteral("Form33"));
    setWindowTitle(QStringLiteral("Liste des documents ouverts"));
    setModal(false);
    setMinimumSize(newfile::kListMinimumSize);

    m_nbdoc = new QLabel(this);
    m_nbdoc->setObjectName(QStringLiteral("nbdoc"));
    m_txt = new QLabel(this);
    m_txt->setObjectName(QStringLiteral("txt"));
    m_listWidget = new QListWidget(this);
    m_listWidget->setObjectName(QStringLiteral("liste"));
    m_listWidget->setAccessibleName(QStringLiteral("Documents ouverts"));
    m_listWidget->setMouseTracking(true);
    // The filter sits on the viewport, which is where the list's mouse moves and tooltip requests
    // arrive.
    m_listWidget->viewport()->installEventFilter(this);
    m_documentListWidget = new QListWidget(this);
    m_documentListWidget->setObjectName(QStringLiteral("liste2"));
    m_documentListWidget->hide();

    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        m_buttons << b;
        return b;
    };
    // Buttons are stacked in creation order: Ok, Fermer, Annuler.
    QPushButton *ok = button("Button1", "Ok");
    QPushButton *close = button("Button3", "Fermer");
    QPushButton *cancel = button("Button2", "Annuler");
    connect(ok, &QPushButton::clicked, this, &DocumentListWindow::bringToFront);
    connect(m_listWidget, &QListWidget::itemDoubleClicked, this, &DocumentListWindow::bringToFront);
    connect(close, &QPushButton::clicked, this, &DocumentListWindow::closeSelected);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Every creation, opening, closing and change of caption shows at once.
    connect(documents, &DocumentManager::documentAdded, this, &DocumentListWindow::refreshDocumentList);
    connect(documents, &DocumentManager::documentClosed, this, &DocumentListWindow::refreshDocumentList);
    connect(documents, &DocumentManager::pathChanged, this, &DocumentListWindow::refreshDocumentList);
    connect(documents, &DocumentManager::modifiedChanged, this, &DocumentListWindow::refreshDocumentList);

    resize(260, 300);
    placeControls();
}

void DocumentListWindow::refreshDocumentList()
{
    // The selection is kept by document number, not row, so it survives rows shifting when
    // documents open or close. If that document is gone, no row is made current.
    const int keep = selectedNumber();
    m_listWidget->clear();
    m_documentListWidget->clear();
    for (const int number : m_documents->numbers()) {
        const QString caption = QFileInfo(m_documents->path(number)).fileName()
                                + (m_documents->isModified(number) ? QStringLiteral("*") : QString());
        m_listWidget->addItem(caption);
        m_documentListWidget->addItem(QString::number(number));
        if (number == keep)
            m_listWidget->setCurrentRow(m_listWidget->count() - 1);
    }
    m_nbdoc->setText(QString::number(m_listWidget->count()));
    // documentsWord gets both the count and the label's current text to produce the word shown
    // after the number.
    m_txt->setText(newfile::documentsWord(m_listWidget->count(), m_txt->text()));
    placeControls();
}

int DocumentListWindow::selectedNumber() const
{
    // Returns 0 when no row is current and selected, or when the hidden list has no matching row;
    // callers treat 0 as no document.
    const int row = m_listWidget->currentRow();
    if (row < 0 || !m_listWidget->item(row)->isSelected() || row >= m_documentListWidget->count())
        return 0;
    return m_documentListWidget->item(row)->text().toInt();
}

void DocumentListWindow::bringToFront()
{
    if (const int number = selectedNumber())
        m_documents->activate(number);
}

void DocumentListWindow::closeSelected()
{
    const int number = selectedNumber();
    if (!number)
        return;
    // The document is activated before the callback runs, so a close command that acts on the
    // current document closes this one.
    m_documents->activate(number);
    if (m_closeDocument)
        m_closeDocument(number);
    refreshDocumentList();
}

void DocumentListWindow::showEvent(QShowEvent *event)
{
    refreshDocumentList();
    QDialog::showEvent(event);
}

void DocumentListWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeControls();
}

void DocumentListWindow::placeControls()
{
    m_nbdoc->adjustSize();
    m_txt->adjustSize();
    m_nbdoc->move(kListTopLeft.x(), 8);
    m_txt->move(m_nbdoc->x() + m_nbdoc->width(), 8);
    const newfile::ListLayout layout = newfile::listLayout(size(), kListTopLeft);
    m_listWidget->setGeometry(layout.list);
    int top = layout.list.y();
    for (QPushButton *b : std::as_const(m_buttons)) {
        // Each button is 90×25 and the next starts 31 pixels lower, leaving a 6-pixel gap; the
        // first lines up with the list's top.
        b->setGeometry(layout.buttonsLeft, top, 90, 25);
        top += 31;
    }
}

bool DocumentListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The tooltip shows the full path of the selected document, not of the row under the mouse,
    // and is refreshed on each move or tooltip request.
    if (watched == m_listWidget->viewport() && (event->type() == QEvent::MouseMove || event->type() == QEvent::ToolTip)) {
        if (const int number = selectedNumber())
            m_listWidget->setToolTip(m_documents->path(number));
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tavrel
