/*
 * Sorts each entry into one of three kinds (a root is a drive, any other folder a folder, anything
 * else a file) and hands out the application style's standard icon for that kind. The icon is
 * fetched on first request and served from m_icons afterwards; type() names the same kinds without
 * a MIME look-up.
 */
#include "explorer/kindiconprovider.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>

namespace tavrel::explorer {

namespace {

QStyle::StandardPixmap standardPixmap(QAbstractFileIconProvider::IconType type)
{
    // File, and any value outside the listed types, leaves the switch and gets the plain file
    // icon.
    switch (type) {
    case QAbstractFileIconProvider::Computer:
        return QStyle::SP_ComputerIcon;
    case QAbstractFileIconProvider::Desktop:
        return QStyle::SP_DesktopIcon;
    case QAbstractFileIconProvider::Trashcan:
        return QStyle::SP_TrashIcon;
    case QAbstractFileIconProvider::Network:
        return QStyle::SP_DriveNetIcon;
    case QAbstractFileIconProvider::Drive:
        return QStyle::SP_DriveHDIcon;
    case QAbstractFileIconProvider::Folder:
        return QStyle::SP_DirIcon;
    case QAbstractFileIconProvider::File:
        break;
    }
    return QStyle::SP_FileIcon;
}

QAbstractFileIconProvider::IconType kindOf(const QFileInfo &info)
{
    // Checked before isDir, since a root is a folder too.
    if (info.isRoot())
        return QAbstractFileIconProvider::Drive;
    if (info.isDir())
        return QAbstractFileIconProvider::Folder;
    return QAbstractFileIconProvider::File;
}

} // namespace

QIcon KindIconProvider::icon(IconType type) const
{
    const auto found = m_icons.constFind(type);
    if (found != m_icons.constEnd())
        return *found;
    // Counted on a cache miss only, so the count stops at one per type asked for.
    ++m_lookUps;
    const QIcon icon = QApplication::style()->standardIcon(standardPixmap(type));
    m_icons.insert(type, icon);
    return icon;
}

QIcon KindIconProvider::icon(const QFileInfo &info) const
{
    return icon(kindOf(info));
}

QString KindIconProvider::type(const QFileInfo &info) const
{
    switch (kindOf(info)) {
    case Drive:
        return QStringLiteral("Lecteur");
    case Folder:
        return QStringLiteral("Dossier");
    default:
        return QStringLiteral("Fichier");
    }
}

} // namespace tavrel::explorer
