/*
 * Builds a top-level dialog that stays above other windows, with a navigation bar and a web view
 * created on first need, then shows it at a requested outer size, centred on its screen. present()
 * is the path every caller takes: it sets the title and modality, clears minimised or maximised
 * states, shows the window, applies any pending outer size and centres it. setOuterSize() only
 * stores the size until the window is visible, because the frame thickness it subtracts is known
 * only then.
 */
#include "workspace/browserwindow.h"

#include "workspace/webview.h"

#include <QScreen>
#include <QVBoxLayout>

namespace tavrel {

BrowserWindow::BrowserWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form35"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The bar gets a getter rather than the view itself, so it reads m_web when used, including
    // after ensureWeb() has created it.
    m_layout->addWidget(createNavigationBar(this, [this]() -> QWebEngineView * { return m_web; }));
    // The stretch holds index 1 until ensureWeb() puts the view there.
    m_layout->addStretch(1);
    resize(736, 526);
}

WebView *BrowserWindow::ensureWeb()
{
    if (!m_web) {
        m_web = new WebView(this);
        m_layout->insertWidget(1, m_web, 1);
        // Inserting at 1 pushes the stretch to index 2; takeAt() detaches that layout item and
        // delete frees it.
        delete m_layout->takeAt(2);
    }
    return m_web;
}

void BrowserWindow::setOuterSize(const QSize &size)
{
    m_outerSize = size;
    if (isVisible())
        applyOuterSize();
}

void BrowserWindow::applyOuterSize()
{
    // The frame is known only once the window is shown.
    if (!m_outerSize.isValid())
        return;
    // The client area is shrunk by the decorations: outer 800x600 with a frame of 810x630 around a
    // geometry of 800x600 gives a client of 790x570.
    resize(m_outerSize - (frameGeometry().size() - geometry().size()));
    // Cleared so that later shows keep whatever size the user gave the window.
    m_outerSize = QSize();
}

void BrowserWindow::present(const QString &caption, bool modal)
{
    setWindowTitle(caption);
    const Qt::WindowModality modality = modal ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != modality) {
        // Qt applies a new modality only when the window is shown again.
        if (isVisible())
            hide();
        setWindowModality(modality);
    }
    restoreNormalState();
    show();
    // After show(), so the frame geometry is real.
    applyOuterSize();
    // Centred after resizing, so the final frame size is the one centred.
    centreOnScreen();
    raise();
    activateWindow();
}

void BrowserWindow::showAddress(const QUrl &address, const QSize &outerSize, const QString &caption)
{
    ensureWeb()->load(address);
    setOuterSize(outerSize);
    present(caption, false);
}

void BrowserWindow::showEvent(QShowEvent *event)
{
    restoreNormalState();
    QDialog::showEvent(event);
}

void BrowserWindow::restoreNormalState()
{
    // Only the three state bits are cleared; any others are kept.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void BrowserWindow::centreOnScreen()
{
    QScreen *s = screen();
    if (!s)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
}

} // namespace tavrel
