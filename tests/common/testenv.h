#pragma once
// Test support: each test process runs with HOME and the XDG folders pointed at
// a fresh temporary folder, so no test ever touches the real user's files.

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>

namespace tavrel::test {

// Creates the private folder and points HOME and every XDG variable at it
// (sandboxVariables()). Must run before QApplication exists.
void prepareEnvironment();

// The private folder made by prepareEnvironment().
QString sandboxRoot();

// The variables prepareEnvironment() sets.
const QStringList &sandboxVariables();

// Loads Qt's French catalogues into the running application.
void installFrenchTranslations();

// Writes bytes to a file (parents created); returns false on failure.
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

} // namespace tavrel::test

#define TAVREL_TEST_MAIN(TestObject)                                   \
    int main(int argc, char *argv[])                                   \
    {                                                                  \
        tavrel::test::prepareEnvironment();                            \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);    \
        QApplication app(argc, argv);                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                       \
        tavrel::test::installFrenchTranslations();                     \
        TestObject tc;                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                     \
        return QTest::qExec(&tc, argc, argv);                          \
    }
