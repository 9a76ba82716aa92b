/*
 * Checks the startup helpers. It loads the French translations whatever the default locale is.
 * runGuarded and deliverGuarded must catch any exception and report it in a critical message box.
 * classifyStartArgument chooses the kind of the first document from a path. commandLineFiles turns
 * raw arguments into absolute paths plus messages for names that are not valid UTF-8. Message
 * boxes are closed and recorded by a polling timer, so the tests never block on them.
 */
#include "app/startup.h"

#include "testenv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <stdexcept>

using namespace tavrel;

namespace {

// Holds what watchBoxes saw: the title, text and icon of the last box, and how many boxes it
// closed.
struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int count = 0;
};

// Closes each modal message box as it appears, noting what it said.
void watchBoxes(SeenBox &seen, QObject *owner)
{
    // The timer is owned by owner, so it dies with the test's local watcher; its lambda holds seen
    // by reference, so seen must outlive owner, as it does when declared first.
    auto *timer = new QTimer(owner);
    // It polls every 10 ms because a modal box blocks the test's own code, while the timer still
    // fires inside the box's event loop.
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, owner, [&seen] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            ++seen.count;
            // Clicking Ok ends the modal loop so that the guarded call can return.
            box->button(QMessageBox::Ok)->click();
        }
    });
    timer->start();
}

} // namespace

class TstStartup : public QObject
{
    Q_OBJECT

private slots:
    void frenchWhateverTheLocale()
    {
        // Every translator owned by the application is removed and deleted, so the first check
        // sees untranslated text; the German default then shows that the French files are loaded
        // regardless of locale.
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString("&Yes"));
        // Two translation files must be installed, after which Qt's own strings such as "&Yes" and
        // "Cancel" come back in French.
        QCOMPARE(installFrenchTranslations(*qApp), 2);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString("&Oui"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Annuler"));
        // Restoring the C locale keeps later tests from seeing German as the default.
        QLocale::setDefault(QLocale::c());
    }

    void normalRunShowsNothing()
    {
        SeenBox seen;
        QObject watcher;
        watchBoxes(seen, &watcher);
        QCOMPARE(runGuarded([] { return 0; }), 0);
        QTest::qWait(50);
        QCOMPARE(seen.count, 0);
    }

    void exceptionIsShownThenEndsWithZero_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QString>("text");
        QTest::newRow("std::exception") << true << "Échec de la création de la fenêtre";
        QTest::newRow("autre") << false << "Une erreur inattendue s'est produite.";
    }
    void exceptionIsShownThenEndsWithZero()
    {
        QFETCH(bool, standard);
        QFETCH(QString, text);
        SeenBox seen;
        QObject watcher;
        watchBoxes(seen, &watcher);
        // A std::exception must show its own message, anything else a fixed message; both cases
        // show a critical box titled "Erreur" and make runGuarded return 0.
        const int code = runGuarded([&]() -> int {
            if (standard)
                throw std::runtime_error("Échec de la création de la fenêtre");
            throw 42;
        });
        QCOMPARE(code, 0);
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.title, QString("Erreur"));
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.icon, QMessageBox::Critical);
    }

    void firstDocumentFromArgument_data()
    {
        QTest::addColumn<QString>("name"); // created in the sandbox when it ends with a file name
        QTest::addColumn<bool>("create");
        QTest::addColumn<int>("kind");
        QTest::newRow("aucun") << "" << false << int(StartFile::UntitledHtml);
        QTest::newRow("page") << "mon site/index.php" << true << int(StartFile::Document);
        QTest::newRow("projet") << "projets/site web.ptv" << true << int(StartFile::Project);
        QTest::newRow("projet en majuscules") << "SITE.PTV" << true << int(StartFile::Project);
        QTest::newRow("inexistant") << "absent.htm" << false << int(StartFile::UntitledHtml);
        // A directory whose name ends in .ptv is not a project: like an empty or a missing path,
        // it falls back to an untitled HTML document.
        QTest::newRow("dossier") << "dossier.ptv/" << true << int(StartFile::UntitledHtml);
    }
    void firstDocumentFromArgument()
    {
        QFETCH(QString, name);
        QFETCH(bool, create);
        QFETCH(int, kind);
        QString path;
        if (!name.isEmpty()) {
            path = test::sandboxRoot() + "/home/" + name;
            // A name ending in a slash is created as a directory, and any other name as a one-byte
            // file.
            if (create && name.endsWith('/'))
                QVERIFY(QDir().mkpath(path));
            else if (create)
                QVERIFY(test::writeFile(path, "x"));
        }
        const StartFile start = classifyStartArgument(path);
        QCOMPARE(int(start.kind), kind);
        // Only the untitled result drops the path; Document and Project results keep it unchanged.
        QCOMPARE(start.path, kind == StartFile::UntitledHtml ? QString() : path);
    }

    // Every argument names a file; a first "--" only separates; a name that
    // is not valid UTF-8 cannot be opened and is said so.
    void commandLine_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("unreadable");
        // Relative names are expected to be resolved against the current directory.
        const QString here = QDir::currentPath() + "/";
        // Qt option names such as -reverse and -platform are taken as file names too, resolved
        // like any relative name.
        QTest::newRow("option de Qt") << QList<QByteArray>{"-reverse", "-platform", "x.html"}
                                      << QStringList{here + "-reverse", here + "-platform", here + "x.html"}
                                      << QStringList();
        // Only the first "--" is dropped; the second one, and the "-style" after it, are file
        // names.
        QTest::newRow("apres --") << QList<QByteArray>{"a.html", "--", "--", "-style"}
                                  << QStringList{here + "a.html", here + "--", here + "-style"} << QStringList();
        QTest::newRow("chemin absolu accentue") << QList<QByteArray>{"/srv/\xc3\xa9t\xc3\xa9.php"}
                                                << QStringList{"/srv/été.php"} << QStringList();
        // The bad byte appears as U+FFFD in the message and its name is left out of files, while
        // the valid name beside it is still kept.
        QTest::newRow("octets hors UTF-8")
            << QList<QByteArray>{"caf\xe9.html", "b.css"} << QStringList{here + "b.css"}
            << QStringList{"Le nom de fichier « caf\uFFFD.html » n'est pas écrit en UTF-8 : Tavrel ne peut pas "
                           "ouvrir ce fichier. Renommez-le puis ouvrez-le de nouveau."};
    }

    void commandLine()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(QStringList, files);
        QFETCH(QStringList, unreadable);
        const CommandLineFiles got = commandLineFiles(arguments);
        QCOMPARE(got.files, files);
        QCOMPARE(got.unreadable, unreadable);
    }

    void eventHandlerExceptionIsShownAndRunGoesOn()
    {
        SeenBox seen;
        QObject watcher;
        watchBoxes(seen, &watcher);
        // When the callable throws, deliverGuarded shows the exception text and returns false; the
        // next call returns the callable's true and shows no further box.
        QVERIFY(!deliverGuarded([]() -> bool { throw std::runtime_error("Commande impossible"); }));
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.text, QString("Commande impossible"));
        QVERIFY(deliverGuarded([] { return true; }));
        QCOMPARE(seen.count, 1);
    }
};

TAVREL_TEST_MAIN(TstStartup)
#include "tst_startup.moc"
