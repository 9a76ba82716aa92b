/*
 * The in-process page surface: a web engine view that shows documents, addresses and plain
 * messages, and replaces the engine's context menu with a French one built from previewrules. The
 * quit signals are re-armed after each step that can start the engine. The navigation bar builder
 * makes four back, forward, stop and reload buttons that call a given trigger, or the page action
 * of whatever view the getter returns at click time.
 */
#include "workspace/webview.h"

#include "workspace/previewrules.h"

#include "platform/childprocess.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHttpRequest>

namespace tavrel {

namespace {

// The engine starts with the first page shown and resets the signals the
// program quits on; they are taken back after it (three system calls).
void afterEngineStart()
{
    platform::QuitSignals::rearm();
}

} // namespace

WebView::WebView(QWidget *parent)
    : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("web"));
    afterEngineStart();
    // The engine may start later, from the event loop: by a page's start it has.
    connect(this, &QWebEngineView::loadStarted, this, [] { afterEngineStart(); });
}

void WebView::showEvent(QShowEvent *event)
{
    QWebEngineView::showEvent(event); // makes the page, which may start the engine
    afterEngineStart();
}

void WebView::showDocument(const QByteArray &bytes, const QString &charset, const QString &file)
{
    // The file's URL serves as the base, so relative links and images resolve beside it. A page
    // too large for a content address is loaded from the file on disk rather than from these
    // bytes, and without the charset.
    const QString mime = htmlMimeType(charset);
    if (fitsInContentAddress(bytes, mime))
        setContent(bytes, mime, QUrl::fromLocalFile(file));
    else
        load(QUrl::fromLocalFile(file));
    afterEngineStart();
}

void WebView::showAddress(const QUrl &address)
{
    QWebEngineHttpRequest request(address);
    // Both headers ask for a fresh copy rather than a cached one.
    request.setHeader("Cache-Control", "no-cache");
    request.setHeader("Pragma", "no-cache");
    load(request);
    afterEngineStart();
}

void WebView::showMessage(const QString &text)
{
    // The text is escaped, and pre-wrap keeps its line breaks and spaces.
    setHtml(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                           "<body><p style=\"white-space: pre-wrap\">%1</p></body></html>")
                .arg(text.toHtmlEscaped()));
    afterEngineStart();
}

QMenu *WebView::createFrenchContextMenu(const ContextMenuSituation &situation)
{
    auto *menu = new QMenu(this);
    for (QWebEnginePage::WebAction kind : contextMenuActions(situation)) {
        if (kind == QWebEnginePage::NoWebAction) {
            menu->addSeparator();
            continue;
        }
        // The view's own page actions are reused, so their enabled state follows the page; their
        // texts are set to French each time.
        QAction *action = pageAction(kind);
        action->setText(frenchActionText(kind));
        menu->addAction(action);
    }
    return menu;
}

void WebView::contextMenuEvent(QContextMenuEvent *event)
{
    // With no request, every flag stays false and the menu offers only navigation and Select All.
    const QWebEngineContextMenuRequest *request = lastContextMenuRequest();
    ContextMenuSituation situation;
    if (request) {
        situation.editable = request->isContentEditable();
        situation.hasSelection = !request->selectedText().isEmpty();
        situation.onLink = request->linkUrl().isValid();
        situation.onImage = request->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage;
    }
    QMenu *menu = createFrenchContextMenu(situation);
    // Each right click builds a new menu, which deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QWidget *createNavigationBar(QWidget *parent, std::function<QWebEngineView *()> view,
                             QHBoxLayout **layoutOut)
{
    return createNavigationBar(
        parent,
        std::function<void(QWebEnginePage::WebAction)>([view](QWebEnginePage::WebAction action) {
            if (QWebEngineView *v = view())
                v->triggerPageAction(action);
        }),
        layoutOut);
}

QWidget *createNavigationBar(QWidget *parent, std::function<void(QWebEnginePage::WebAction)> trigger,
                             QHBoxLayout **layoutOut)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("Panel1"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    struct Button
    {
        const char *name;
        const char *hint;
        QStyle::StandardPixmap icon;
        QWebEnginePage::WebAction action;
    };
    static constexpr Button kButtons[] = {
        {"SpeedButton155", "Precedent", QStyle::SP_ArrowBack, QWebEnginePage::Back},
        {"SpeedButton156", "Suivant", QStyle::SP_ArrowForward, QWebEnginePage::Forward},
        {"SpeedButton157", "Annuler", QStyle::SP_BrowserStop, QWebEnginePage::Stop},
        {"SpeedButton158", "Rafraichir", QStyle::SP_BrowserReload, QWebEnginePage::Reload},
    };
    for (const Button &b : kButtons) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QLatin1String(b.name));
        button->setToolTip(QLatin1String(b.hint));
        button->setIcon(bar->style()->standardIcon(b.icon));
        button->setAutoRaise(true);
        const QWebEnginePage::WebAction action = b.action;
        // Each button captures its own action and a copy of the trigger.
        QObject::connect(button, &QToolButton::clicked, bar, [trigger, action] { trigger(action); });
        layout->addWidget(button);
    }
    layout->addStretch(1);
    // The caller may take the layout to add its own widgets after the stretch.
    if (layoutOut)
        *layoutOut = layout;
    return bar;
}

} // namespace tavrel
