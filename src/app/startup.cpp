/*
 * Handles the start-up steps that need no main window: it loads Qt's and QScintilla's French
 * translations, shows escaping exceptions in a critical message box, splits the command line into
 * usable files and messages for unusable names, and decides what the first document is. runGuarded
 * is the shared guard. deliverGuarded wraps a single event delivery in it, and
 * GuardedApplication::notify passes every event through deliverGuarded. An exception thrown by a
 * handler therefore shows the box, and that event counts as not handled.
 */
#include "app/startup.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <exception>

namespace tavrel {

int installFrenchTranslations(QApplication &app)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    int loaded = 0;
    // Each catalogue gets its own translator owned by the application. One that fails to load or
    // to install is deleted at once, so the returned count covers only installed ones (0, 1 or 2).
    for (const char *catalogue : {"qtbase", "qscintilla"}) {
        auto *translator = new QTranslator(&app);
        if (translator->load(QLocale(QLocale::French), QString::fromLatin1(catalogue), QStringLiteral("_"), dir)
            && app.installTranslator(translator)) {
            ++loaded;
        } else {
            delete translator;
        }
    }
    return loaded;
}

namespace {
const QString kUnknown = QStringLiteral("Une erreur inattendue s'est produite.");
}

void showErrorBox(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Erreur"), message, QMessageBox::Ok);
    // Plain text keeps an exception message containing "<" from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

int runGuarded(const std::function<int()> &steps)
{
    try {
        return steps();
    } catch (const std::exception &e) {
        showErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        showErrorBox(kUnknown);
    }
    // Reached only after an exception has been shown.
    return 0;
}

CommandLineFiles commandLineFiles(const QList<QByteArray> &arguments)
{
    CommandLineFiles out;
    bool separatorSeen = false;
    for (const QByteArray &argument : arguments) {
        // Only the first "--" is dropped; a later one is treated as a file name.
        if (argument == "--" && !separatorSeen) {
            separatorSeen = true;
            continue;
        }
        const QString name = QFile::decodeName(argument);
        // Round trip: if re-encoding the decoded name does not give back the same bytes, the
        // decoded name cannot reach the file.
        if (QFile::encodeName(name) != argument) {
            out.unreadable << QStringLiteral("Le nom de fichier « %1 » n'est pas écrit en UTF-8 : Tavrel ne peut "
                                             "pas ouvrir ce fichier. Renommez-le puis ouvrez-le de nouveau.")
                                  .arg(name);
            continue;
        }
        // Made absolute here: a relative name would end up in the recent files
        // and the project lists, where it means nothing once started from elsewhere.
        out.files << (name.isEmpty() ? name : QFileInfo(name).absoluteFilePath());
    }
    return out;
}

StartFile classifyStartArgument(const QString &firstArgument)
{
    // A missing file, a directory or an empty argument all give the default, UntitledHtml with an
    // empty path.
    if (firstArgument.isEmpty() || !QFileInfo(firstArgument).isFile())
        return {};
    // For example "Site.PTV" gives Project and "index.html" gives Document.
    const bool project = QFileInfo(firstArgument).suffix().compare(QStringLiteral("ptv"), Qt::CaseInsensitive) == 0;
    return {project ? StartFile::Project : StartFile::Document, firstArgument};
}

bool deliverGuarded(const std::function<bool()> &deliver)
{
    // Mapping the result to 1 or 0 makes runGuarded's 0 after an exception read as false, not
    // handled.
    return runGuarded([&] { return deliver() ? 1 : 0; }) != 0;
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    return deliverGuarded([&] { return QApplication::notify(receiver, event); });
}

} // namespace tavrel
