#include "network/ftprules.h"

#include "core/builtindata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tavrel::ftp {

namespace {

const QHash<QString, QString> &iconTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const QJsonArray classes =
            builtInJson(QStringLiteral(":/data/network/ftpicons.json")).value(QLatin1String("classes")).toArray();
        for (const QJsonValue &c : classes) {
            const QString name = c.toObject().value(QLatin1String("class")).toString();
            for (const QJsonValue &ext : c.toObject().value(QLatin1String("extensions")).toArray())
                t.insert(ext.toString(), name);
        }
        return t;
    }();
    return table;
}

QString lowerAsciiLetters(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return out;
}

bool isDotName(const QString &name)
{
    return !name.isEmpty() && name.size() <= 6 && name.count(QLatin1Char('.')) == name.size();
}

} // namespace

bool isSafeRemoteName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

bool isFolderEntry(const QString &name)
{
    return !name.contains(QLatin1Char('.'));
}

QString iconClass(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QStringLiteral("folder");
    return iconTable().value(name.mid(dot), QStringLiteral("file"));
}

QStringList ClasserDossiers(const QStringList &entries)
{
    QStringList out = entries;
    std::stable_partition(out.begin(), out.end(), isFolderEntry);
    return out;
}

QStringList listingRows(const QStringList &names)
{
    QStringList rows;
    for (const QString &n : names)
        if (n != QLatin1String(".") && n != QLatin1String(".."))
            rows << n;
    std::sort(rows.begin(), rows.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return rows;
}

QString withTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString parentFolder(const QString &folder)
{
    QString f = withTrailingSlash(folder);
    const int last = f.lastIndexOf(QLatin1Char('/'), f.size() - 2);
    if (last >= 0)
        f = f.left(last + 1);
    return withTrailingSlash(f);
}

QString folderNameToCreate(const QString &answer)
{
    const int dot = answer.indexOf(QLatin1Char('.'));
    return dot < 0 ? answer : answer.left(dot);
}

QString progressText(qint64 done, qint64 total)
{
    return QString::number(done / 1024) + QStringLiteral(" Ko sur ") + QString::number(total / 1024) + QStringLiteral(" Ko");
}

QList<LocalEntry> localEntries(const QString &folder)
{
    QList<LocalEntry> out;
    const QFileInfoList infos = QDir(folder).entryInfoList(QDir::Files | QDir::System, QDir::Name);
    for (const QFileInfo &info : infos) {
        const QString shown = lowerAsciiLetters(info.fileName());
        if (isDotName(shown) || !shown.contains(QLatin1Char('.')) || shown.endsWith(QLatin1Char('.')))
            continue;
        out.append({shown, info.absoluteFilePath()});
    }
    std::sort(out.begin(), out.end(), [](const LocalEntry &a, const LocalEntry &b) { return a.shown < b.shown; });
    return out;
}

} // namespace tavrel::ftp
