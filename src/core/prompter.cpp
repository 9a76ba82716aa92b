#include "core/prompter.h"

#include <QInputDialog>
#include <QMessageBox>

namespace tavrel {

DialogPrompter::DialogPrompter(QWidget *parent)
    : Prompter(parent)
    , m_parent(parent)
{
}

void DialogPrompter::information(const QString &text, const QString &title)
{
    modal([&] { return QMessageBox::information(m_parent, title, text); });
}

void DialogPrompter::warning(const QString &text, const QString &title)
{
    modal([&] { return QMessageBox::warning(m_parent, title, text); });
}

Prompter::Answer DialogPrompter::question(const QString &text, Buttons buttons, const QString &title,
                                          Answer defaultAnswer)
{
    QMessageBox::StandardButtons shown = QMessageBox::Yes | QMessageBox::No;
    if (buttons == YesNoCancel)
        shown |= QMessageBox::Cancel;
    else if (buttons == OkOnly)
        shown = QMessageBox::Ok;
    const QMessageBox::StandardButton asked = defaultAnswer == No       ? QMessageBox::No
                                              : defaultAnswer == Cancel ? QMessageBox::Cancel
                                              : defaultAnswer == Ok     ? QMessageBox::Ok
                                                                        : QMessageBox::Yes;
    const QMessageBox::StandardButton preferred = (shown & asked) ? asked : QMessageBox::NoButton;
    const int r = modal([&] { return int(QMessageBox::question(m_parent, title, text, shown, preferred)); });
    switch (r) {
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    case QMessageBox::Ok: return Ok;
    default: return Cancel;
    }
}

std::optional<QString> DialogPrompter::askText(const QString &title, const QString &label, const QString &initial)
{
    bool ok = false;
    const QString text = modal([&] { return QInputDialog::getText(m_parent, title, label, QLineEdit::Normal, initial, &ok); });
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace tavrel
