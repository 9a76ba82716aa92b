#include "findinfiles/searchmemory.h"

#include "core/settings.h"

#include <iterator>

namespace tavrel::findinfiles {

static_assert(std::size(setting::rechfichiers_dossiers) == kRememberedFolders);

RememberedFields readRememberedFields()
{
    RememberedFields f;
    f.filter = Settings::text(setting::rechfichiers_filtre);
    f.matchCase = Settings::flag(setting::rechfichiers_casse);
    f.wholeWord = Settings::flag(setting::rechfichiers_motentier);
    f.regularExpression = Settings::flag(setting::rechfichiers_expression);
    f.subfolders = Settings::flag(setting::rechfichiers_sousdossiers);
    return f;
}

void writeRememberedFields(const RememberedFields &fields)
{
    Settings::write(setting::rechfichiers_filtre, fields.filter);
    Settings::writeFlag(setting::rechfichiers_casse, fields.matchCase);
    Settings::writeFlag(setting::rechfichiers_motentier, fields.wholeWord);
    Settings::writeFlag(setting::rechfichiers_expression, fields.regularExpression);
    Settings::writeFlag(setting::rechfichiers_sousdossiers, fields.subfolders);
}

QStringList withFolderFirst(const QStringList &folders, const QString &folder)
{
    QStringList result;
    for (const QString &f : QStringList{folder} + folders) {
        if (!f.isEmpty() && !result.contains(f))
            result << f;
        if (result.size() == kRememberedFolders)
            break;
    }
    return result;
}

QStringList rememberedFolders()
{
    QStringList folders;
    for (const Setting &s : setting::rechfichiers_dossiers)
        folders << Settings::raw(s);
    // Cleans a list edited by hand: gaps, repeats.
    return withFolderFirst(folders, QString());
}

void writeRememberedFolders(const QStringList &folders)
{
    int i = 0;
    for (const Setting &s : setting::rechfichiers_dossiers) {
        const QString folder = folders.value(i++);
        if (folder != Settings::raw(s))
            Settings::write(s, folder);
    }
}

void rememberFolder(const QString &folder)
{
    writeRememberedFolders(withFolderFirst(rememberedFolders(), folder));
}

} // namespace tavrel::findinfiles
