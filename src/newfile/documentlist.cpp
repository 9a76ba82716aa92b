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
    m_liste = new QListWidget(this);
    m_liste->setObjectName(QStringLiteral("liste"));
    m_liste->setAccessibleName(QStringLiteral("Documents ouverts"));
    m_liste->setMouseTracking(true);
    m_liste->viewport()->installEventFilter(this);
    m_liste2 = new QListWidget(this);
    m_liste2->setObjectName(QStringLiteral("liste2"));
    m_liste2->hide();

    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        m_buttons << b;
        return b;
    };
    QPushButton *ok = button("Button1", "Ok");
    QPushButton *close = button("Button3", "Fermer");
    QPushButton *cancel = button("Button2", "Annuler");
    connect(ok, &QPushButton::clicked, this, &DocumentListWindow::bringToFront);
    connect(m_liste, &QListWidget::itemDoubleClicked, this, &DocumentListWindow::bringToFront);
    connect(close, &QPushButton::clicked, this, &DocumentListWindow::closeSelected);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Every creation, opening, closing and change of caption shows at once.
    connect(documents, &DocumentManager::documentAdded, this, &DocumentListWindow::RafraichirListeDocuments);
    connect(documents, &DocumentManager::documentClosed, this, &DocumentListWindow::RafraichirListeDocuments);
    connect(documents, &DocumentManager::pathChanged, this, &DocumentListWindow::RafraichirListeDocuments);
    connect(documents, &DocumentManager::modifiedChanged, this, &DocumentListWindow::RafraichirListeDocuments);

    resize(260, 300);
    placeControls();
}

void DocumentListWindow::RafraichirListeDocuments()
{
    const int keep = selectedNumber();
    m_liste->clear();
    m_liste2->clear();
    for (const int number : m_documents->numbers()) {
        const QString caption = QFileInfo(m_documents->path(number)).fileName()
                                + (m_documents->isModified(number) ? QStringLiteral("*") : QString());
        m_liste->addItem(caption);
        m_liste2->addItem(QString::number(number));
        if (number == keep)
            m_liste->setCurrentRow(m_liste->count() - 1);
    }
    m_nbdoc->setText(QString::number(m_liste->count()));
    m_txt->setText(newfile::documentsWord(m_liste->count(), m_txt->text()));
    placeControls();
}

int DocumentListWindow::selectedNumber() const
{
    const int row = m_liste->currentRow();
    if (row < 0 || !m_liste->item(row)->isSelected() || row >= m_liste2->count())
        return 0;
    return m_liste2->item(row)->text().toInt();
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
    m_documents->activate(number);
    if (m_closeDocument)
        m_closeDocument(number);
    RafraichirListeDocuments();
}

void DocumentListWindow::showEvent(QShowEvent *event)
{
    RafraichirListeDocuments();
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
    m_liste->setGeometry(layout.list);
    int top = layout.list.y();
    for (QPushButton *b : std::as_const(m_buttons)) {
        b->setGeometry(layout.buttonsLeft, top, 90, 25);
        top += 31;
    }
}

bool DocumentListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_liste->viewport() && (event->type() == QEvent::MouseMove || event->type() == QEvent::ToolTip)) {
        if (const int number = selectedNumber())
            m_liste->setToolTip(m_documents->path(number));
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tavrel
