#pragma once
// A generated tree of web files whose matches are known from how it was made:
// 2,000 pages in nested folders (html, php, css, js; every other one with
// CR LF line ends), three binary files, a Windows-1252 page, a UTF-8 page with
// BOM and two folder links that loop.
//
// Page i holds:
//   line 1  "<!-- page i -->"
//   i % 3 lines "<p>texte motcible numéro k</p>"      (lower case, whole word)
//   one line "<p>MotCible</p>" when i % 7 == 0       (other case, whole word)
//   one line "<p>des motcibles ici</p>" when i % 5 == 0 (inside a longer word)
//   one line "<div id=\"n<i>\">fin</div>"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace webtree {

constexpr int kPages = 2000;
const char *const kExtensions[] = {"html", "php", "css", "js"};

inline QString pagePath(const QString &root, int i)
{
    return QStringLiteral("%1/d%2/s%3/%4/f%5.%6")
        .arg(root)
        .arg(i % 20, 2, 10, QLatin1Char('0'))
        .arg((i / 20) % 5)
        .arg(i % 2 ? QStringLiteral("a") : QStringLiteral("b/c"))
        .arg(i)
        .arg(QLatin1String(kExtensions[i % 4]));
}

inline int lowerWords(int i) { return i % 3; }
inline bool otherCase(int i) { return i % 7 == 0; }
inline bool longerWord(int i) { return i % 5 == 0; }
inline QByteArray lineEnd(int i) { return i % 2 ? QByteArray("\r\n") : QByteArray("\n"); }

inline QByteArray page(int i)
{
    const QByteArray eol = lineEnd(i);
    QByteArray out = "<!-- page " + QByteArray::number(i) + " -->" + eol;
    for (int k = 0; k < lowerWords(i); ++k)
        out += "<p>texte motcible num\xC3\xA9ro " + QByteArray::number(k) + "</p>" + eol;
    if (otherCase(i))
        out += "<p>MotCible</p>" + eol;
    if (longerWord(i))
        out += "<p>des motcibles ici</p>" + eol;
    out += "<div id=\"n" + QByteArray::number(i) + "\">fin</div>" + eol;
    return out;
}

// The special files: one "motcible" in each text file, several in the binaries.
inline QString latinPath(const QString &root) { return root + QStringLiteral("/d03/latin.html"); }
inline QString bomPath(const QString &root) { return root + QStringLiteral("/d04/bom.php"); }
inline QString binaryPath(const QString &root, int j) { return root + QStringLiteral("/d05/image%1.js").arg(j); }
constexpr int kBinaries = 3;

inline bool make(const QString &root)
{
    for (int i = 0; i < kPages; ++i)
        if (!tavrel::test::writeFile(pagePath(root, i), page(i)))
            return false;
    bool ok = tavrel::test::writeFile(latinPath(root), "<p>caf\xE9 motcible</p>\r\n");
    ok = ok && tavrel::test::writeFile(bomPath(root), "\xEF\xBB\xBF<?php echo 'motcible'; ?>\n");
    for (int j = 0; j < kBinaries; ++j)
        ok = ok && tavrel::test::writeFile(binaryPath(root, j), QByteArray("GIF89a\0\0motcible motcible", 25));
    // Loops: a link to the root inside it, and a folder linking to itself.
    ok = ok && QFile::link(root, root + QStringLiteral("/d00/boucle"));
    ok = ok && QFile::link(root + QStringLiteral("/d01"), root + QStringLiteral("/d01/soi"));
    return ok;
}

} // namespace webtree
