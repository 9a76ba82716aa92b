// The texts of boxes and questions are shown as written: a message that
// speaks of "<head>" shows it, instead of taking it for markup and stopping.

#include "testenv.h"

#include "core/prompter.h"

#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

using namespace tavrel;

class TestBoxText : public QObject
{
    Q_OBJECT

private slots:
    // Each row names the prompter call to make and the text to pass; the texts hold "<head>",
    // "</head>", "<b>" and "&", which rich-text handling would hide, drop or turn into markup.
    void textShownAsWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        const QString meta = QStringLiteral("Les balises meta sont copiées dans le presse-papiers, veuillez les copier "
                                            "entre les balises <head> et </head> de votre page.");
        const QString rollover = QStringLiteral("Copiez ce script entre les balises <head> et </head>, puis l'image "
                                                "dans <body>.");
        QTest::newRow("information") << "information" << meta;
        QTest::newRow("warning") << "warning" << QStringLiteral("Impossible d'écrire <b>a.html</b> & co");
        QTest::newRow("question") << "question" << rollover;
        QTest::newRow("line of text") << "askText" << rollover;
    }

    void textShownAsWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QMainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The prompter's boxes are parented to the exposed main window, so they open as modal
        // children of a real window.
        DialogPrompter prompter(&window);

        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        bool seen = false;
        // The timer is started before the prompter call and does its work while the box is open,
        // since the checks after the call expect the box to be closed by then; every 10 ms it
        // looks for the active modal dialog.
        QTimer look;
        look.setInterval(10);
        connect(&look, &QTimer::timeout, this, [&] {
            // Until the box exists and is visible this is null or hidden, so the tick just waits
            // for the next one.
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Only a label whose text equals the given text exactly counts; if none does, seen
            // stays false but the box is still rejected so the call returns.
            for (QLabel *label : box->findChildren<QLabel *>()) {
                if (label->text() == text) {
                    shown = label->text();
                    format = label->textFormat();
                    seen = true;
                }
            }
            // Stopping before reject() keeps a later tick from looking at, and closing, some other
            // window.
            look.stop();
            box->reject();
        });
        look.start();
        if (kind == "information")
            prompter.information(text, "Tavrel");
        else if (kind == "warning")
            prompter.warning(text, "Erreur");
        else if (kind == "question")
            prompter.question(text, Prompter::YesNo, "Tavrel", Prompter::Yes);
        else
            prompter.askText("Tavrel", text, QString());
        QVERIFY2(seen, "the box never showed the text");
        QCOMPARE(shown, text);
        // PlainText is required because AutoText lets Qt guess from the tags that the string is
        // markup.
        QCOMPARE(format, Qt::PlainText);
    }
};

TAVREL_TEST_MAIN(TestBoxText)
#include "tst_boxtext.moc"
