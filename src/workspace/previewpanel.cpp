/*
 * Builds the preview panel: a navigation bar on top, then one page surface created on first need.
 * ensureSurface uses a RemotePreview when RemotePreview::available() allows it. Otherwise, or once
 * the helper reports it is unavailable, it falls back to an in-process WebView watched by a
 * PreviewLifecycle. Bar actions go to whichever surface exists. The resolution menu emits
 * resolutionChosen with the chosen width and height. Each time it opens, it hides the sizes that
 * resolutionOffered rejects for the current screen height.
 */
#include "workspace/previewpanel.h"

#include "workspace/previewlifecycle.h"
#include "workspace/previewrules.h"
#include "workspace/remotepreview.h"
#include "workspace/webview.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

PreviewPanel::PreviewPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WebApercu"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    QHBoxLayout *barLayout = nullptr;
    QWidget *bar = createNavigationBar(
        this,
        std::function<void(QWebEnginePage::WebAction)>([this](QWebEnginePage::WebAction action) {
            // Before a surface exists, a bar action does nothing.
            if (m_web)
                m_web->triggerPageAction(action);
            else if (m_remote)
                m_remote->triggerAction(action);
        }),
        &barLayout);
    m_layout->addWidget(bar);

    m_resolutions = new QMenu(this);
    m_resolutions->setObjectName(QStringLiteral("test_resolution"));
    for (const TestResolution &r : kTestResolutions) {
        QAction *action = m_resolutions->addAction(QString::fromUtf8(r.caption));
        action->setObjectName(QLatin1String(r.objectName));
        // Width and height are copied into the lambda, so each action emits its own size.
        const int width = r.width, height = r.height;
        connect(action, &QAction::triggered, this, [this, width, height] {
            emit resolutionChosen(width, height);
        });
    }
    connect(m_resolutions, &QMenu::aboutToShow, this, [this] {
        // With no screen, the menu keeps the visibility it had last time.
        if (QScreen *s = screen())
            offerResolutionsFor(s->geometry().height());
    });

    auto *testButton = new QToolButton(bar);
    testButton->setObjectName(QStringLiteral("SpeedButton159"));
    testButton->setToolTip(QStringLiteral("Tester dans une autre resolution"));
    testButton->setIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    testButton->setAutoRaise(true);
    testButton->setMenu(m_resolutions);
    testButton->setPopupMode(QToolButton::InstantPopup);
    // Position 4 in the bar's row.
    barLayout->insertWidget(4, testButton);
    // The stretch holds index 1 until a surface arrives. The surface is then inserted at 1, and
    // the stretch, pushed to 2, is deleted.
    m_layout->addStretch(1);
}

PageSurface *PreviewPanel::ensureSurface()
{
    if (m_web)
        return m_web;
    if (m_remote)
        return m_remote;
    if (!RemotePreview::available()) {
        useWebView();
        return m_web;
    }
    m_remote = new RemotePreview(this);
    m_layout->insertWidget(1, m_remote, 1);
    // The stretch only held the toolbar at the top until the browser came.
    delete m_layout->takeAt(2);
    // Queued, so the fallback runs after the emitter returns. The !m_web guard makes a repeated
    // signal harmless.
    connect(
        m_remote, &RemotePreview::helperUnavailable, this,
        [this] {
            if (!m_web)
                useWebView();
        },
        Qt::QueuedConnection);
    return m_remote;
}

void PreviewPanel::useWebView()
{
    m_web = new WebView(this);
    // Parented to the page, so the panel keeps no pointer to it.
    new PreviewLifecycle(m_web->page());
    // The stretch went when the remote surface was inserted, so here the web view only takes over
    // its slot and its page.
    if (m_remote) {
        // The helper did not start: this process shows the page instead.
        m_layout->replaceWidget(m_remote, m_web);
        m_remote->replayPage(m_web);
        // deleteLater, since this can run from the remote surface's own signal.
        m_remote->deleteLater();
        m_remote = nullptr;
        return;
    }
    m_layout->insertWidget(1, m_web, 1);
    delete m_layout->takeAt(2);
}

void PreviewPanel::offerResolutionsFor(int screenHeight)
{
    for (const TestResolution &r : kTestResolutions) {
        // Actions are found by object name, so the menu and the table must use the same names; an
        // action not found is skipped.
        if (QAction *action = m_resolutions->findChild<QAction *>(QLatin1String(r.objectName)))
            action->setVisible(resolutionOffered(r, screenHeight));
    }
}

} // namespace tavrel
