/*
 * Drives modal dialogs from timers so a test can call code that opens them and carry on. Answers
 * from answerMessageBox and answerFileDialog wait in one shared queue; a single 20 ms timer offers
 * the head answer to the active modal widget and drops it only when that answer reports it handled
 * the dialog, so answers are spent in the order queued. whenModal stands apart: each call gets its
 * own 10 ms timer that acts once on the first matching modal and then deletes itself.
 */
#include "dialogdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QQueue>
#include <QTimer>

#include <functional>

namespace tavrel::test {

namespace {

struct Answer
{
    // Returning false leaves the answer at the head of the queue, so a dialog of another kind is
    // passed over and the answer waits for its own.
    std::function<bool(QWidget *)> handle; // true once the dialog was answered
};

QQueue<Answer> &queue()
{
    static QQueue<Answer> q;
    return q;
}

QTimer *timer()
{
    // Held through QPointer: if the timer is destroyed with qApp, the next call makes a new one
    // instead of using a dangling pointer.
    static QPointer<QTimer> t;
    if (!t) {
        t = new QTimer(qApp);
        t->setInterval(20);
        QObject::connect(t, &QTimer::timeout, [] {
            // The timer stops itself once the queue is empty; push() starts it again.
            if (queue().isEmpty()) {
                t->stop();
                return;
            }
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() && queue().head().handle(modal))
                queue().dequeue();
        });
    }
    return t;
}

void push(Answer a)
{
    queue().enqueue(std::move(a));
    timer()->start();
}

} // namespace

void answerMessageBox(QMessageBox::StandardButton button, QString *text, QString *caption)
{
    push({[=](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return false;
        if (text)
            *text = box->text();
        if (caption)
            *caption = box->windowTitle();
        // A button the box does not show is still reported through done(button), so exec() returns
        // that value.
        if (QAbstractButton *b = box->button(button)) {
            b->click();
        } else {
            box->done(button);
        }
        return true;
    }});
}

void answerFileDialog(const QString &path, const QString &filter)
{
    push({[=](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog)
            return false;
        // An empty path means cancel, so no filter or name is set.
        if (path.isEmpty()) {
            dialog->reject();
            return true;
        }
        if (!filter.isEmpty()) {
            dialog->selectNameFilter(filter);
            // Emitted by hand so that code listening for the user's choice of filter sees this one
            // too.
            emit dialog->filterSelected(filter);
        }
        // When the dialog has Qt's own name field, the path is typed there as a user would;
        // otherwise selectFile is used.
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            edit->setText(path);
        } else {
            dialog->selectFile(path);
        }
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        return true;
    }});
}

void clearAnswers()
{
    queue().clear();
}

int pendingAnswers() { return int(queue().size()); }

void whenModal(std::function<void(QWidget *)> answer, const QString &name)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    // The timer is stopped and scheduled for deletion before answer runs, so an answer that opens
    // a nested event loop does not see this timer fire again.
    QObject::connect(timer, &QTimer::timeout, [timer, answer = std::move(answer), name] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && (name.isEmpty() || modal->objectName() == name)) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

} // namespace tavrel::test
