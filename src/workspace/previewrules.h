#pragma once
// Rules of the preview and browser commands that need no window: which sizes
// the resolution test offers, the browser window's caption, which external
// browsers are offered, and the French context menu of the embedded browsers.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWebEnginePage>

#include <array>

namespace tavrel {

struct TestResolution
{
    const char *objectName;
    const char *caption;
    int width;
    int height;
    int hiddenUpToScreenHeight; // hidden on screens this high or lower; 0: always offered
};

inline constexpr std::array<TestResolution, 3> kTestResolutions{{
    {"N640x4801", "640 x 480", 640, 480, 0},
    {"N800x6001", "800 x600", 800, 600, 600},
    {"N1024x7681", "1024 x 768", 1024, 768, 768},
}};

bool resolutionOffered(const TestResolution &resolution, int screenHeight);

// Object names of the sizes offered on a screen of that height.
QStringList offeredResolutions(int screenHeight);

// Caption of the browser window for the resolution test.
QString resolutionCaption(const QString &documentPath);

// External browser n (1 to 3) as configured in the options.
struct ExternalBrowser
{
    QString program; // navN
    QString name;    // nomnavN
    bool offered() const { return !program.isEmpty() && !name.isEmpty(); }
};
inline constexpr int kExternalBrowserCount = 3;
ExternalBrowser externalBrowser(int n);

// Setting holding the address of the documentation; by default the French
// help page built into the program.
inline constexpr const char *kHelpAddressSetting = "adresse_aide";
inline constexpr const char *kDefaultHelpAddress = "qrc:/data/help/aide.html";
QUrl helpAddress();

// Setting holding the command line that stops the local web server.
inline constexpr const char *kServerStopSetting = "arret_serveur";

// Chromium refuses a content address longer than 2 MB; setContent() sends the
// page percent-encoded inside such an address.
bool fitsInContentAddress(const QByteArray &bytes, const QString &mimeType);
QString htmlMimeType(const QString &charset);

// The charset a page declares itself, as a browser reading the file finds it:
// a byte order mark, or a <meta charset> / <meta http-equiv="Content-Type">
// in the first 1024 bytes (comments skipped, unknown labels ignored). Empty
// when the page declares none.
QString declaredCharset(const QByteArray &bytes);

// The charset to hand the browser with the page: none when the page declares
// its own (the browser obeys it, as the published page will), else the one
// detected on opening.
QString previewCharset(const QByteArray &bytes, const QString &detected);

// What lies under the mouse when the context menu is asked for.
struct ContextMenuSituation
{
    bool editable = false;
    bool hasSelection = false;
    bool onLink = false;
    bool onImage = false;
};

// Page actions of the context menu in order; NoWebAction stands for a separator.
QList<QWebEnginePage::WebAction> contextMenuActions(const ContextMenuSituation &situation);

// French caption of a page action (empty for actions the menus never show).
QString frenchActionText(QWebEnginePage::WebAction action);

} // namespace tavrel
