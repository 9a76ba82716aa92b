#pragma once
// Answers the modal dialogs that a command opens, from a timer, so a test can
// call the command directly and check what happened afterwards.

#include <QMessageBox>
#include <QString>

#include <functional>

namespace tavrel::test {

// The next message box that appears gets `button` clicked. Its text and
// caption are recorded in the variables given (when not null).
void answerMessageBox(QMessageBox::StandardButton button, QString *text = nullptr, QString *caption = nullptr);

// The next file dialog gets `path` typed in its name field and accepted; an
// empty path cancels it instead. With a filter, that entry is chosen first.
void answerFileDialog(const QString &path, const QString &filter = QString());

// Runs `answer` on the next modal dialog shown (named `name`, when given).
void whenModal(std::function<void(QWidget *)> answer, const QString &name = QString());

// Answers dialogs in order: each call queues one more answer.
void clearAnswers();
int pendingAnswers();

} // namespace tavrel::test
