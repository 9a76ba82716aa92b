#pragma once
// The embedded browser of the preview panel and of the browser window: a web
// view that shows a document in its own encoding and whose context menu
// speaks French (Qt WebEngine ships no French catalogue).

#include "workspace/pagesurface.h"

#include <QWebEngineView>

#include <functional>

class QHBoxLayout;
class QMenu;

namespace tavrel {

struct ContextMenuSituation;

class WebView : public QWebEngineView, public PageSurface
{
    Q_OBJECT
public:
    explicit WebView(QWidget *parent = nullptr);

    // Shows the bytes as an HTML page in the given charset, relative links
    // resolved against the preview file's folder. Pages too large for that
    // are loaded from the file itself, which must hold the same bytes.
    void showDocument(const QByteArray &bytes, const QString &charset, const QString &file) override;

    // Navigates to an address (the local web server's) without using a cached copy.
    void showAddress(const QUrl &address) override;

    // A page holding only that French text (a line, or lines of a report).
    void showMessage(const QString &text) override;

    QObject *surfaceObject() override { return this; }

    // The French context menu for that situation; the caller owns it.
    QMenu *createFrenchContextMenu(const ContextMenuSituation &situation);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

// The toolbar Panel1 with "Precedent", "Suivant", "Annuler" and "Rafraichir"
// acting on the view that `view` returns (none while it does not exist yet).
QWidget *createNavigationBar(QWidget *parent, std::function<QWebEngineView *()> view,
                             QHBoxLayout **layout = nullptr);
// The same bar, each button handing its action to `trigger`.
QWidget *createNavigationBar(QWidget *parent, std::function<void(QWebEnginePage::WebAction)> trigger,
                             QHBoxLayout **layout);

} // namespace tavrel
