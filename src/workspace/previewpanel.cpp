#include "workspace/previewpanel.h"

#include "workspace/previewlifecycle.h"
#include "workspace/previewrules.h"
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
    QWidget *bar = createNavigationBar(this, [this]() -> QWebEngineView * { return m_web; }, &barLayout);
    m_layout->addWidget(bar);

    m_resolutions = new QMenu(this);
    m_resolutions->setObjectName(QStringLiteral("test_resolution"));
    for (const TestResolution &r : kTestResolutions) {
        QAction *action = m_resolutions->addAction(QString::fromUtf8(r.caption));
        action->setObjectName(QLatin1String(r.objectName));
        const int width = r.width, height = r.height;
        connect(action, &QAction::triggered, this, [this, width, height] {
            emit resolutionChosen(width, height);
        });
    }
    connect(m_resolutions, &QMenu::aboutToShow, this, [this] {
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
    barLayout->insertWidget(4, testButton);
    m_layout->addStretch(1);
}

WebView *PreviewPanel::ensureWeb()
{
    if (!m_web) {
        m_web = new WebView(this);
        new PreviewLifecycle(m_web->page());
        m_layout->insertWidget(1, m_web, 1);
        // The stretch only held the toolbar at the top until the browser came.
        delete m_layout->takeAt(2);
    }
    return m_web;
}

void PreviewPanel::offerResolutionsFor(int screenHeight)
{
    for (const TestResolution &r : kTestResolutions) {
        if (QAction *action = m_resolutions->findChild<QAction *>(QLatin1String(r.objectName)))
            action->setVisible(resolutionOffered(r, screenHeight));
    }
}

} // namespace tavrel
