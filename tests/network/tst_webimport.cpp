// The code import (Form16), the update check (Form15) and the extensions menu,
// against a real HTTP server on 127.0.0.1.

#include "testenv.h"
#include "scriptedprompter.h"
#include "../workspace/httpserver.h"

#include "network/codeimportdialog.h"
#include "network/positionscramble.h"
#include "network/updatedialog.h"
#include "network/webimportfeature.h"
#include "network/webimportrules.h"

#include "app/mainwindow.h"
#include "core/commandtable.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "workspace/browserwindow.h"
#include "workspace/previewcontroller.h"
#include "workspace/webview.h"

#include <QAction>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>

using namespace tavrel;

namespace {

// A port nobody listens on.
quint16 closedPort()
{
    // Listening on port 0 makes the system choose a free port; closing the probe straight after
    // leaves that number with no listener, so a later connection to it is refused. If listen
    // fails, serverPort() returns 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Searches all of the widget's descendants, not only its direct children, and returns null when no
// QLabel has that object name.
QLabel *label(QWidget *w, const char *name)
{
    return w->findChild<QLabel *>(QLatin1String(name));
}

} // namespace

// One local HTTP server serves the site folder for every test function. Each test writes its files
// with serve() before requesting them, and a file written by an earlier test stays served for the
// later ones.
class TestWebImport : public QObject
{
    Q_OBJECT

    QString m_site;
    // Started once in initTestCase on m_site; its address() is the base for every served file.
    LocalHttpServer m_server;

    // QVERIFY returns only from this helper, so a failed write is reported but the calling test
    // keeps running.
    void serve(const QString &name, const QByteArray &bytes) { QVERIFY(test::writeFile(m_site + "/" + name, bytes)); }

private slots:
    // Runs before any test's _data function, so m_server.address() is already valid when
    // failedImportReturnsToIdle_data builds its rows.
    void initTestCase()
    {
        m_site = test::sandboxRoot() + QStringLiteral("/site");
        QVERIFY(QDir().mkpath(m_site));
        QVERIFY(m_server.start(m_site));
    }

    // --- Form16 ---------------------------------------------------------------

