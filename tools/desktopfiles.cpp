// Writes the desktop files that `cmake --install` puts in place, from the same
// definitions the program uses for its per-user copies: the application
// entry, the project file type, and the icon drawn at the hicolor sizes.
// Usage: tavrel-desktopfiles <output folder>

#include "platform/desktopintegration.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>

namespace {

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: tavrel-desktopfiles <output folder>\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    bool ok = write(out + QStringLiteral("/tavrel.desktop"), tavrel::installedDesktopEntryContent())
              && write(out + QStringLiteral("/tavrel.xml"), tavrel::mimePackageContent());
    const QIcon icon(QStringLiteral(":/data/icons/tavrel.svg"));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QPixmap pixmap = icon.pixmap(size, size);
        ok = ok && !pixmap.isNull() && pixmap.width() == size
             && pixmap.save(out + QStringLiteral("/tavrel-%1.png").arg(size), "PNG");
    }
    if (!ok)
        std::fputs("tavrel-desktopfiles: could not write the desktop files\n", stderr);
    return ok ? 0 : 1;
}
