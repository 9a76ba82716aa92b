#pragma once
// Gives back the memory of a preview nobody looks at: once the page has been
// hidden for `apercu_abandon_secondes`, it is discarded, which ends its
// renderer process; showing the page again makes it active, and the preview
// then loads the current document as it always does.

#include <QObject>
#include <QTimer>

class QWebEnginePage;

namespace tavrel {

class PreviewLifecycle : public QObject
{
    Q_OBJECT
public:
    // Watches `page`; owned by it.
    explicit PreviewLifecycle(QWebEnginePage *page);

private:
    void onVisibleChanged(bool visible);
    void discardIfStillHidden();
    void armTimer();

    QWebEnginePage *m_page;
    QTimer m_timer;
};

} // namespace tavrel
