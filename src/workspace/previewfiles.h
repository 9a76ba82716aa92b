#pragma once
// Where a document is written to be looked at in a browser, and which of
// those files may be deleted again.
//
// The preview writes the document to a file of its own (fichierApercu) and
// points a browser at it, or at the address under which the local web server
// publishes it. It never overwrites or deletes a file it did not write in
// this run: a user's own tmp.htm stays, the preview takes tmp-1.htm beside it.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUrl>

namespace tavrel {

// What the main window hands over for the current document.
struct PreviewDocument
{
    QString path;         // full path, or an untitled name such as "Sans Titre.htm"
    QByteArray fileBytes; // the document exactly as it would be saved
    QString charset;      // "UTF-8" or "windows-1252"
    QString kind;         // "Html", "Php", … (empty: unknown)
};

// The local-server settings, read when a preview starts.
struct PreviewSettings
{
    bool serverMode = false; // UtilServeur == "1"
    QString serverFolder;    // c_serveur
    QString serverAddress;   // a_serveur
    QString serverType;      // t_serveur

    static PreviewSettings fromStore();
};

// How a document without a file is recognised.
enum class UntitledRule {
    ByName,       // one of the sixteen untitled names (or no name at all)
    NoFileOnDisk, // the resolution test: no file of that name exists
};

struct PreviewTarget
{
    QString file;        // fichierApercu
    QUrl address;        // what the browser is given
    bool server = false; // address published by the local web server
    QString error;       // French message; file and address are empty then

    bool ok() const { return error.isEmpty(); }
};

class PreviewFiles
{
public:
    // The private per-user folder of the untitled preview, created with mode
    // 0700. Empty (and *error set) when it cannot be made.
    static QString privateFolder(QString *error = nullptr);

    // Chooses fichierApercu and the address; writes nothing.
    // `localSuffix` names the local preview file (".php" for a page that
    // PHP's own server runs).
    PreviewTarget choose(const PreviewSettings &settings, const QString &documentPath,
                         UntitledRule rule, const QString &localSuffix = QStringLiteral(".htm")) const;

    // Writes the bytes, then remembers the file as dernierApercu and as ours.
    // The file gets the permissions of the document's own file, when it has
    // one. Returns a French message on failure (nothing is left half-written).
    QString write(const QString &file, const QByteArray &bytes, const QString &documentPath = QString());

    // dernierApercu: the file written last; empty before the first preview.
    QString lastPreview() const { return m_last; }

    // True while the file is one this run wrote and nobody changed since.
    bool isOurs(const QString &file) const;

    // Deletes dernierApercu if it is still ours.
    void deleteLast();
    // Deletes every file of this run that is still ours (at exit).
    void deleteAll();

private:
    struct Stamp
    {
        QDateTime modified;
        qint64 size = -1;
    };
    QString freeName(const QString &folder, const QString &base, const QString &suffix,
                     QString *error) const;

    QHash<QString, Stamp> m_written;
    QString m_last;
};

} // namespace tavrel
