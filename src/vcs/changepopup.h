#pragma once
// The pop-up of a changed block: HEAD's old lines and "Rétablir ce bloc".

#include <QFrame>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavrel::vcs {

class ChangePopup : public QFrame
{
    Q_OBJECT
public:
    explicit ChangePopup(QWidget *parent = nullptr);
    // `title` says what the block is; `oldText` is empty for added lines.
    void showBlock(const QString &title, const QString &oldText, const QPoint &globalPos);
    QPlainTextEdit *oldTextView() const { return m_text; }

signals:
    void revertRequested();

private:
    QLabel *m_title;
    QPlainTextEdit *m_text;
    QPushButton *m_revert;
};

} // namespace tavrel::vcs
