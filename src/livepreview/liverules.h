#pragma once
// Rules of the live preview beside the editor that need no window: how a
// document is shown, the page's base address, the splitter's layout settings
// and the French lines shown in place of a page.

#include <QList>
#include <QString>
#include <QUrl>

#include <Qt>

namespace tavrel::live {

enum class Rendering {
    Text,         // the editor's text, refreshed as the user types
    PhpServer,    // the saved file run by PHP's own server, refreshed at each save
    PhpUntitled,  // a PHP page without a file yet: a line asks to save it
    PhpLocalServer, // the user's local web server: the "Aperçu" tab serves it
};

Rendering renderingFor(const QString &kind, bool untitled, bool serverMode);

// Where relative links, images and style sheets of the page are looked for:
// the document's folder; nothing for a document without a file.
QUrl baseAddress(const QString &path, bool untitled);

// "horizontale" (side by side, the default) or "verticale" (one above the other).
Qt::Orientation orientation();
void writeOrientation(Qt::Orientation orientation);

// The splitter's two sizes, "600,400" in the settings; empty when unset or bad.
QList<int> parseSizes(const QString &text);
QString formatSizes(const QList<int> &sizes);
QList<int> sizes();
void writeSizes(const QList<int> &sizes);

// Pause after the last change before the page follows, in milliseconds,
// kept within these bounds whatever the store holds.
inline constexpr int kMinRefreshDelay = 50;
inline constexpr int kMaxRefreshDelay = 10000;
int boundedDelay(int milliseconds);
int refreshDelay();

QString untitledPhpMessage();
QString localServerMessage();
QString tooLargeMessage();

} // namespace tavrel::live
