/*
 * Maps common errno values to short French messages, and gives the caller's fallback text for any
 * other value.
 */
#include "platform/systemerror.h"

#include <cerrno>

namespace tavrel {

// EMFILE and ENFILE share one message, and EDQUOT is only compiled in where the platform defines
// it. Any value not listed, zero included, returns fallback unchanged, so callers pass their own
// generic text.
QString systemErrorText(int err, const QString &fallback)
{
    switch (err) {
    case EACCES:
        return QStringLiteral("Permission non accordée");
    case EPERM:
        return QStringLiteral("Opération non permise");
    case ENOENT:
        return QStringLiteral("Aucun fichier ou dossier de ce nom");
    case ENOTDIR:
        return QStringLiteral("Un élément du chemin n'est pas un dossier");
    case EISDIR:
        return QStringLiteral("C'est un dossier");
    case EROFS:
        return QStringLiteral("Système de fichiers en lecture seule");
    case ENOSPC:
        return QStringLiteral("Plus de place sur le disque");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("Quota de disque dépassé");
#endif
    case EFBIG:
        return QStringLiteral("Fichier trop volumineux");
    case EIO:
        return QStringLiteral("Erreur d'entrée/sortie");
    case ENAMETOOLONG:
        return QStringLiteral("Nom de fichier trop long");
    case ELOOP:
        return QStringLiteral("Trop de niveaux de liens symboliques");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Trop de fichiers ouverts");
    case ETXTBSY:
        return QStringLiteral("Fichier texte occupé");
    case EBUSY:
        return QStringLiteral("Périphérique ou ressource occupé");
    case ENOMEM:
        return QStringLiteral("Mémoire insuffisante");
    default:
        return fallback;
    }
}

} // namespace tavrel
