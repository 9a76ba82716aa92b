#include "core/prompter.h"
#include "core/dialogparent.h"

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
    modal([&] { return QMessageBox::information(dialogParent(m_parent), title, text); });
}

void DialogPrompter::warning(const QString &text, const QString &title)
{
    modal([&] { return QMessageBox::warning(dialogParent(m_parent), title, text); });
}

Prompter::Answer DialogPrompter::question(const QString &text, Buttons buttons, const QString &title)
{
    QMessageBox::StandardButtons shown = QMessageBox::Yes | QMessageBox::No;
    if (buttons == YesNoCancel)
        shown |= QMessageBox::Cancel;
    else if (buttons == OkOnly)
        shown = QMessageBox::Ok;
    const int r = modal([&] { return int(QMessageBox::question(dialogParent(m_parent), title, text, shown)); });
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
    const QString text = modal([&] { return QInputDialog::getText(dialogParent(m_parent), title, label, QLineEdit::Normal, initial, &ok); });
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace tavrel
