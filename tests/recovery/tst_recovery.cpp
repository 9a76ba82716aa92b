// Recovery files, reload questions and the save-over-changed-file question,
// on bare documents and the real file system; the session restore.

#include "filesizelimit.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "recovery/changewatcher.h"
#include "recovery/recoverydialog.h"
#include "recovery/recoverykeeper.h"
#include "recovery/recoveryfeature.h"
#include "recovery/recoveryrows.h"
#include "recovery/recoverystore.h"
#include "recovery/session.h"

#include <QDir>
#include <QPushButton>
#include <QTreeWidget>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTimer>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace tavrel;
using namespace tavrel::recovery;

namespace {

// Names of the plain files in the folder that match the pattern, hidden ones included, so the
// check after a clean exit sees every leftover file.
QStringList filesIn(const QString &folder, const QString &pattern = QStringLiteral("*"))
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden);
}

// The editor's text as bytes, compared below with UTF-8 even for documents whose file on disk is
// Windows-1252.
QByteArray text(Editor *e) { return e->textBytes(); }

using test::FileSizeLimit;

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

    QString root;
    QString folder; // recovery folder of this test
    // Records each question in messages and its default button in defaults, and replies with the
    // next value queued in answers.
    std::unique_ptr<test::ScriptedPrompter> prompter;
    std::unique_ptr<DocumentManager> documents;
    // Incremented in init so each test function gets its own site and state folders under the
    // sandbox root.
    int counter = 0;

    // Writes a file under this test's site folder and returns its path, or an empty string when
    // writing fails, which then makes the following open fail.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = root + QStringLiteral("/site%1/").arg(counter) + name;
        if (!test::writeFile(path, bytes))
            return {};
        return path;
    }

