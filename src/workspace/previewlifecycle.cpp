#include "workspace/previewlifecycle.h"

#include "core/settings.h"

#include <QLoggingCategory>
#include <QWebEnginePage>

namespace tavrel {

// QT_LOGGING_RULES="tavrel.preview.lifecycle.debug=true" shows each decision.
Q_LOGGING_CATEGORY(lcLifecycle, "tavrel.preview.lifecycle", QtWarningMsg)

PreviewLifecycle::PreviewLifecycle(QWebEnginePage *page)
    : QObject(page)
    , m_page(page)
{
    setObjectName(QStringLiteral("previewLifecycle"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PreviewLifecycle::discardIfStillHidden);
    connect(page, &QWebEnginePage::visibleChanged, this, &PreviewLifecycle::onVisibleChanged);
    if (!page->isVisible())
        armTimer();
}

void PreviewLifecycle::armTimer()
{
    const int seconds = Settings::number(setting::previewDiscardSeconds);
    // 0 keeps the renderer for the whole session, as before.
    if (seconds > 0)
        m_timer.start(seconds * 1000);
}

void PreviewLifecycle::onVisibleChanged(bool visible)
{
    qCDebug(lcLifecycle) << "visible" << visible;
    if (!visible) {
        armTimer();
        return;
    }
    m_timer.stop();
    // Qt reloads a discarded page when it becomes active; the preview loads
    // the current document right after, so the old page never shows.
    if (m_page->lifecycleState() != QWebEnginePage::LifecycleState::Active)
        m_page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

void PreviewLifecycle::discardIfStillHidden()
{
    qCDebug(lcLifecycle) << "visible" << m_page->isVisible() << "state" << m_page->lifecycleState()
                         << "recommended" << m_page->recommendedState();
    if (m_page->isVisible() || m_page->lifecycleState() == QWebEnginePage::LifecycleState::Discarded)
        return;
    // Active means the page is busy (loading, playing sound, inspected):
    // try again later. Form input typed into a preview is not kept anyway,
    // since each preview reloads the document, so Frozen is no reason to wait.
    if (m_page->recommendedState() == QWebEnginePage::LifecycleState::Active) {
        armTimer();
        return;
    }
    m_page->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
}

} // namespace tavrel
