/*
 * Tests the free functions behind the preview. They cover which test resolutions fit a screen and
 * their captions, the window caption, and the external browsers and help address read from
 * SettingsStore. They also check the built-in help page, the size limit for a content address, the
 * HTML MIME type, the charset a page declares, and the context menu's actions and French texts.
 * Each check calls a function directly on table rows, and the settings tests write the store
 * first.
 */
#include "testenv.h"

#include "core/settingsstore.h"
#include "workspace/previewrules.h"

#include <QtTest>

using namespace tavrel;
using P = QWebEnginePage;

class TestPreviewRules : public QObject
{
    Q_OBJECT

private slots:
    void resolutionsForScreenHeight_data()
    {
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<QStringList>("offered");
        const QStringList all{"N640x4801", "N800x6001", "N1024x7681"};
        // 640 x 480 is offered for every height tested. 800 x 600 appears from 601 up and 1024 x
        // 768 from 769 up, so those two need a screen taller than their own height.
        QTest::newRow("480") << 480 << QStringList{"N640x4801"};
        QTest::newRow("600") << 600 << QStringList{"N640x4801"};
        QTest::newRow("601") << 601 << QStringList{"N640x4801", "N800x6001"};
        QTest::newRow("768") << 768 << QStringList{"N640x4801", "N800x6001"};
        QTest::newRow("769") << 769 << all;
        QTest::newRow("1080") << 1080 << all;
    }
    void resolutionsForScreenHeight()
    {
        QFETCH(int, screenHeight);
        QFETCH(QStringList, offered);
        QCOMPARE(offeredResolutions(screenHeight), offered);
    }

    void resolutionTable()
    {
        // Captions are compared exactly as stored in kTestResolutions, spacing included.
        QCOMPARE(QString(kTestResolutions[0].caption), QString("640 x 480"));
        QCOMPARE(QString(kTestResolutions[1].caption), QString("800 x600"));
        QCOMPARE(QString(kTestResolutions[2].caption), QString("1024 x 768"));
        QCOMPARE(QSize(kTestResolutions[2].width, kTestResolutions[2].height), QSize(1024, 768));
    }

