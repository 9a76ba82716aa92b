#include "explorer/projectfile.h"

#include "core/builtindata.h"

#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrel::explorer {

namespace {
const QString kSection = QStringLiteral("Fichiers");
const QString kMissing = QStringLiteral("default");
} // namespace

QStringList ProjectFile::entries() const
{
    IniFile ini(m_path);
    QStringList out;
    if (!ini.load())
        return out;
    const qsizetype n = ini.keys(kSection).size();
    for (qsizetype i = 0; i < n; ++i)
        out << ini.value(kSection, QString::number(i), kMissing);
    return out;
}

QString ProjectFile::entry(int i) const
{
    IniFile ini(m_path);
    if (!ini.load())
        return kMissing;
    return ini.value(kSection, QString::number(i), kMissing);
}

QString ProjectFile::value(int i) const
{
    IniFile ini(m_path);
    if (!ini.load())
        return QString();
    return ini.value(kSection, QString::number(i));
}

bool ProjectFile::add(int index, const QString &file) const
{
    IniFile ini(m_path);
    if (!ini.load())
        return false;
    ini.setValue(kSection, QString::number(index), file);
    return ini.save();
}

bool ProjectFile::rewrite(const QStringList &files) const
{
    if (files.isEmpty())
        return !QFileInfo::exists(m_path) || QFile::remove(m_path);
    // A fresh file replaces the old one whole (atomically: a failed write
    // keeps the old project).
    IniFile ini(m_path);
    for (int i = 0; i < files.size(); ++i)
        ini.setValue(kSection, QString::number(i), files[i]);
    return ini.save();
}

QString projectPath(const QString &folder, const QString &name)
{
    QString f = folder;
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f + name + QStringLiteral(".ptv");
}

bool isProjectFileName(const QString &path)
{
    return QFileInfo(path).fileName().toLower().endsWith(QLatin1String(".ptv"));
}

bool isProjectNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

QString projectNameFromText(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (isProjectNameCharacter(c))
            out += c;
    return out;
}

NewProjectCheck checkNewProject(const QString &name, const QString &folder)
{
    if (name.isEmpty())
        return {QStringLiteral("Veuillez entrer un nom de projet"), NewProjectCheck::Name};
    if (folder.isEmpty())
        return {QStringLiteral("Veuillez entrer le chemin du projet"), NewProjectCheck::Folder};
    if (!QFileInfo(folder).isDir())
        return {QStringLiteral("L'emplacement specifié n'est pas accessible"), NewProjectCheck::Folder};
    return {};
}

QString reuseQuestion(const QString &path)
{
    return QStringLiteral("Le projet %1 existe déjà.\n\n"
                          "Oui : le remplacer par un projet vide (sa liste de fichiers sera perdue).\n"
                          "Non : ouvrir ce projet tel qu'il est.\n"
                          "Annuler : choisir un autre nom.")
        .arg(QDir::toNativeSeparators(path));
}

QString projectFilesFilter()
{
    static const QString filter =
        builtInJson(QStringLiteral(":/data/explorer/filters.json")).value(QLatin1String("projectFilter")).toString();
    return filter;
}

QStringList qtNameFilters(const QString &windowsFilter)
{
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out;
}

} // namespace tavrel::explorer
