/*
 * A popup frame that shows a block's text as HEAD has it, with a button to put it back. Clicking
 * the button hides the popup before emitting revertRequested, and showBlock fills the frame and
 * keeps it on screen.
 */
#include "vcs/changepopup.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tavrel::vcs {

ChangePopup::ChangePopup(QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("ancienTexte"));
    setAccessibleName(QStringLiteral("Ancien texte de la modification"));
    setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("ancienTexteTitre"));
    column->addWidget(m_title);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("ancienTexteBloc"));
    m_text->setAccessibleName(QStringLiteral("Texte du bloc dans la dernière version validée"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    column->addWidget(m_text, 1);
    m_revert = new QPushButton(QStringLiteral("Rétablir ce bloc"), this);
    m_revert->setObjectName(QStringLiteral("retablirBloc"));
    m_revert->setAccessibleName(QStringLiteral("Rétablir ce bloc"));
    column->addWidget(m_revert, 0, Qt::AlignRight);
    connect(m_revert, &QPushButton::clicked, this, [this] {
        hide();
        emit revertRequested();
    });
    resize(480, 200);
}

void ChangePopup::showBlock(const QString &title, const QString &oldText, const QPoint &globalPos)
{
    m_title->setText(title);
    m_text->setPlainText(oldText);
    // An empty old text hides the text box, leaving only the title and the button.
    m_text->setVisible(!oldText.isEmpty());
    QPoint pos = globalPos;
    if (const QScreen *screen = QWidget::screen()) {
        const QRect area = screen->availableGeometry();
        // Clamps the corner into the screen's available area; the max keeps the range valid when
        // the popup is wider or taller than that area. Example: right edge 1919, width 480, x 1700
        // becomes 1439.
        pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - width())));
        pos.setY(std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(pos);
    show();
    // Focus goes to the button, so the keyboard reaches it at once.
    m_revert->setFocus();
}

} // namespace tavrel::vcs
