#pragma once
// Where a preview page is shown: the web view in this process, or the preview
// helper's view embedded in the panel. The preview commands need only this.

#include <QByteArray>
#include <QString>
#include <QUrl>

class QObject;

namespace tavrel {

class PageSurface
{
public:
    virtual ~PageSurface() = default;

    // Shows the bytes as an HTML page in the given charset, relative links
    // resolved against `file`'s folder (the file holds the same bytes).
    virtual void showDocument(const QByteArray &bytes, const QString &charset, const QString &file) = 0;
    // Navigates to an address without using a cached copy.
    virtual void showAddress(const QUrl &address) = 0;
    // A page holding only that French text.
    virtual void showMessage(const QString &text) = 0;
    // Lives as long as the surface: the context of answers that come later.
    virtual QObject *surfaceObject() = 0;
};

} // namespace tavrel