    void resolutionCaption_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("saved") << "/site/index.php" << "Tavrel - index.php";
        // An empty path is captioned as Sans Titre. Otherwise only the file name follows the
        // program name, so /site/index.php gives Tavrel - index.php.
        QTest::newRow("Sans Titre") << "Sans Titre" << "Tavrel - Sans Titre";
        QTest::newRow("empty") << "" << "Tavrel - Sans Titre";
        QTest::newRow("untitled with extension") << "Sans Titre.htm" << "Tavrel - Sans Titre.htm";
    }
    void resolutionCaption()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        QCOMPARE(tavrel::resolutionCaption(path), caption);
    }

    void externalBrowserOffered_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("offered");
        // A browser is offered only when both its program and its name are stored.
        QTest::newRow("both") << "/usr/bin/firefox" << "Firefox" << true;
        QTest::newRow("no name") << "/usr/bin/firefox" << "" << false;
        QTest::newRow("no program") << "" << "Firefox" << false;
        QTest::newRow("neither") << "" << "" << false;
    }
    void externalBrowserOffered()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QFETCH(bool, offered);
        SettingsStore::set("nav2", program);
        SettingsStore::set("nomnav2", name);
        const ExternalBrowser b = externalBrowser(2);
        QCOMPARE(b.program, program);
        QCOMPARE(b.name, name);
        QCOMPARE(b.offered(), offered);
        // Numbers 0 and 4 give a browser that is not offered.
        QVERIFY(!externalBrowser(0).offered());
        QVERIFY(!externalBrowser(4).offered());
    }

    void helpAddress()
    {
        // A missing or blank adresse_aide falls back to the help page in the resources; any other
        // value is used as the address.
        SettingsStore::deleteValue(SettingsStore::kKey, "adresse_aide");
        QCOMPARE(tavrel::helpAddress(), QUrl("qrc:/data/help/aide.html"));
        SettingsStore::set("adresse_aide", "  ");
        QCOMPARE(tavrel::helpAddress(), QUrl("qrc:/data/help/aide.html"));
        SettingsStore::set("adresse_aide", "http://127.0.0.1:8000/doc.php");
        QCOMPARE(tavrel::helpAddress(), QUrl("http://127.0.0.1:8000/doc.php"));
    }

    // The help shipped with the program: French, and about this program's
    // menus, panels, shortcuts and files.
    void builtInHelpPage_data()
    {
        QTest::addColumn<QString>("topic");
        // Each row looks for one marked-up entry in the help page. Menus and panels appear as
        // definition terms, shortcuts as kbd and file locations as code, alongside the title and
        // the utf-8 declaration.
        for (const char *menu : {"Fichier", "Edition", "Recherche", "Outils", "Projet", "Html", "Formulaire",
                                 "Extensions", "Affichage"})
            QTest::newRow(menu) << QString("<dt>%1</dt>").arg(menu);
        QTest::newRow("menu ?") << "<dt>?</dt>";
        for (const char *panel : {"Explorateur", "Objets", "Onglets Edition et Aperçu"})
            QTest::newRow(panel) << QString("<dt>%1</dt>").arg(QString::fromUtf8(panel));
        for (const char *keys : {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+F4", "Maj+Ctrl+F4", "Ctrl+Alt+Q", "Ctrl+Z",
                                 "Ctrl+Alt+Z", "Ctrl+F", "Ctrl+R", "Ctrl+G", "F3", "F4", "F5", "F12", "Ctrl+F1"})
            QTest::newRow(keys) << QString("<kbd>%1</kbd>").arg(keys);
        for (const char *place : {"~/.config/Tavrel/registre.ini", "~/.local/share/Tavrel/", "couleurs/", "modele/",
                                  "favoris.ini", "ftp.ini"})
            QTest::newRow(place) << QString("<code>%1</code>").arg(place);
        QTest::newRow("titre") << "<title>Aide de Tavrel</title>";
        QTest::newRow("codage declare") << "<meta charset=\"utf-8\">";
    }
    void builtInHelpPage()
    {
        QFETCH(QString, topic);
        QFile page(":/data/help/aide.html");
        QVERIFY(page.open(QIODevice::ReadOnly));
        // The resource is decoded as UTF-8, so accented topics match.
        const QString text = QString::fromUtf8(page.readAll());
        QVERIFY2(text.contains(topic), qPrintable(topic));
    }

    void contentAddressLimit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fits");
        QTest::newRow("small page") << QByteArray("<p>été</p>") << true;
        // The limit depends on the content, not only on the byte count: 1.9 MB of plain letters
        // fits while 1 MB of '<' does not.
        QTest::newRow("1.9 MB of letters") << QByteArray(1900 * 1024, 'a') << true;
        QTest::newRow("1 MB of markup") << QByteArray(1024 * 1024, '<') << false;
        QTest::newRow("3 MB") << QByteArray(3 * 1024 * 1024, 'a') << false;
    }
    void contentAddressLimit()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fits);
        QCOMPARE(fitsInContentAddress(bytes, htmlMimeType("windows-1252")), fits);
    }

    void mimeType()
    {
        QCOMPARE(htmlMimeType("UTF-8"), QString("text/html;charset=UTF-8"));
        QCOMPARE(htmlMimeType("windows-1252"), QString("text/html;charset=windows-1252"));
        // An empty charset leaves the type without a charset parameter.
        QCOMPARE(htmlMimeType(""), QString("text/html"));
    }

    // What the page says of itself, found as a browser finds it.
    void declaredCharset_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("declared");
        // Labels found in a meta come back in lower case, so CHARSET=UTF-8 gives utf-8, while a
        // byte order mark gives an upper-case name.
        QTest::newRow("meta charset") << QByteArray("<html><head><meta charset=\"iso-8859-1\"></head>") << "iso-8859-1";
        QTest::newRow("meta charset, majuscules, sans guillemets")
            << QByteArray("<HTML><HEAD><META CHARSET=UTF-8></HEAD>") << "utf-8";
        // http-equiv counts whether its content comes before or after it. A charset= inside an
        // unrelated meta's content does not count.
        QTest::newRow("http-equiv") << QByteArray("<head><meta http-equiv=\"Content-Type\" "
                                                  "content=\"text/html; charset=windows-1252\">")
                                    << "windows-1252";
        QTest::newRow("http-equiv, contenu avant") << QByteArray("<meta content='text/html;charset=utf-8' "
                                                                 "http-equiv='content-type'/>")
                                                   << "utf-8";
        QTest::newRow("BOM UTF-8") << QByteArray("\xEF\xBB\xBF<p>\xC3\xA9t\xC3\xA9</p>") << "UTF-8";
        QTest::newRow("BOM UTF-16LE") << QByteArray("\xFF\xFE<\0p\0", 6) << "UTF-16LE";
        QTest::newRow("aucune declaration") << QByteArray("<html><body>\xE9t\xE9</body></html>") << "";
        QTest::newRow("meta sans charset") << QByteArray("<meta name=\"author\" content=\"charset=utf-8\">") << "";
        // Text inside a comment or an attribute value is not a declaration.
        QTest::newRow("dans un commentaire") << QByteArray("<!-- <meta charset=\"utf-8\"> --><p>x</p>") << "";
        QTest::newRow("dans un attribut") << QByteArray("<a title='<meta charset=utf-8>'>x</a>") << "";
        // An unknown label is skipped, and a later known one is used.
        QTest::newRow("etiquette inconnue") << QByteArray("<meta charset=\"pas-un-codage\">") << "";
        QTest::newRow("inconnue puis connue")
            << QByteArray("<meta charset=\"pas-un-codage\"><meta charset=\"utf-8\">") << "utf-8";
        // Only the start of the page is searched, so a declaration placed after 1100 spaces is
        // missed.
        QTest::newRow("apres 1024 octets") << QByteArray(1100, ' ') + "<meta charset=\"utf-8\">" << "";
        // A page that declares UTF-16 in its own text is read as UTF-8.
        QTest::newRow("UTF-16 declare dans la page") << QByteArray("<meta charset=\"utf-16\">") << "UTF-8";
    }
    void declaredCharset()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, declared);
        QCOMPARE(tavrel::declaredCharset(page), declared);
        // The detected charset is handed over only for a page that declares none.
        QCOMPARE(previewCharset(page, "windows-1252"), declared.isEmpty() ? QString("windows-1252") : QString());
    }

    void contextMenu_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("image");
        QTest::addColumn<QStringList>("texts");
        // The page items end every menu except an editable field's, which gets only editing
        // actions.
        const QStringList page{"Précédent", "Suivant", "Recharger", "-", "Tout sélectionner"};
        QTest::newRow("page") << false << false << false << false << page;
        // Selected text adds Copier and a separator ahead of the page items.
        QTest::newRow("selection") << false << true << false << false
                                   << QStringList{"Copier", "-"} + page;
        // A link on an image gives the link group, then the image group, each closed by a
        // separator.
        QTest::newRow("link on image")
            << false << false << true << true
            << QStringList{"Ouvrir le lien", "Copier l'adresse du lien", "-", "Copier l'image",
                           "Copier l'adresse de l'image", "-"}
                   + page;
        QTest::newRow("field") << true << true << false << false
                               << QStringList{"Annuler", "Rétablir", "-", "Couper", "Copier", "Coller", "-",
                                              "Tout sélectionner"};
    }
    void contextMenu()
    {
        QFETCH(bool, editable);
        QFETCH(bool, selection);
        QFETCH(bool, link);
        QFETCH(bool, image);
        QFETCH(QStringList, texts);
        QStringList actual;
        // NoWebAction stands for a separator and is shown as '-'; frenchActionText names every
        // other action.
        for (P::WebAction a : contextMenuActions({editable, selection, link, image}))
            actual << (a == P::NoWebAction ? QString("-") : frenchActionText(a));
        QCOMPARE(actual, texts);
    }
};

TAVREL_TEST_MAIN(TestPreviewRules)
#include "tst_previewrules.moc"
