#pragma once
// The preview panel WebApercu: a toolbar over the embedded browser `web`.
// The browser is made at the first preview, not before: starting the web
// engine costs time and memory that a session without preview never needs.

#include <QWidget>

class QMenu;
class QToolButton;
class QVBoxLayout;

namespace tavrel {

class PageSurface;
class RemotePreview;
class WebView;

class PreviewPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewPanel(QWidget *parent = nullptr);

    // The browser in this process, or null before the first preview and
    // while the preview helper draws the page (see remotepreview.h).
    WebView *web() const { return m_web; }
    RemotePreview *remote() const { return m_remote; }
    // Where pages go: made at the first preview.
    PageSurface *ensureSurface();

    // The drop-down test_resolution of SpeedButton159.
    QMenu *resolutionMenu() const { return m_resolutions; }
    // Shows the sizes that fit a screen of that height.
    void offerResolutionsFor(int screenHeight);

signals:
    // A size of test_resolution was chosen.
    void resolutionChosen(int width, int height);

private:
    QVBoxLayout *m_layout = nullptr;
    QMenu *m_resolutions = nullptr;
    void useWebView();

    WebView *m_web = nullptr;
    RemotePreview *m_remote = nullptr;
};

} // namespace tavrel
