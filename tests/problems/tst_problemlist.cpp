// The shared problem list: each source replaces only its own problems of one
// document, problems come sorted, and they follow their document's closing and renaming.
#include "testenv.h"

#include "problems/problemlist.h"
#include "problems/problemspanel.h"

#include <QSignalSpy>

using namespace tavrel;

namespace {

// Builds a problem from its position, severity and message; source and file stay unset until
// setProblems fills them, as described() shows.
Problem at(int line, int column, Severity severity, const QString &message)
{
    Problem p;
    p.line = line;
    p.column = column;
    p.severity = severity;
    p.message = message;
    return p;
}

// Formats each problem as "source file:line:column message", so one comparison checks both content
// and order.
QStringList described(const QList<Problem> &problems)
{
    QStringList out;
    for (const Problem &p : problems)
        out << QStringLiteral("%1 %2:%3:%4 %5").arg(p.source, p.file).arg(p.line).arg(p.column).arg(p.message);
    return out;
}

} // namespace

class TestProblemList : public QObject
{
    Q_OBJECT
private slots:
    void bySourceAndDocument()
    {
        ProblemList list;
        QSignalSpy changed(&list, &ProblemList::changed);
        // Tidy's two problems are given out of order, and the expected list has them by line, 3
        // before 7.
        list.setProblems("Tidy", 1, "/a.html", {at(7, 2, Severity::Warning, "b"), at(3, 9, Severity::Error, "a")});
        list.setProblems("php", 1, "/a.html", {at(1, 1, Severity::Error, "c")});
        list.setProblems("Tidy", 2, "/b.html", {at(4, 4, Severity::Warning, "d")});
        // Problems of one document stay together, a.html before b.html, and each source's problems
        // form one block.
        QCOMPARE(described(list.problems()),
                 (QStringList{"Tidy /a.html:3:9 a", "Tidy /a.html:7:2 b", "php /a.html:1:1 c", "Tidy /b.html:4:4 d"}));
        // The count covers all sources and documents: Tidy's "a" and php's "c".
        QCOMPARE(list.count(Severity::Error), 2);
        QCOMPARE(ProblemsPanel::summary(list), QStringLiteral("2 erreurs, 2 avertissements"));

        // A new run of one source leaves the others alone.
        list.setProblems("Tidy", 1, "/a.html", {});
        QCOMPARE(described(list.problemsOf(1)), QStringList{"php /a.html:1:1 c"});
        // Renaming is keyed by the document number and changes the file shown on that document's
        // problems.
        list.renameDocument(2, "/c.html");
        QCOMPARE(described(list.problemsOf(2)), QStringList{"Tidy /c.html:4:4 d"});
        list.clearDocument(1);
        // clearDocument removes the problems of every source for that document.
        QCOMPARE(described(list.problems()), QStringList{"Tidy /c.html:4:4 d"});
        // One changed signal for each call above: four setProblems, the rename and the clear.
        QCOMPARE(changed.size(), 6);
        list.clearAll();
        // An empty list has its own summary text rather than zero counts.
        QCOMPARE(ProblemsPanel::summary(list), QStringLiteral("Aucun problème."));
    }

    // The summary puts 0 and 1 in the singular and 2 or more in the plural, for both counts.
    void summary_data()
    {
        QTest::addColumn<int>("errors");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one each") << 1 << 1 << "1 erreur, 1 avertissement";
        QTest::newRow("warnings only") << 0 << 3 << "0 erreur, 3 avertissements";
        QTest::newRow("errors only") << 2 << 0 << "2 erreurs, 0 avertissement";
    }
    void summary()
    {
        QFETCH(int, errors);
        QFETCH(int, warnings);
        QFETCH(QString, expected);
        QList<Problem> problems;
        for (int i = 0; i < errors; ++i)
            problems << at(i + 1, 1, Severity::Error, "e");
        for (int i = 0; i < warnings; ++i)
            problems << at(i + 1, 1, Severity::Warning, "w");
        ProblemList list;
        list.setProblems("Tidy", 1, "/a.html", problems);
        QCOMPARE(ProblemsPanel::summary(list), expected);
    }
};

TAVREL_TEST_MAIN(TestProblemList)
#include "tst_problemlist.moc"
