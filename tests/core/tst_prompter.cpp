// The real message boxes of the prompter: Enter alone presses the default
// button the question asked for.
#include "testenv.h"

#include "core/prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

using namespace tavrel;

// Drives the real dialog prompter. Each data row asks a question with a button set and a preset
// answer, presses Return in the box that appears, and checks both the box text and the returned
// answer.
class TestPrompter : public QObject
{
    Q_OBJECT

private slots:
    // The columns hold the enums cast to int, and the test casts them back to Prompter::Buttons
    // and Prompter::Answer. In every row the expected answer equals the preset, so Return must
    // choose the preset rather than the first button.
    void enterPressesTheDefault_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("expected");
        QTest::newRow("oui, non: oui") << int(Prompter::YesNo) << int(Prompter::Yes) << int(Prompter::Yes);
        QTest::newRow("oui, non: non") << int(Prompter::YesNo) << int(Prompter::No) << int(Prompter::No);
        QTest::newRow("oui, non, annuler: non") << int(Prompter::YesNoCancel) << int(Prompter::No) << int(Prompter::No);
        QTest::newRow("oui, non, annuler: annuler")
            << int(Prompter::YesNoCancel) << int(Prompter::Cancel) << int(Prompter::Cancel);
    }

    void enterPressesTheDefault()
    {
        QFETCH(int, buttons);
        QFETCH(int, preset);
        QFETCH(int, expected);
        // The window is shown and exposed first, so the message box has a visible parent to be
        // modal over.
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DialogPrompter prompter(&window);
        QString shown;
        // Enter once the box is up (its event loop runs the timer).
        QTimer poll;
        poll.setInterval(10);
        // question() blocks inside the box's own event loop, so this 10 ms timer runs from within
        // that loop. The timer is stopped before Return is sent, so the key is pressed only once.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll.stop();
            shown = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        poll.start();
        const Prompter::Answer answer = prompter.question(QStringLiteral("Recharger et perdre vos modifications ?"),
                                                          Prompter::Buttons(buttons), QStringLiteral("Tavrel"),
                                                          Prompter::Answer(preset));
        QCOMPARE(shown, QStringLiteral("Recharger et perdre vos modifications ?"));
        QCOMPARE(int(answer), expected);
    }
};

TAVREL_TEST_MAIN(TestPrompter)
#include "tst_prompter.moc"
