/*
 * Maps an errno value to a fixed French text by a linear search of a small table, returning the
 * caller's fallback when no entry matches.
 */
#include "core/systemerror.h"

#include <cerrno>

namespace tavrel {

namespace {

struct ErrorText
{
    int code;
    const char *text; // UTF-8
};

// EDQUOT is guarded because not every platform defines it; EMFILE and ENFILE share one text.
const ErrorText kErrorTexts[] = {
    {EACCES, "Permission non accordée"},
    {EPERM, "Opération non permise"},
    {ENOENT, "Aucun fichier ou dossier de ce nom"},
    {ENOTDIR, "Un élément du chemin n'est pas un dossier"},
    {EISDIR, "C'est un dossier"},
    {EROFS, "Système de fichiers en lecture seule"},
    {ENOSPC, "Plus de place sur le disque"},
#ifdef EDQUOT
    {EDQUOT, "Quota de disque dépassé"},
#endif
    {EFBIG, "Fichier trop volumineux"},
    {EIO, "Erreur d'entrée/sortie"},
    {ENAMETOOLONG, "Nom de fichier trop long"},
    {ELOOP, "Trop de niveaux de liens symboliques"},
    {EMFILE, "Trop de fichiers ouverts"},
    {ENFILE, "Trop de fichiers ouverts"},
    {ETXTBSY, "Fichier texte occupé"},
    {EBUSY, "Périphérique ou ressource occupé"},
    {ENOMEM, "Mémoire insuffisante"},
};

} // namespace

QString systemErrorText(int err, const QString &fallback)
{
    for (const ErrorText &e : kErrorTexts)
        if (e.code == err)
            return QString::fromUtf8(e.text);
    // No entry holds 0, so err 0 always gets the fallback.
    return fallback;
}

} // namespace tavrel