private slots:
    void initTestCase() { root = test::sandboxRoot(); }

    // Empty setting values are expected to read as the defaults that the defaults test checks:
    // recovery and watching on, session restore off.
    void init()
    {
        ++counter;
        folder = root + QStringLiteral("/state%1/Tavrel/recuperation").arg(counter);
        prompter = std::make_unique<test::ScriptedPrompter>();
        documents = std::make_unique<DocumentManager>();
        Settings::write(setting::recovery, QString());
        Settings::write(setting::watchFiles, QString());
        Settings::write(setting::restoreSession, QString());
    }

    // The documents are destroyed before the prompter they may use while closing.
    void cleanup()
    {
        documents.reset();
        prompter.reset();
    }

    void defaults()
    {
        QVERIFY(Settings::flag(setting::recovery));
        QVERIFY(Settings::flag(setting::watchFiles));
        QVERIFY(!Settings::flag(setting::restoreSession));
        // The variable is saved so the end of the test can put it back for the later tests.
        const QByteArray state = qgetenv("XDG_STATE_HOME");
        // When XDG_STATE_HOME is unset or relative it is ignored and the folder falls back to
        // HOME/.local/state; only an absolute value is used.
        qunsetenv("XDG_STATE_HOME");
        QCOMPARE(defaultFolder(), qEnvironmentVariable("HOME") + "/.local/state/Tavrel/recuperation");
        qputenv("XDG_STATE_HOME", "etat-relatif");
        QCOMPARE(defaultFolder(), qEnvironmentVariable("HOME") + "/.local/state/Tavrel/recuperation");
        qputenv("XDG_STATE_HOME", (root + "/etat").toLocal8Bit());
        QCOMPARE(defaultFolder(), root + "/etat/Tavrel/recuperation");
        qputenv("XDG_STATE_HOME", state);
    }

    void fileFormatRoundTrip()
    {
        RecoveryEntry e;
        // The space and the newline in the path check that the format does not split on either.
        e.path = "/tmp/un dossier/page\n.php";
        e.format = {TextEncoding::Windows1252, false, "\r\n"};
        e.caretLine = 7;
        e.written = QDateTime(QDate(2026, 12, 14), QTime(18, 52, 3, 120), Qt::UTC);
        e.disk = {true, 1234, 1765738323120};
        // The explicit size keeps the bytes after the NUL, which the C-string constructor would
        // cut off, so the format must carry binary content.
        e.utf8 = QByteArray("caf\xC3\xA9\r\n\0fin", 10);
        const QByteArray bytes = serialise(e);
        const std::optional<RecoveryEntry> back = parse(bytes);
        QVERIFY(back);
        QCOMPARE(back->path, e.path);
        QCOMPARE(back->untitled, false);
        QCOMPARE(back->format.encoding, TextEncoding::Windows1252);
        QCOMPARE(back->format.lineEnd, QByteArray("\r\n"));
        QCOMPARE(back->caretLine, 7);
        QCOMPARE(back->written, e.written);
        QCOMPARE(back->disk, e.disk);
        QCOMPARE(back->utf8, e.utf8);
        // A cut file is no recovery file.
        QVERIFY(!parse(bytes.chopped(1)));
        QVERIFY(!parse("autre chose"));
    }

    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("octets") << qint64(532) << "532 octets";
        // Sizes use 1024 per unit and a French decimal comma: 1536 / 1024 = 1.5 gives "1,5 Ko",
        // while sizes under 1024 stay whole bytes.
        QTest::newRow("Ko") << qint64(1536) << "1,5 Ko";
        // 50 × 1024 × 1024 is exactly 50 Mo and is still shown with one decimal.
        QTest::newRow("Mo") << qint64(50) * 1024 * 1024 << "50,0 Mo";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(recovery::sizeText(bytes), expected);
    }

    void rows()
    {
        RecoveryEntry e;
        e.path = "/srv/site/index.php";
        // Local time, so the shown date and time match the entry with no zone shift.
        e.written = QDateTime(QDate(2026, 12, 14), QTime(18, 52), Qt::LocalTime);
        e.utf8 = "abc";
        // The columns are the file name alone, the write time as day/month/year hour:minute, and
        // the size of the UTF-8 text.
        QCOMPARE(rowFor(e), (QStringList{"index.php", "14/12/2026 18:52", "3 octets"}));
        e.untitled = true;
        e.path = "Sans Titre.htm";
        // An untitled entry shows its name unchanged.
        QCOMPARE(rowFor(e).constFirst(), QStringLiteral("Sans Titre.htm"));
    }

    // Edited documents get a file (text, path, encoding); saving or closing removes it.
    void keeperWritesAndRemoves()
    {
        // A non-ASCII byte in a Windows-1252 file; the entry below holds the same text as UTF-8,
        // and saving writes the original byte back.
        const QString path = file("page.html", "<p>caf\xE9</p>\r\n");
        auto keeper = std::make_unique<RecoveryKeeper>(documents.get(), prompter.get(), folder);
        QVERIFY(keeper->store().usable());
        // Masking with 0x7777 keeps the owner, user, group and other bits of
        // QFileDevice::Permissions, and 0x7700 leaves none for group or others.
        QCOMPARE(QFileInfo(folder).permissions() & 0x7777, QFileDevice::Permissions(0x7700)); // rwx for its owner only
        QVERIFY(documents->open(path));
        const int titled = documents->current();
        QVERIFY(documents->create("Sans Titre.htm"));
        const int untitled = documents->current();
        // flush writes at once instead of waiting; unedited documents, even a new untitled one,
        // get no file.
        keeper->flush();
        QCOMPARE(filesIn(folder, "*.rec"), QStringList());

        documents->editor(titled)->insertAt("Bonjour ", 0, 0);
        documents->editor(untitled)->insertAt("brouillon", 0, 0);
        keeper->flush();
        QCOMPARE(filesIn(folder, "*.rec").size(), 2);
        // fileFor maps a document number to its recovery file path, used here to read the entry
        // and later to check that the file is gone.
        const QString titledFile = keeper->store().fileFor(titled);
        QCOMPARE(QFileInfo(titledFile).permissions() & 0x7777, QFileDevice::Permissions(0x6600)); // rw- for its owner only
        std::optional<RecoveryEntry> e = parse(test::readFile(titledFile));
        QVERIFY(e);
        QCOMPARE(e->path, path);
        QVERIFY(!e->untitled);
        QCOMPARE(e->format.encoding, TextEncoding::Windows1252);
        QCOMPARE(e->format.lineEnd, QByteArray("\r\n"));
        // The entry holds the edited text as UTF-8, while its format still records Windows-1252
        // and CRLF, so a recovered document saves back as it was read.
        QCOMPARE(e->utf8, QByteArray("Bonjour <p>caf\xC3\xA9</p>\r\n"));
        e = parse(test::readFile(keeper->store().fileFor(untitled)));
        QVERIFY(e);
        QVERIFY(e->untitled);
        QCOMPARE(e->path, QStringLiteral("Sans Titre.htm"));
        QCOMPARE(e->utf8, QByteArray("brouillon"));

        // Saving makes the document unmodified, so the next flush deletes its recovery file.
        QVERIFY(documents->save(titled));
        QCOMPARE(test::readFile(path), QByteArray("Bonjour <p>caf\xE9</p>\r\n"));
        keeper->flush();
        QVERIFY(!QFileInfo::exists(titledFile));

        documents->remove(untitled); // closed without saving
        keeper->flush();
        QCOMPARE(filesIn(folder, "*.rec"), QStringList());

        // Recovery turned off: nothing is written.
        Settings::writeFlag(setting::recovery, false);
        documents->editor(titled)->insertAt("x", 0, 0);
        keeper->flush();
        QCOMPARE(filesIn(folder, "*.rec"), QStringList());
        Settings::writeFlag(setting::recovery, true);

        // A clean exit leaves nothing, lock included.
        documents->editor(titled)->insertAt("y", 0, 0);
        keeper->flush();
        QCOMPARE(filesIn(folder, "*.rec").size(), 1);
        // Destroying the keeper is the clean exit: it removes the last recovery file and the lock,
        // leaving the folder empty.
        keeper.reset();
        QCOMPARE(filesIn(folder), QStringList());
    }

    // Typing that never pauses is still written: the longest wait runs from
    // the first change, not from the last key.
    void continuousTypingIsWritten()
    {
        const QString path = file("long.html", "<p></p>\n");
        RecoveryKeeper keeper(documents.get(), prompter.get(), folder);
        QVERIFY(documents->open(path));
        Editor *e = documents->currentEditor();
        // The path is known before anything is written, and the file appears once the keeper
        // writes it.
        const QString recoveryFile = keeper.store().fileFor(documents->current());
        // A key every 100 ms, well inside the pause the keeper waits for.
        QTimer typist;
        typist.setInterval(100);
        QElapsedTimer sinceKey;
        qint64 longestGap = 0;
        int keys = 0;
        // Each tick records the time since the previous key (skipped on the first tick) and
        // inserts one "a" after the previous ones, at column 3 + keys, just behind "<p>".
        connect(&typist, &QTimer::timeout, this, [&] {
            if (keys > 0)
                longestGap = std::max(longestGap, sinceKey.elapsed());
            sinceKey.start();
            e->insertAt(QStringLiteral("a"), 0, 3 + keys++);
        });
        typist.start();
        // Waits up to 20 s for the file with no flush, so the keeper must write on its own while
        // the typing goes on.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(recoveryFile), 20000);
        typist.stop();
        // Written while the keys still came: no pause made it happen.
        QVERIFY2(longestGap < RecoveryKeeper::kDelayMs, qPrintable(QString::number(longestGap)));
        // A final flush writes every key up to the stop, so the entry must hold exactly keys
        // letters between the tags.
        keeper.flush();
        const std::optional<RecoveryEntry> entry = parse(test::readFile(recoveryFile));
        QVERIFY(entry);
        QCOMPARE(entry->utf8, "<p>" + QByteArray(keys, 'a') + "</p>\n");
    }

    // When unsaved text cannot be kept, the user is told, once.
    void notKeptIsToldOnce_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("dossier impossible a creer") << "dossier" << "il ne peut pas être créé";
        QTest::newRow("ecriture refusee (disque plein)") << "plein" << "fichier trop volumineux";
    }
    void notKeptIsToldOnce()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        // Puts a plain file at the folder's parent path, so the folder cannot be created and the
        // store is unusable from the start.
        if (cause == "dossier") // a file where the folder should go
            QVERIFY(test::writeFile(QFileInfo(folder).absolutePath(), "pas un dossier"));
        const QString path = file("page.html", "<p>x</p>\n");
        RecoveryKeeper keeper(documents.get(), prompter.get(), folder);
        QCOMPARE(keeper.store().usable(), cause != "dossier");
        QVERIFY(documents->open(path));
        Editor *editor = documents->editor(documents->current());

        std::unique_ptr<FileSizeLimit> full;
        // While full exists, file writes are expected to fail for the reason given in the row; it
        // is reset before the final checks, which read files.
        if (cause == "plein")
            full = std::make_unique<FileSizeLimit>(0);
        // Two rounds of editing and flushing: the first must bring the one message, and the second
        // must not add another.
        for (int round = 0; round < 2; ++round) {
            editor->insertAt("a", 0, 0);
            keeper.flush();
            QTRY_COMPARE(prompter->messages.size(), 1);
            // Lets any queued second message arrive before the next round or the final count.
            QCoreApplication::processEvents();
        }
        full.reset();
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->messages.first(),
                 QStringLiteral("La récupération des documents non enregistrés ne fonctionne pas : le dossier %1 "
                                "ne peut pas être utilisé (%2).\nEnregistrez vos documents : un arrêt brutal de "
                                "Tavrel les perdrait.").arg(folder, reason));
        // Nothing partial is left in the folder, and the document's own file on disk is untouched.
        QCOMPARE(filesIn(folder, "*.rec"), QStringList());
        QCOMPARE(test::readFile(path), QByteArray("<p>x</p>\n"));
    }

    // A second instance never offers the files of one that is running.
    void runningInstanceKeepsItsFiles()
    {
        const QString path = file("a.css", "a{}\n");
        // The first keeper stays alive throughout, so its instance is still running while the
        // second looks at the same folder.
        RecoveryKeeper first(documents.get(), prompter.get(), folder);
        QVERIFY(documents->open(path));
        documents->currentEditor()->insertAt("b{}\n", 0, 0);
        first.flush();
        QCOMPARE(filesIn(folder, "*.rec").size(), 1);

        DocumentManager otherDocuments;
        RecoveryKeeper second(&otherDocuments, prompter.get(), folder);
        int asked = 0;
        second.setChooser([&](const QList<RecoveryEntry> &) {
            ++asked;
            return RecoveryChoice::Delete;
        });
        // offerRecovery returns the numbers of the recovered documents, and here there are none:
        // files of a running instance are skipped and the chooser is never called.
        QCOMPARE(second.offerRecovery(), QList<int>());
        QCOMPARE(asked, 0);
        QCOMPARE(filesIn(folder, "*.rec").size(), 1);
    }

    void orphans_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("Récupérer") << int(RecoveryChoice::Recover);
        QTest::newRow("Ignorer") << int(RecoveryChoice::Ignore);
        QTest::newRow("Supprimer") << int(RecoveryChoice::Delete);
    }
    // Files of a gone instance (no lock held): offered once, then as chosen.
    void orphans()
    {
        QFETCH(int, choice);
        // A Windows-1252 file with non-ASCII bytes; the bytes saved at the end are compared in
        // that encoding.
        const QString path = file("index.php", "<?php echo 'd\xE9j\xE0'; ?>\n");
        QVERIFY(QDir().mkpath(folder));
        RecoveryEntry titled;
        titled.path = path;
        titled.format = {TextEncoding::Windows1252, false, "\n"};
        titled.caretLine = 1;
        titled.written = QDateTime::currentDateTimeUtc().addSecs(-60);
        titled.disk = DiskStamp::of(path);
        titled.utf8 = "<?php echo 'd\xC3\xA9j\xC3\xA0'; ?>\nrécupéré\n";
        RecoveryEntry untitled;
        untitled.path = "Sans Titre.php";
        untitled.untitled = true;
        untitled.written = QDateTime::currentDateTimeUtc().addSecs(-30);
        untitled.utf8 = "<?php brouillon ?>";
        // Written by an instance with a process number that runs no more.
        QVERIFY(test::writeFile(folder + "/999999999-1-1.rec", serialise(titled)));
        QVERIFY(test::writeFile(folder + "/999999999-1-2.rec", serialise(untitled)));

        RecoveryKeeper keeper(documents.get(), prompter.get(), folder);
        QList<RecoveryEntry> offered;
        // Records the entries offered and answers with the row's choice, which applies to all of
        // them at once.
        keeper.setChooser([&](const QList<RecoveryEntry> &entries) {
            offered = entries;
            return RecoveryChoice(choice);
        });
        const QList<int> opened = keeper.offerRecovery();
        // Both files are offered in one list, the titled one first.
        QCOMPARE(offered.size(), 2);
        QCOMPARE(offered[0].path, path);
        QCOMPARE(offered[1].path, QStringLiteral("Sans Titre.php"));

        const QStringList left = filesIn(folder, "999999999-*");
        // Ignore opens nothing and keeps both files, and a later start asks again, exactly once.
        if (RecoveryChoice(choice) == RecoveryChoice::Ignore) {
            QCOMPARE(opened, QList<int>());
            QCOMPARE(filesIn(folder, "999999999-*.rec").size(), 2);
            // Kept for the next start, which offers them again.
            DocumentManager later;
            RecoveryKeeper next(&later, prompter.get(), folder);
            int asked = 0;
            next.setChooser([&](const QList<RecoveryEntry> &) {
                ++asked;
                return RecoveryChoice::Ignore;
            });
            next.offerRecovery();
            QCOMPARE(asked, 1);
            return;
        }
        // Recover and Delete both remove every file of the old instance.
        QCOMPARE(left, QStringList());
        if (RecoveryChoice(choice) == RecoveryChoice::Delete) {
            QCOMPARE(opened, QList<int>());
            QCOMPARE(documents->numbers(), QList<int>());
            return;
        }
        // Recover opens both, in the offered order, as modified documents with the saved text,
        // encoding and caret line.
        QCOMPARE(opened.size(), 2);
        Editor *t = documents->editor(opened[0]);
        QCOMPARE(documents->path(opened[0]), path);
        QCOMPARE(text(t), QByteArray("<?php echo 'd\xC3\xA9j\xC3\xA0'; ?>\nrécupéré\n"));
        QCOMPARE(t->format().encoding, TextEncoding::Windows1252);
        QVERIFY(documents->isModified(opened[0]));
        int line = -1, index = -1;
        t->getCursorPosition(&line, &index);
        QCOMPARE(line, 1);
        QVERIFY(documents->isUntitled(opened[1]));
        QCOMPARE(documents->path(opened[1]), QStringLiteral("Sans Titre.php"));
        QCOMPARE(text(documents->editor(opened[1])), QByteArray("<?php brouillon ?>"));
        QVERIFY(documents->isModified(opened[1]));
        // The last recovered document becomes the current one.
        QCOMPARE(documents->current(), opened[1]);
        // This instance keeps them safe under its own name at once.
        keeper.flush();
        // The recovered documents get files under this instance's own id.
        QCOMPARE(filesIn(folder, keeper.store().instanceId() + "-*.rec").size(), 2);
        // Ctrl+S writes the recovered text back in the file's encoding.
        QVERIFY(documents->save(opened[0]));
        // The literal is split after \xE9 because 'c' is a hex digit and would otherwise join the
        // escape.
        QCOMPARE(test::readFile(path), QByteArray("<?php echo 'd\xE9j\xE0'; ?>\nr\xE9""cup\xE9r\xE9\n"));
    }

    void reload_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QByteArray>("expectedText");
        QTest::addColumn<bool>("expectedModified");
        QTest::addColumn<int>("enterAnswers"); // the default button: what Enter alone does
        // With unsaved edits the question warns that reloading loses them and that No keeps the
        // text.
        const QString plain = "Le fichier %1 a été modifié par un autre programme. Recharger ?";
        const QString lose = "Le fichier %1 a été modifié par un autre programme. Recharger et perdre vos modifications ? (Non garde votre texte)";
        QTest::newRow("unmodified, reload") << false << true << plain << QByteArray("version 2, plus longue\n") << false
                                            << int(Prompter::Yes);
        // Keeping leaves the editor's text as it was but marks it modified, so the next save
        // writes it over the disk version.
        QTest::newRow("unmodified, keep") << false << false << plain << QByteArray("version 1\n") << true
                                          << int(Prompter::Yes);
        // With edits, Enter answers No, so a stray key press keeps the user's text; without edits
        // Enter reloads.
        QTest::newRow("modified, reload") << true << true << lose << QByteArray("version 2, plus longue\n") << false
                                          << int(Prompter::No);
        QTest::newRow("modified, keep") << true << false << lose << QByteArray("mien version 1\n") << true
                                        << int(Prompter::No);
    }
    // Another program writes the file: the watcher notices and asks.
    void reload()
    {
        QFETCH(bool, edited);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QByteArray, expectedText);
        QFETCH(bool, expectedModified);
        QFETCH(int, enterAnswers);
        const QString path = file("page.txt", "version 1\n");
        ChangeWatcher watcher(documents.get(), prompter.get());
        QVERIFY(documents->open(path));
        const int n = documents->current();
        if (edited)
            documents->editor(n)->insertAt("mien ", 0, 0);
        // The answer is queued before the file changes, because the watcher asks as soon as it
        // notices.
        prompter->answers.enqueue(yes ? Prompter::Yes : Prompter::No);
        QVERIFY(test::writeFile(path, "version 2, plus longue\n"));
        // Polls up to 10 s for the watcher to notice the change on its own and ask exactly once.
        QTRY_COMPARE_WITH_TIMEOUT(prompter->messages, QStringList{question.arg(path)}, 10000);
        QCOMPARE(prompter->defaults, QList<Prompter::Answer>{Prompter::Answer(enterAnswers)});
        QCOMPARE(text(documents->editor(n)), expectedText);
        QCOMPARE(documents->isModified(n), expectedModified);
        // Asked once per change; the focus check finds nothing new.
        watcher.checkAll();
        QCOMPARE(prompter->messages.size(), 1);
        // A save after a reload or a kept text does not ask again.
        if (expectedModified) {
            // The save finds the disk as last seen, so it asks nothing and writes the kept text.
            QVERIFY(documents->save(n));
            QCOMPARE(prompter->messages.size(), 1);
            QCOMPARE(test::readFile(path), expectedText);
        } else {
            // A reload is one undo step: the text before it comes back, unsaved.
            documents->editor(n)->undo();
            QCOMPARE(text(documents->editor(n)), edited ? QByteArray("mien version 1\n") : QByteArray("version 1\n"));
            // The modified flag follows undo and redo: the text from before the reload is
            // modified, and redoing to the disk's text makes it clean again.
            QVERIFY(documents->isModified(n));
            documents->editor(n)->redo();
            QCOMPARE(text(documents->editor(n)), QByteArray("version 2, plus longue\n"));
            QVERIFY(!documents->isModified(n));
        }
    }

    // A deleted file: the document stays, text kept, marked modified.
    void deletedFile()
    {
        const QString path = file("gone.html", "<p>texte</p>\n");
        ChangeWatcher watcher(documents.get(), prompter.get());
        QVERIFY(documents->open(path));
        const int n = documents->current();
        QVERIFY(!documents->isModified(n));
        QVERIFY(QFile::remove(path));
        // For a deletion the watcher tells rather than asks, so no answer is queued.
        QTRY_COMPARE_WITH_TIMEOUT(prompter->messages,
                                  QStringList{"Le fichier " + path + " a été supprimé ou déplacé par un autre programme. "
                                              "Son document reste ouvert et marqué modifié."}, 10000);
        QVERIFY(documents->contains(n));
        QVERIFY(documents->isModified(n));
        QCOMPARE(text(documents->editor(n)), QByteArray("<p>texte</p>\n"));
        // Saving writes it back, no question.
        QVERIFY(documents->save(n));
        QCOMPARE(test::readFile(path), QByteArray("<p>texte</p>\n"));
        // Only the deletion notice is shown, because saving over a missing file raises no
        // question.
        QCOMPARE(prompter->messages.size(), 1);
    }

    void watchingOff()
    {
        Settings::writeFlag(setting::watchFiles, false);
        const QString path = file("off.txt", "un\n");
        ChangeWatcher watcher(documents.get(), prompter.get());
        QVERIFY(documents->open(path));
        QVERIFY(test::writeFile(path, "deux, plus long\n"));
        // Both the explicit check and the event loop run, so neither way may ask while watching is
        // off.
        watcher.checkAll();
        QCoreApplication::processEvents();
        QCOMPARE(prompter->messages, QStringList());
    }

    void saveOverChangedFile_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Écraser") << true;
        QTest::newRow("ne pas écraser") << false;
    }
    void saveOverChangedFile()
    {
        QFETCH(bool, yes);
        const QString path = file("script.js", "var a = 1;\n");
        ChangeWatcher watcher(documents.get(), prompter.get());
        QVERIFY(documents->open(path));
        const int n = documents->current();
        documents->editor(n)->insertAt("// moi\n", 0, 0);
        // An unchanged file is saved without a question.
        QVERIFY(documents->save(n));
        QCOMPARE(prompter->messages, QStringList());
        documents->editor(n)->insertAt("// encore\n", 0, 0);

        // The external write comes after the last save, so the next save finds the disk changed
        // since it was read.
        QVERIFY(test::writeFile(path, "var a = 2; // git checkout\n"));
        prompter->answers.enqueue(yes ? Prompter::Yes : Prompter::No);
        // save returns false when the user refuses, and the disk version and the modified flag
        // then stay.
        QCOMPARE(documents->save(n), yes);
        QCOMPARE(prompter->messages, QStringList{"Le fichier " + path + " a été modifié sur le disque depuis son ouverture. Écraser ?"});
        QCOMPARE(prompter->defaults, QList<Prompter::Answer>{Prompter::No}); // Enter keeps the file
        // Yes writes both edits, each inserted at the start: "// encore" above "// moi" above the
        // old first line.
        QCOMPARE(test::readFile(path), yes ? QByteArray("// encore\n// moi\nvar a = 1;\n") : QByteArray("var a = 2; // git checkout\n"));
        QCOMPARE(documents->isModified(n), !yes);
    }

    void session()
    {
        const QString a = file("a.html", "1\n2\n3\n4\n");
        const QString b = file("b.css", "x\ny\nz\n");
        const QString c = file("c.js", "j\n");
        FeatureContext context;
        context.documents = documents.get();
        context.prompter = prompter.get();
        recovery::RecoveryFeature feature;
        feature.install(context);
        feature.start();
        QVERIFY(documents->open(a));
        documents->currentEditor()->setCursorPosition(3, 0);
        QVERIFY(documents->open(b));
        documents->currentEditor()->setCursorPosition(2, 0);
        QVERIFY(documents->open(c));
        QVERIFY(documents->create("Sans Titre.htm"));
        // b is activated last, so it is the current document when the session is saved.
        documents->activate(documents->findOpen(b));

        // Off by default: nothing kept, nothing reopened.
        QFile::remove(sessionFile());
        feature.saveSession();
        QVERIFY(!QFileInfo::exists(sessionFile()));

        Settings::writeFlag(setting::restoreSession, true);
        feature.saveSession();
        // With the setting on, saveSession writes the file.
        QVERIFY(QFileInfo::exists(sessionFile()));
        QFile::remove(c); // gone before the next start
        // Closes every document so the restore starts from an empty manager.
        for (int n : documents->numbers())
            documents->remove(n);
        feature.restoreSession();
        const QList<int> numbers = documents->numbers();
        // Only a and b come back: c no longer exists and the untitled page has no file to reopen.
        QCOMPARE(numbers.size(), 2);
        QCOMPARE(documents->path(numbers[0]), a);
        QCOMPARE(documents->path(numbers[1]), b);
        // The current document and each caret line come from the saved session.
        QCOMPARE(documents->current(), numbers[1]);
        int line = -1, index = -1;
        documents->editor(numbers[0])->getCursorPosition(&line, &index);
        QCOMPARE(line, 3);
        documents->editor(numbers[1])->getCursorPosition(&line, &index);
        QCOMPARE(line, 2);
        Settings::writeFlag(setting::restoreSession, false);
    }

    // With the session restore on, the file asked for at start wins the front.
    void askedFileStaysInFront_data()
    {
        QTest::addColumn<QString>("asked"); // empty: the untitled page of a plain start
        QTest::addColumn<QString>("front");
        QTest::newRow("asked file outside the session") << "demande.php" << "demande.php";
        QTest::newRow("asked file also in the session") << "un.html" << "un.html";
        QTest::newRow("nothing asked") << "" << "deux.css";
    }

    void askedFileStaysInFront()
    {
        QFETCH(QString, asked);
        QFETCH(QString, front);
        const QString one = file("un.html", "1\n");
        const QString two = file("deux.css", "2\n");
        const QString requested = file("demande.php", "3\n");
        recovery::Session saved;
        saved.entries = {{one, 0}, {two, 0}};
        saved.current = 1;
        // The session file's folder may not exist yet in this sandbox.
        QDir().mkpath(QFileInfo(sessionFile()).path());
        QVERIFY(test::writeFile(sessionFile(), serialiseSession(saved)));
        Settings::writeFlag(setting::restoreSession, true);
        for (int n : documents->numbers())
            documents->remove(n);
        // An untitled page stands for a plain start; otherwise a file is opened as if it had been
        // asked for at start.
        if (asked.isEmpty())
            QVERIFY(documents->create("Sans Titre.htm"));
        else
            QVERIFY(documents->open(QFileInfo(requested).dir().filePath(asked)));

        FeatureContext context;
        context.documents = documents.get();
        context.prompter = prompter.get();
        recovery::RecoveryFeature feature;
        feature.install(context);
        feature.start();
        // Turned off again at once, so later tests start with the default.
        Settings::writeFlag(setting::restoreSession, false);
        // The asked file stays in front even when the session also lists it, while a plain start's
        // untitled page yields to the session's current file.
        QCOMPARE(QFileInfo(documents->path(documents->current())).fileName(), front);
        // In every row both of the session's files are open.
        QVERIFY(documents->findOpen(one) && documents->findOpen(two));
    }

    void dialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("choice");
        QTest::newRow("recuperer") << "recuperer" << "Récupérer" << int(RecoveryChoice::Recover);
        QTest::newRow("ignorer") << "ignorer" << "Ignorer" << int(RecoveryChoice::Ignore);
        QTest::newRow("supprimer") << "supprimer" << "Supprimer" << int(RecoveryChoice::Delete);
    }
    void dialog()
    {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(int, choice);
        RecoveryEntry e;
        e.path = "/srv/site/index.php";
        e.written = QDateTime(QDate(2026, 12, 14), QTime(18, 52), Qt::LocalTime);
        // 2048 bytes is shown as "2,0 Ko" in the size column.
        e.utf8 = QByteArray(2048, 'a');
        RecoveryDialog d({e});
        // The buttons and the list are found by object name, so the names are checked as well as
        // the captions.
        QCOMPARE(d.objectName(), QStringLiteral("recuperation"));
        auto *list = d.findChild<QTreeWidget *>("listeRecuperation");
        QVERIFY(list);
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("index.php"));
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("2,0 Ko"));
        auto *b = d.findChild<QPushButton *>(button);
        QVERIFY(b);
        QCOMPARE(b->text(), caption);
        QVERIFY(!b->accessibleName().isEmpty());
        // Only Recover is the default button, so Enter recovers.
        QCOMPARE(b->isDefault(), button == "recuperer");
        b->click();
        // Every button closes the dialog with Accepted, and choice() tells the buttons apart.
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(int(d.choice()), choice);
    }

    void sessionFormat()
    {
        Session s;
        // A folder name with a space and a non-ASCII file name must survive the round trip.
        s.entries = {{"/a/b.html", 4}, {"/c d/é.php", 0}};
        s.current = 1;
        const Session back = parseSession(serialiseSession(s));
        QCOMPARE(back.entries, s.entries);
        QCOMPARE(back.current, 1);
        // Malformed input gives an empty session rather than an error.
        QCOMPARE(parseSession("pas du json").entries.size(), 0);
    }
};

TAVREL_TEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