    void importOpensDocument_data()
    {
        // Columns: the served file name, its raw bytes on disk, the document kind expected from
        // the import and the decoded text expected in the editor.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // The UTF-8 row must decode to "été". The second row holds a lone 0xE9 byte, which is not
        // valid UTF-8, so it must be read as windows-1252 to give "café"; its CRLF must survive
        // unchanged.
        QTest::newRow("php, utf-8") << "index.php" << QByteArray("<?php echo \"\xc3\xa9t\xc3\xa9\"; ?>\n")
                                    << "Php" << QString::fromUtf8("<?php echo \"été\"; ?>\n");
        QTest::newRow("html, windows-1252") << "page.htm" << QByteArray("<p>caf\xe9</p>\r\n") << "Html"
                                            << QString::fromUtf8("<p>café</p>\r\n");
    }
    void importOpensDocument()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        // The file is written before the request, so the server finds it.
        serve(file, bytes);
        DocumentManager documents;
        test::ScriptedPrompter prompter;
        // The dialog creates documents only through this callback; the test later checks that the
        // name passed in is the full address.
        CodeImportDialog dialog(&prompter, [&](const QString &n, const QString &t) { return documents.create(n, t); });
        QCOMPARE(dialog.objectName(), QStringLiteral("Form16"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Importation de code"));
        auto *ed = dialog.findChild<QLineEdit *>("ed");
        QVERIFY(ed);
        QCOMPARE(ed->text(), QStringLiteral("http://"));
        dialog.show();
        // Waiting until the window is exposed makes the synthetic click reach a shown button.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        const QString address = m_server.address() + "/" + file;
        ed->setText(address);
        // The spy exists before the click, so an emission during the fetch cannot be missed.
        QSignalSpy done(&dialog, &CodeImportDialog::importFinished);
        QTest::mouseClick(dialog.findChild<QPushButton *>("SpeedButton1"), Qt::LeftButton);
        // These checks run before the event loop turns again, so the busy state (title, bold
        // waiting label, disabled button, override cursor) must be set synchronously by the click.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Importation du code en cours..."));
        QVERIFY(label(&dialog, "pat")->isVisible());
        QCOMPARE(label(&dialog, "pat")->text(), QStringLiteral("Veuillez patienter"));
        QVERIFY(label(&dialog, "pat")->font().bold());
        QVERIFY(!dialog.findChild<QPushButton *>("SpeedButton1")->isEnabled());
        QVERIFY(QApplication::overrideCursor());

        // wait() spins the event loop for up to 20 seconds while the reply arrives.
        QVERIFY(done.wait(20000));
        // The first argument of the first emission is the success flag.
        QCOMPARE(done.first().first().toBool(), true);
        QCOMPARE(documents.numbers().size(), 1);
        const int n = documents.current();
        QCOMPARE(documents.path(n), address);
        QCOMPARE(documents.kind(n), kind);
        QCOMPARE(documents.editor(n)->text(), text);
        // On success the dialog is accepted and hidden, and every busy change is undone with no
        // message shown.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Importation de code"));
        QVERIFY(!label(&dialog, "pat")->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(prompter.messages.isEmpty());
    }

    // Two kinds of failure: a refused connection and a server that answers for a page it does not
    // have.
    void failedImportReturnsToIdle_data()
    {
        QTest::addColumn<QString>("address");
        // closedPort() runs when the row is built, so the port is free at that moment.
        QTest::newRow("unreachable port") << QStringLiteral("http://127.0.0.1:%1/index.php").arg(closedPort());
        QTest::newRow("missing page") << m_server.address() + "/absente.php";
    }
    void failedImportReturnsToIdle()
    {
        QFETCH(QString, address);
        DocumentManager documents;
        test::ScriptedPrompter prompter;
        CodeImportDialog dialog(&prompter, [&](const QString &n, const QString &t) { return documents.create(n, t); });
        dialog.show();
        dialog.findChild<QLineEdit *>("ed")->setText(address);
        QSignalSpy done(&dialog, &CodeImportDialog::importFinished);
        // Return in the address field starts the same fetch as the button.
        QTest::keyClick(dialog.findChild<QLineEdit *>("ed"), Qt::Key_Return);
        // The fetch is already running when keyClick returns.
        QVERIFY(dialog.isFetching());
        QVERIFY(done.wait(20000));
        QCOMPARE(done.first().first().toBool(), false);
        QVERIFY(documents.numbers().isEmpty());
        // After a failure the dialog stays open, idle, with the typed address kept for another
        // try.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Importation de code"));
        QVERIFY(!label(&dialog, "pat")->isVisible());
        QVERIFY(dialog.findChild<QPushButton *>("SpeedButton1")->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(dialog.findChild<QLineEdit *>("ed")->text(), address);
    }

    // Cancels while a request is really in flight and checks that nothing comes back afterwards.
    void cancelAbortsForReal()
    {
        // A server that accepts and never answers.
        QTcpServer silent;
        // Port 0 gives a free loopback port; the server accepts connections but the test never
        // writes a reply.
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        DocumentManager documents;
        test::ScriptedPrompter prompter;
        CodeImportDialog dialog(&prompter, [&](const QString &n, const QString &t) { return documents.create(n, t); });
        dialog.show();
        dialog.findChild<QLineEdit *>("ed")->setText(QStringLiteral("http://127.0.0.1:%1/lent.php").arg(silent.serverPort()));
        QSignalSpy done(&dialog, &CodeImportDialog::importFinished);
        QTest::mouseClick(dialog.findChild<QPushButton *>("SpeedButton1"), Qt::LeftButton);
        // Blocks until the dialog's connection reaches the silent server.
        QVERIFY(silent.waitForNewConnection(10000));
        QTcpSocket *peer = silent.nextPendingConnection();
        // Polls until the request bytes have arrived, so the cancel happens mid-request rather
        // than while still connecting.
        QVERIFY(QTest::qWaitFor([&] { return peer->bytesAvailable() > 0 || peer->waitForReadyRead(50); }, 10000));
        QVERIFY(dialog.isFetching());

        // The second button cancels; the checks below run at once, so the abort must be
        // synchronous.
        QTest::mouseClick(dialog.findChild<QPushButton *>("SpeedButton2"), Qt::LeftButton);
        QVERIFY(!dialog.isFetching());
        QVERIFY(!dialog.isVisible());
        QVERIFY(!label(&dialog, "pat")->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        // The connection is dropped and nothing arrives later.
        QVERIFY(peer->state() == QAbstractSocket::UnconnectedState || peer->waitForDisconnected(10000));
        // Lets any queued signal be delivered, so an empty spy proves no late importFinished
        // follows the cancel.
        QCoreApplication::processEvents();
        QVERIFY(done.isEmpty());
        QVERIFY(documents.numbers().isEmpty());
    }

    // Escape on a dialog normally rejects it; here it must also stop the fetch.
    void escapeWhileFetchingAborts()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        DocumentManager documents;
        test::ScriptedPrompter prompter;
        CodeImportDialog dialog(&prompter, [&](const QString &n, const QString &t) { return documents.create(n, t); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QLineEdit *>("ed")->setText(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()));
        // Calling importer() directly starts the fetch without a click.
        dialog.importer();
        QVERIFY(dialog.isFetching());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isFetching());
        QVERIFY(!dialog.isVisible());
        QVERIFY(!QApplication::overrideCursor());
    }

    // A bare scheme with no host and a local file address must both be refused before any request
    // is made.
    void notAWebAddress()
    {
        DocumentManager documents;
        test::ScriptedPrompter prompter;
        CodeImportDialog dialog(&prompter, [&](const QString &n, const QString &t) { return documents.create(n, t); });
        dialog.show();
        for (const QString &address : {QStringLiteral("http://"), QStringLiteral("file:///etc/passwd")}) {
            // Cleared on each pass so the comparison covers only this address's messages.
            prompter.messages.clear();
            dialog.findChild<QLineEdit *>("ed")->setText(address);
            dialog.importer();
            QVERIFY(!dialog.isFetching());
            // Exactly one message, with the dialog left open and the address untouched.
            QCOMPARE(prompter.messages,
                     QStringList("Tapez l'adresse complète d'une page, commençant par http:// ou https://."));
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.findChild<QLineEdit *>("ed")->text(), address);
        }
        QVERIFY(documents.numbers().isEmpty());
    }

    // --- Form15 ---------------------------------------------------------------

    void versionCheck_data()
    {
        // Columns: the version file's content, whether the "latest version" label shows, and
        // whether the download link shows.
        QTest::addColumn<QByteArray>("versionFile");
        QTest::addColumn<bool>("latest");
        QTest::addColumn<bool>("link");
        // The running version reads 2.70. Equal text shows only "dern"; 2.71 shows only the link;
        // 10.0 shows neither; a trailing line break or markup makes the text differ and shows the
        // link.
        QTest::newRow("2.70") << QByteArray("2.70") << true << false;
        QTest::newRow("2.71") << QByteArray("2.71") << false << true;
        QTest::newRow("10.0") << QByteArray("10.0") << false << false;
        QTest::newRow("2.70 and a line break") << QByteArray("2.70\n") << false << true;
        QTest::newRow("markup") << QByteArray("<b>2.71</b>") << false << true;
    }
    void versionCheck()
    {
        QFETCH(QByteArray, versionFile);
        QFETCH(bool, latest);
        QFETCH(bool, link);
        serve("tv.txt", versionFile);
        // The address is read at each check; versionCheckFailure changes it between checks on one
        // dialog.
        QVERIFY(Settings::write(setting::versionAddress, m_server.address() + "/tv.txt"));
        test::ScriptedPrompter prompter;
        // No page-opening callback is needed, since this test never clicks the link.
        UpdateDialog dialog(&prompter, nullptr);
        QCOMPARE(dialog.objectName(), QStringLiteral("Form15"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Mise à jour"));
        // The running version is shown before any check.
        QCOMPARE(label(&dialog, "actu")->text(), QStringLiteral("2.70"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QSignalSpy done(&dialog, &UpdateDialog::checkFinished);
        QTest::mouseClick(dialog.findChild<QPushButton *>("SpeedButton1"), Qt::LeftButton);
        // The title changes synchronously when the check starts, and is restored once it finishes.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Vérification en cours..."));
        QVERIFY(done.wait(20000));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Mise à jour"));
        // The fetched bytes are shown as Latin-1 text exactly, line break and tags included.
        QCOMPARE(label(&dialog, "dispo")->text(), QString::fromLatin1(versionFile));
        // Shown as received: a tag stays visible text.
        QCOMPARE(label(&dialog, "dispo")->textFormat(), Qt::PlainText);
        QCOMPARE(label(&dialog, "dern")->isVisible(), latest);
        if (latest) {
            QCOMPARE(label(&dialog, "dern")->text(), QStringLiteral("Vous possédez la dernière version de Tavrel"));
            // dernPosition() is the label's home position; the failure case shifts it from there.
            QCOMPARE(label(&dialog, "dern")->pos(), UpdateDialog::dernPosition());
        }
        QCOMPARE(label(&dialog, "dl")->isVisible(), link);
        // The link text is set even when the link is hidden.
        QCOMPARE(label(&dialog, "dl")->text(), QStringLiteral("Télécharger la dernière version de Tavrel"));
    }

    void versionCheckFailure()
    {
        // A closed port makes the check fail with a refused connection.
        QVERIFY(Settings::write(setting::versionAddress, QStringLiteral("http://127.0.0.1:%1/tv.txt").arg(closedPort())));
        test::ScriptedPrompter prompter;
        UpdateDialog dialog(&prompter, nullptr);
        dialog.show();
        QSignalSpy done(&dialog, &UpdateDialog::checkFinished);
        dialog.checkNow();
        QVERIFY(done.wait(20000));
        QLabel *dern = label(&dialog, "dern");
        QVERIFY(dern->isVisible());
        QCOMPARE(dern->text(), QStringLiteral("Vous devez être connecté à internet"));
        // On failure the label moves 12 pixels to the right of its home position.
        QCOMPARE(dern->pos(), UpdateDialog::dernPosition() + QPoint(12, 0));
        QVERIFY(!label(&dialog, "dl")->isVisible());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Mise à jour"));

        // A second failure does not move it further.
        dialog.checkNow();
        // A second failure leaves the same 12-pixel offset, so the shift is measured from home,
        // not added to the current position.
        QVERIFY(done.wait(20000));
        QCOMPARE(dern->pos(), UpdateDialog::dernPosition() + QPoint(12, 0));

        // "&Fermer" puts everything back.
        QTest::mouseClick(dialog.findChild<QPushButton *>("SpeedButton2"), Qt::LeftButton);
        // Closing hides the dialog, hides and re-homes the label and clears the fetched version.
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dern->isVisible());
        QCOMPARE(dern->pos(), UpdateDialog::dernPosition());
        QCOMPARE(label(&dialog, "dispo")->text(), QString());

        // A version file that is not a web address fails the same way.
        QVERIFY(Settings::write(setting::versionAddress, QStringLiteral("file:///etc/hostname")));
        // Shown again because the close hid it.
        dialog.show();
        dialog.checkNow();
        // No wait: an address that is not a web address fails inside checkNow(), before it
        // returns.
        QCOMPARE(dern->text(), QStringLiteral("Vous devez être connecté à internet"));
        QVERIFY(dern->isVisible());
    }

    void downloadLinkShowsThePage()
    {
        serve("tv.txt", "2.71");
        QVERIFY(Settings::write(setting::versionAddress, m_server.address() + "/tv.txt"));
        // The installer address ends in .htm, so the link is handed to the callback instead of
        // being downloaded.
        QVERIFY(Settings::write(setting::installerAddress, m_server.address() + "/telechargement.htm"));
        test::ScriptedPrompter prompter;
        QList<QUrl> shown;
        // The callback records each URL instead of opening a browser.
        UpdateDialog dialog(&prompter, [&](const QUrl &url) { shown << url; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy done(&dialog, &UpdateDialog::checkFinished);
        dialog.checkNow();
        QVERIFY(done.wait(20000));
        auto *dl = qobject_cast<LinkLabel *>(label(&dialog, "dl"));
        QVERIFY(dl && dl->isVisible());
        QCOMPARE(dl->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(dl->accessibleName(), QStringLiteral("Télécharger la dernière version de Tavrel"));

        // Underlined while the mouse is over it.
        QVERIFY(!dl->font().underline());
        // A synthetic enter event with local and global positions triggers the hover underline;
        // the leave event removes it.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), dl->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(dl, &enter);
        QVERIFY(dl->font().underline());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(dl, &leave);
        QVERIFY(!dl->font().underline());

        // Pressing shifts the label by (2, 2); the release puts it back, hands the URL to the
        // callback and closes the dialog.
        const QPoint at = dl->pos();
        QTest::mousePress(dl, Qt::LeftButton);
        QCOMPARE(dl->pos(), at + QPoint(2, 2));
        QTest::mouseRelease(dl, Qt::LeftButton);
        QCOMPARE(shown, QList<QUrl>({QUrl(m_server.address() + "/telechargement.htm")}));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dl->pos(), at);
        // Nothing was fetched from the download address by the program itself.
        QVERIFY(!m_server.requests().contains("GET /telechargement.htm HTTP/1.1"));
    }

    void installerLinkOffersToSaveIt()
    {
        // Three bytes taken with an explicit length, then an explicit NUL: a plain string literal
        // would stop at that NUL.
        const QByteArray installerPath = QByteArray("MZ\x90", 3) + QByteArray(1, '\0') + " pas un vrai programme";
        serve("tv.txt", "2.71");
        serve("tavrel-setup.exe", installerPath);
        QVERIFY(Settings::write(setting::versionAddress, m_server.address() + "/tv.txt"));
        QVERIFY(Settings::write(setting::installerAddress, m_server.address() + "/tavrel-setup.exe"));
        test::ScriptedPrompter prompter;
        QList<QUrl> shown;
        UpdateDialog dialog(&prompter, [&](const QUrl &url) { shown << url; });
        const QString target = test::sandboxRoot() + "/enregistre-setup.exe";
        QStringList suggested;
        // Replaces the save dialog: records the suggested file name and always answers the fixed
        // target.
        dialog.setSavePicker([&](const QString &path) {
            suggested << QFileInfo(path).fileName();
            return target;
        });
        dialog.show();
        QSignalSpy done(&dialog, &UpdateDialog::checkFinished);
        dialog.checkNow();
        QVERIFY(done.wait(20000));
        // Created after the check so it counts only download emissions.
        QSignalSpy saved(&dialog, &UpdateDialog::downloadFinished);

        // Declined: nothing fetched, nothing shown.
        prompter.answers.enqueue(Prompter::No);
        dialog.downloadUpdate();
        QCOMPARE(saved.size(), 1);
        QVERIFY(!QFile::exists(target));

        // A "Yes" starts an asynchronous fetch, so this time the spy must wait.
        prompter.answers.enqueue(Prompter::Yes);
        dialog.downloadUpdate();
        QVERIFY(saved.wait(20000));
        // The picker is called only on the accepted try, with the name taken from the URL.
        QCOMPARE(suggested, QStringList({"tavrel-setup.exe"}));
        QCOMPARE(test::readFile(target), installerPath);
        // The saved copy has no user-execute permission.
        QVERIFY(!(QFile::permissions(target) & QFileDevice::ExeUser));
        // The first message is the confirmation question from the declined try; the last reports
        // the saved path.
        QCOMPARE(prompter.messages.first(), QStringLiteral("Le lien mène au fichier « tavrel-setup.exe ».\nVoulez-vous "
                                                           "l'enregistrer ? Il sera seulement enregistré, pas ouvert ni lancé."));
        QCOMPARE(prompter.messages.last(), QStringLiteral("Le fichier a été enregistré : ") + target);
        QVERIFY(shown.isEmpty());
    }

    // Only addresses whose last segment looks like a downloadable file give a name; pages (either
    // case, with a query), folders and names without an extension give an empty string.
    void downloadFileNames_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("file");
        QTest::newRow("installer") << "http://exemple.fr/dl/tavrel-setup.exe" << "tavrel-setup.exe";
        QTest::newRow("archive") << "https://exemple.fr/tavrel.tar.gz" << "tavrel.tar.gz";
        QTest::newRow("page") << "http://exemple.fr/telechargement.htm" << "";
        QTest::newRow("script page") << "http://exemple.fr/dl.PHP?v=2" << "";
        QTest::newRow("folder") << "http://exemple.fr/dl/" << "";
        QTest::newRow("no extension") << "http://exemple.fr/telecharger" << "";
    }
    void downloadFileNames()
    {
        QFETCH(QString, address);
        QFETCH(QString, file);
        // A plain function of the URL; no server is involved.
        QCOMPARE(webimport::downloadFileName(QUrl(address)), file);
    }

    // --- Extensions -----------------------------------------------------------

    void extensionsMenu()
    {
        // Removes stored extensions so earlier tests leave no entries in the list.
        QDir(extensions::folderPath()).removeRecursively();
        QWidget window;
        CommandTable commands(&window);
        auto *menu = new QMenu(QStringLiteral("Extensions"), &window);
        menu->setObjectName(QStringLiteral("Extensions1"));
        // Registered before install; the test then checks that the feature's add item lands in
        // this menu.
        commands.registerMenu(menu);
        DocumentManager documents;
        test::ScriptedPrompter prompter;
        PreviewController preview(&window);
        Services services;
        // The feature reaches the preview controller only through these services.
        services.provide(&preview);
        QTabWidget side;
        FeatureContext context{&documents, &commands, &side, &prompter, &window, &services};
        WebImportFeature feature;
        // Installing creates the list submenu and the add item checked below.
        feature.install(context);

        auto *list = window.findChild<QMenu *>("Listedesextensions1");
        QVERIFY(list);
        QCOMPARE(list->title(), QStringLiteral("Liste des extensions"));
        QAction *add = commands.find("Ajouteruneextension1");
        QVERIFY(add && menu->actions().contains(add));
        QCOMPARE(add->text(), QStringLiteral("Ajouter une extension..."));

        // Installing two packages through the menu item, then the first name again.
        const QString page = m_server.address() + "/ext.htm";
        serve("ext.htm", "<html><head><title>Ext</title></head><body>ext</body></html>");
        const QString dir = test::sandboxRoot() + "/paquets/";
        // Package files: one with an empty Url, one whose name holds an ampersand, one reusing the
        // first name with the page address, and one with a bracketed name that must be refused.
        // Addresses are stored as positionScramble() gives them.
        QVERIFY(test::writeFile(dir + "un.pltv", "[Liste]\r\nNom=Vide\r\nUrl=\r\n"));
        QVERIFY(test::writeFile(dir + "deux.pltv", "[Liste]\r\nNom=Page & co\r\nUrl=" + positionScramble(page).toUtf8() + "\r\n"));
        QVERIFY(test::writeFile(dir + "trois.pltv", "[Liste]\r\nNom=Vide\r\nUrl=" + positionScramble(page).toUtf8() + "\r\n"));
        QVERIFY(test::writeFile(dir + "mauvais.pltv", "[Liste]\r\nNom=[x]\r\nUrl=aca\r\n"));
        QStringList chosen{dir + "un.pltv", dir + "deux.pltv"};
        // Each call hands out the next queued path; an empty string stands for a cancelled choice.
        feature.setPackageChooser([&] { return chosen.isEmpty() ? QString() : chosen.takeFirst(); });
        // Two triggers install the first two packages without any message.
        add->trigger();
        add->trigger();
        QVERIFY(prompter.messages.isEmpty());

        // The list is rebuilt from the stored extensions each time the menu is about to show.
        emit menu->aboutToShow();
        QCOMPARE(list->actions().size(), 2);
        QCOMPARE(list->actions().at(0)->text(), QStringLiteral("Vide"));
        // The ampersand is doubled so the menu shows it literally instead of using it as a
        // shortcut marker.
        QCOMPARE(list->actions().at(1)->text(), QStringLiteral("Page && co"));

        // An empty address: the browser window on an empty page.
        list->actions().at(0)->trigger();
        BrowserWindow *form35 = preview.browserWindow();
        QVERIFY(form35->isVisible());
        QCOMPARE(form35->windowTitle(), QStringLiteral("Extension de Tavrel"));
        // The browser window opens with a 640 by 480 frame.
        QCOMPARE(form35->frameGeometry().size(), QSize(640, 480));
        QCOMPARE(form35->web()->url(), QUrl());
        form35->hide();

        // A page.
        list->actions().at(1)->trigger();
        QVERIFY(form35->isVisible());
        // Loading is asynchronous, so the URL is polled for up to 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(form35->web()->url(), QUrl(page), 20000);

        // The same name again replaces its address; the list is read anew.
        chosen = {dir + "trois.pltv"};
        // Reusing the name "Vide" replaces its address, so the list still holds two entries.
        add->trigger();
        emit menu->aboutToShow();
        QCOMPARE(list->actions().size(), 2);
        // value_or("?") makes a missing entry fail the comparison instead of throwing.
        QCOMPARE(extensions::storedAddress("Vide").value_or("?"), positionScramble(page));

        // A refused name: a message and nothing installed.
        chosen = {dir + "mauvais.pltv"};
        // The refused package adds one message and installs nothing.
        add->trigger();
        QCOMPARE(prompter.messages.size(), 1);
        emit menu->aboutToShow();
        QCOMPARE(list->actions().size(), 2);

        // The dialog's choice cancelled: nothing happens.
        add->trigger();
        // The queue is now empty, so the chooser returns an empty string; the cancelled choice
        // adds no message.
        QCOMPARE(prompter.messages.size(), 1);
    }

    void extensionWithLocalAddressIsRefused()
    {
        QDir(extensions::folderPath()).removeRecursively();
        // Installed directly, bypassing the menu and the package file.
        QVERIFY(extensions::install({"Locale", positionScramble("file:///etc/passwd")}));
        QWidget window;
        CommandTable commands(&window);
        DocumentManager documents;
        test::ScriptedPrompter prompter;
        PreviewController preview(&window);
        Services services;
        services.provide(&preview);
        // No side tab widget is given; the feature installs without one.
        FeatureContext context{&documents, &commands, nullptr, &prompter, &window, &services};
        WebImportFeature feature;
        feature.install(context);
        feature.openExtension("Locale");
        QCOMPARE(prompter.messages.size(), 1);
        // The message names the refused address, and the browser window stays hidden.
        QVERIFY(prompter.messages.first().contains("file:///etc/passwd"));
        QVERIFY(!preview.browserWindow()->isVisible());
    }

    // --- In the main window ------------------------------------------------------

    void mainWindowWiring()
    {
        QDir(extensions::folderPath()).removeRecursively();
        serve("index.php", "<?php phpinfo(); ?>");
        MainWindow w{QString()};
        w.show();
        // Looks only at the menu's direct actions; the cast gives both returns the same type for
        // the lambda.
        auto has = [](QMenu *menu, const char *name) {
            for (QAction *a : menu->actions())
                if (a->objectName() == QLatin1String(name))
                    return a;
            return static_cast<QAction *>(nullptr);
        };
        auto *outils = w.findChild<QMenu *>("Outils");
        auto *helpMenu = w.findChild<QMenu *>("N6");
        auto *ext = w.findChild<QMenu *>("Extensions1");
        QVERIFY(outils && helpMenu && ext);
        QAction *n14 = has(outils, "N14");
        QVERIFY(n14);
        QCOMPARE(n14->text(), QStringLiteral("&Importation de code..."));
        QAction *maj = has(helpMenu, "Miseajour1");
        QVERIFY(maj);
        QCOMPARE(maj->text(), QStringLiteral("Mise à jour..."));
        // indexOf returns -1 for a missing item, so a missing "À propos" entry also fails this
        // order check.
        QVERIFY(helpMenu->actions().indexOf(maj) < helpMenu->actions().indexOf(has(helpMenu, "APropos1")));
        QVERIFY(has(ext, "Listedesextensions1"));
        QVERIFY(has(ext, "Ajouteruneextension1"));
        // Showing the menu creates the extensions folder removed at the start of the test.
        emit ext->aboutToShow();
        QVERIFY(QDir(extensions::folderPath()).exists());

        // The import through the window: a new document tab of kind Php.
        auto *feature = w.findChild<WebImportFeature *>();
        QVERIFY(feature);
        CodeImportDialog *form16 = feature->importDialog();
        form16->show();
        form16->findChild<QLineEdit *>("ed")->setText(m_server.address() + "/index.php");
        QSignalSpy done(form16, &CodeImportDialog::importFinished);
        // importer() starts the fetch directly, as the button would.
        form16->importer();
        QVERIFY(done.wait(20000));
        QCOMPARE(done.first().first().toBool(), true);
        // The imported page opens as the current document, so its editor holds the served text.
        Editor *editor = w.currentEditor();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("<?php phpinfo(); ?>"));
    }
};

TAVREL_TEST_MAIN(TestWebImport)
#include "tst_webimport.moc"
