// The real question boxes: the button that Return presses is the one asked for.

#include "testenv.h"

#include "core/prompter.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

using namespace tavrel;

class TestQuestionDefaults : public QObject
{
    Q_OBJECT

private slots:
    // Each row names the button set and the answer asked as default, and expects that same answer
    // back, so Return has to press exactly the requested button and not the first one of the set.
    void returnPressesTheDefault_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<int>("expected");
        QTest::newRow("Oui/Non, Oui") << int(Prompter::YesNo) << int(Prompter::Yes) << int(Prompter::Yes);
        QTest::newRow("Oui/Non, Non") << int(Prompter::YesNo) << int(Prompter::No) << int(Prompter::No);
        QTest::newRow("Oui/Non/Annuler, Non") << int(Prompter::YesNoCancel) << int(Prompter::No) << int(Prompter::No);
        QTest::newRow("Oui/Non/Annuler, Annuler")
            << int(Prompter::YesNoCancel) << int(Prompter::Cancel) << int(Prompter::Cancel);
    }

    void returnPressesTheDefault()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultAnswer);
        QFETCH(int, expected);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DialogPrompter prompter(&window);
        QString defaultText;
        // The zero-delay timer fires only once question() has opened the modal box and its event
        // loop is running, so the box is then the active modal widget; the default button's label
        // is recorded before Return closes the box.
        QTimer::singleShot(0, &window, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            if (box->defaultButton())
                defaultText = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        const Prompter::Answer answer = prompter.question(QStringLiteral("Continuer ?"), Prompter::Buttons(buttons),
                                                          QStringLiteral("Tavrel"), Prompter::Answer(defaultAnswer));
        QCOMPARE(int(answer), expected);
        // The expected answer's integer value is used as an index into this list, so its enum
        // value picks the label; QStringList::value gives an empty string for an index out of
        // range, which would fail the comparison. The '&' marks the mnemonic letter in the button
        // text.
        const QStringList french{"&Oui", "&Non", "Annuler"};
        QCOMPARE(defaultText, french.value(expected));
    }
};

TAVREL_TEST_MAIN(TestQuestionDefaults)
#include "tst_questiondefaults.moc"
