#pragma once
// The live preview beside the editor: "Aperçu à côté" splits the current
// document's editing area between its editor and a web view `ApercuDirect`
// that follows the text as it is typed (a PHP page follows its saved file,
// run by PHP's own server). The view follows the current document.

#include "core/feature.h"

#include <QHash>
#include <QPointer>
#include <QUrl>

#include <functional>

class QAction;
class QSplitter;
class QTimer;

namespace tavrel {

class DocumentManager;
class Editor;
class PhpServer;
class WebView;

class LivePreviewFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    ~LivePreviewFeature() override;
    void install(FeatureContext &context) override;

    // The splitter and the web view while they exist (made at the first use).
    QSplitter *splitter() const;
    WebView *view() const;
    PhpServer *phpServer() const { return m_php; }

    // Shows or hides the view beside the current document's editor.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    // Applies the orientation setting to the splitter.
    void applyOrientation();
    // Shows the current document's page now, without waiting for the pause.
    void refresh();
    // A refresh waits for the pause after the last change.
    bool refreshPending() const;

private:
    void ensureWidgets();
    void attach(int number);
    void detach();
    void applySizes();
    void scheduleRefresh();
    void render(int number, const std::function<void()> &load);
    void onLoadFinished();

    DocumentManager *m_documents = nullptr;
    QWidget *m_window = nullptr;
    QAction *m_toggle = nullptr;
    QAction *m_vertical = nullptr;
    QPointer<QSplitter> m_splitter;
    QPointer<WebView> m_view;
    PhpServer *m_php = nullptr;
    QTimer *m_debounce = nullptr;
    bool m_shown = false;

    // Where the editor was before it went into the splitter.
    int m_attached = 0;
    QPointer<Editor> m_editor;
    QPointer<QWidget> m_host;
    QMetaObject::Connection m_textConnection;

    // Scroll positions per document, kept across refreshes.
    QHash<int, double> m_scroll;
    int m_shownNumber = 0;
    bool m_loading = false;
    bool m_applyingSizes = false;
};

} // namespace tavrel
