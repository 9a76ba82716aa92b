#pragma once
// The preview panel's page drawn by the helper program `tavrel-preview` into
// this widget's native window. Once the preview has been hidden for
// `apercu_abandon_secondes`, the helper is ended, and with it all the memory
// the web engine took; the next page starts it again. Only where a window of
// another process can be embedded (X11): elsewhere the panel keeps its web
// view in this process.

#include "workspace/pagesurface.h"
#include "workspace/previewprotocol.h"

#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWidget>

#include <optional>

class QProcess;

namespace tavrel {

class RemotePreview : public QWidget, public PageSurface
{
    Q_OBJECT
public:
    explicit RemotePreview(QWidget *parent = nullptr);
    ~RemotePreview() override;

    // The helper program beside this one (or in its libexec folder), empty when missing.
    static QString helperProgram();
    // True when this session can show the preview through the helper.
    static bool available();

    void showDocument(const QByteArray &bytes, const QString &charset, const QString &file) override;
    void showAddress(const QUrl &address) override;
    void showMessage(const QString &text) override;
    QObject *surfaceObject() override { return this; }

    void triggerAction(QWebEnginePage::WebAction action);

    // Shows the last page asked for on another surface.
    void replayPage(PageSurface *surface) const;

    // The helper's process id while it runs, else 0.
    qint64 helperPid() const;

signals:
    void loadFinished(bool ok);
    // The helper could not start: the page must be shown another way.
    void helperUnavailable();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The helper's window never has the keyboard: keys come through here.
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void showPage(const previewprotocol::Message &page);
    void send(const previewprotocol::Message &message);
    void ensureHelper();
    void endHelper();
    void onOutput();
    bool forwardKey(QKeyEvent *event);

    QProcess *m_process = nullptr;
    previewprotocol::Reader m_reader;
    bool m_heard = false;  // the running helper has sent a message
    // The last page asked for: shown again when the helper comes back.
    std::optional<previewprotocol::Message> m_page;
    QTimer m_discard;
};

} // namespace tavrel
