#pragma once
// Pieces of the program entry that do not need the main window.

#include <QApplication>

#include <functional>

namespace tavrel {

// Qt's and QScintilla's own texts in French, whatever the locale. The
// translators belong to the application. Returns how many were loaded.
int installFrenchTranslations(QApplication &app);

// Runs the start-up steps; an exception that escapes them is shown in an
// error box ("Erreur") and the program then ends with code 0.
int runGuarded(const std::function<int()> &steps);

// The error box: title "Erreur", the message, a critical icon.
void showErrorBox(const QString &message);

// The files named on the command line, from the arguments as the system
// gives them (the program's own name left out). The program has no options:
// every argument names a file, one that starts with "-" too, and a first "--"
// only separates. Names are decoded as the file system's bytes; a name that
// Qt cannot give back byte for byte (not valid UTF-8) cannot be opened and
// is listed apart, with the French message to show.
struct CommandLineFiles
{
    QStringList files;      // made absolute, in order
    QStringList unreadable; // one French message per name that cannot be used
};
CommandLineFiles commandLineFiles(const QList<QByteArray> &arguments);

// What the first document is, from the first command-line argument: a file
// that exists opens as a document, or as the project for a ".ptv" file (any
// case); anything else gives the untitled HTML page.
struct StartFile
{
    enum Kind { UntitledHtml, Document, Project };
    Kind kind = UntitledHtml;
    QString path;
};
StartFile classifyStartArgument(const QString &firstArgument);

// Delivers one event; an exception is shown in the error box and the event
// counts as not handled.
bool deliverGuarded(const std::function<bool()> &deliver);

// An exception thrown by an event handler cannot cross Qt's event loop; this
// application shows it in the error box and goes on with the next event,
// as the system's own error handling did.
class GuardedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace tavrel
