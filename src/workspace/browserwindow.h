#pragma once
// The browser window Form35: a page at a chosen window size (resolution test),
// the online help, the PHP manual lookup and the extension pages. It stays on
// top of the other windows; its browser is made when first needed.

#include <QDialog>

class QVBoxLayout;

namespace tavrel {

class WebView;

class BrowserWindow : public QDialog
{
    Q_OBJECT
public:
    explicit BrowserWindow(QWidget *parent = nullptr);

    WebView *web() const { return m_web; }
    WebView *ensureWeb();

    // Outer size of the window, frame included; applied when it is next shown
    // (or at once when it is showing).
    void setOuterSize(const QSize &size);

    // Shows the window centred on its screen, modal or not.
    void present(const QString &caption, bool modal);

    // For the help, the PHP lookup and the extensions: navigate, size, caption,
    // shown without being modal.
    void showAddress(const QUrl &address, const QSize &outerSize, const QString &caption);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void centreOnScreen();
    void restoreNormalState();
    void applyOuterSize();

    QVBoxLayout *m_layout = nullptr;
    WebView *m_web = nullptr;
    QSize m_outerSize;
};

} // namespace tavrel
