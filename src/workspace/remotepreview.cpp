/*
 * Runs the web engine in a helper process that draws into this widget's native window. The window
 * id and a starting size are given on the helper's command line. Pages, resizes, page actions and
 * keys go to it as framed messages on its standard input, and its standard output brings back load
 * results and clicks. The last page asked for is kept, so it can be resent when the helper
 * restarts after the hide timer ended it, or replayed on another surface.
 */
#include "workspace/remotepreview.h"

#include "core/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QProcess>
#include <QResizeEvent>

namespace tavrel {

namespace proto = previewprotocol;

// QT_LOGGING_RULES="tavrel.preview.helper.debug=true" follows the helper.
Q_LOGGING_CATEGORY(lcHelper, "tavrel.preview.helper", QtWarningMsg)

namespace {

// A helper asked to end that is still there after this is killed.
constexpr int kEndGraceMs = 5000;
// At exit the program waits no longer than this for it.
constexpr int kExitWaitMs = 2000;

QString verb(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

RemotePreview::RemotePreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("web"));
    setAccessibleName(QStringLiteral("Aperçu"));
    // The helper draws into this widget's own window; its parents stay as they are.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
    m_discard.setSingleShot(true);
    // The timer is stopped on show; the visibility check still keeps a visible preview's helper if
    // the timeout fires anyway.
    connect(&m_discard, &QTimer::timeout, this, [this] {
        if (!isVisible())
            endHelper();
    });
}

RemotePreview::~RemotePreview()
{
    if (!m_process)
        return;
    // Ended before this window goes, which holds the helper's.
    disconnect(m_process, nullptr, this, nullptr);
    // With its handlers cut off, the helper gets a quit message and end of input; the destructor
    // then blocks up to two seconds before a kill.
    send({verb(proto::kQuit), {}});
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(kExitWaitMs))
        m_process->kill();
}

QString RemotePreview::helperProgram()
{
    const QString dir = QCoreApplication::applicationDirPath();
    // The first executable found is used: beside the program first, then the libexec folder, with
    // links resolved.
    for (const QString &candidate : {dir + QStringLiteral("/tavrel-preview"),
                                     dir + QStringLiteral("/../libexec/tavrel/tavrel-preview")}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.canonicalFilePath();
    }
    return {};
}

bool RemotePreview::available()
{
    // Setting TAVREL_PREVIEW_IN_PROCESS forces the in-process view; otherwise only the xcb
    // platform with the helper present qualifies.
    if (qEnvironmentVariableIsSet("TAVREL_PREVIEW_IN_PROCESS"))
        return false;
    return QGuiApplication::platformName() == QLatin1String("xcb") && !helperProgram().isEmpty();
}

void RemotePreview::showDocument(const QByteArray &bytes, const QString &charset, const QString &file)
{
    showPage({verb(proto::kShowDocument), {bytes, charset, file}});
}

void RemotePreview::showAddress(const QUrl &address)
{
    showPage({verb(proto::kShowAddress), {address}});
}

void RemotePreview::showMessage(const QString &text)
{
    showPage({verb(proto::kShowMessage), {text}});
}

void RemotePreview::triggerAction(QWebEnginePage::WebAction action)
{
    if (m_process)
        send({verb(proto::kAction), {int(action)}});
}

void RemotePreview::replayPage(PageSurface *surface) const
{
    // m_page is set only by showPage with one of the three page verbs, so the arguments sit at the
    // positions the show methods gave them.
    if (!m_page)
        return;
    const QVariantList &a = m_page->args;
    if (m_page->verb == QLatin1String(proto::kShowDocument))
        surface->showDocument(a[0].toByteArray(), a[1].toString(), a[2].toString());
    else if (m_page->verb == QLatin1String(proto::kShowAddress))
        surface->showAddress(a[0].toUrl());
    else if (m_page->verb == QLatin1String(proto::kShowMessage))
        surface->showMessage(a[0].toString());
}

qint64 RemotePreview::helperPid() const
{
    return m_process ? m_process->processId() : 0;
}

void RemotePreview::showPage(const proto::Message &page)
{
    // Stored before the start so that a failed start, or a restart after the helper was ended, can
    // still show this page.
    m_page = page;
    ensureHelper();
    send(page);
}

void RemotePreview::send(const proto::Message &message)
{
    // A message sent while no helper runs is dropped; only the stored page is resent later.
    if (m_process && m_process->state() != QProcess::NotRunning)
        m_process->write(proto::encode(message));
}

void RemotePreview::ensureHelper()
{
    if (m_process)
        return;
    const QString program = helperProgram();
    const QSize size = this->size();
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &RemotePreview::onOutput);
    QProcess *process = m_process;
    // The process is captured, so a signal from a helper already replaced is ignored. Only a
    // failed start clears m_process and asks for another surface.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || process != m_process)
            return;
        qCWarning(lcHelper) << "the preview helper did not start:" << process->errorString();
        m_process = nullptr;
        process->deleteLater();
        emit helperUnavailable();
    });
    // Every ended process is freed, but only the current one is forgotten.
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        qCDebug(lcHelper) << "helper ended" << code << status;
        process->deleteLater();
        if (process != m_process)
            return;
        m_process = nullptr;
        // Ended on its own before any page: it cannot draw here (no display
        // it can reach, a window it cannot use).
        if (!m_heard && (status != QProcess::NormalExit || code != 0)) {
            qCWarning(lcHelper) << "the preview helper ended at once:" << code;
            emit helperUnavailable();
        }
    });
    // The reader and m_heard are reset, so leftover bytes and the early-exit test concern this
    // helper alone.
    m_reader = {};
    m_heard = false;
    m_process->start(program, {QString::number(quint64(winId())), QString::number(qMax(1, size.width())),
                               QString::number(qMax(1, size.height()))});
    qCDebug(lcHelper) << "helper started" << program;
}

void RemotePreview::endHelper()
{
    if (!m_process)
        return;
    qCDebug(lcHelper) << "ending the helper";
    QProcess *process = m_process;
    // m_process is cleared first, so the next page starts a new helper and the old one's finished
    // handler treats it as stale. The kill timer is tied to the old process and is dropped if that
    // process is deleted first.
    m_process = nullptr;
    process->write(proto::encode({verb(proto::kQuit), {}}));
    process->closeWriteChannel();
    QTimer::singleShot(kEndGraceMs, process, [process] { process->kill(); });
}

void RemotePreview::onOutput()
{
    if (!m_process)
        return;
    m_reader.append(m_process->readAllStandardOutput());
    while (const std::optional<proto::Message> m = m_reader.next()) {
        // Any whole message, even one with an unknown verb, counts as heard, so a failing exit
        // after it is not reported as unavailable.
        m_heard = true;
        if (m->verb == QLatin1String(proto::kLoadFinished) && !m->args.isEmpty()) {
            emit loadFinished(m->args.first().toBool());
        } else if (m->verb == QLatin1String(proto::kPressed)) {
            // Keys typed next are meant for the page.
            setFocus(Qt::MouseFocusReason);
        }
    }
}

void RemotePreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_discard.stop();
    // Ended while hidden: the page comes back as it was asked for last.
    if (!m_process && m_page)
        showPage(*m_page);
}

void RemotePreview::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    const int seconds = Settings::number(setting::previewDiscardSeconds);
    // 0 keeps the helper for the whole session.
    if (seconds > 0 && m_process)
        m_discard.start(seconds * 1000);
}

bool RemotePreview::forwardKey(QKeyEvent *event)
{
    // Ctrl+Tab and Ctrl+Shift+Tab leave the page for the editor, as in any tab.
    const bool tabSwitch = (event->modifiers() & Qt::ControlModifier)
                           && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab);
    if (tabSwitch || !m_process)
        return false;
    // Type, key, modifiers, text and auto-repeat travel together, so one path serves both press
    // and release.
    send({verb(proto::kKey),
          {int(event->type()), event->key(), int(event->modifiers()), event->text(), event->isAutoRepeat()}});
    return true;
}

void RemotePreview::keyPressEvent(QKeyEvent *event)
{
    if (!forwardKey(event))
        QWidget::keyPressEvent(event);
}

void RemotePreview::keyReleaseEvent(QKeyEvent *event)
{
    if (!forwardKey(event))
        QWidget::keyReleaseEvent(event);
}

void RemotePreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize sent while no helper runs is lost; a new helper gets the size from its start
    // arguments.
    send({verb(proto::kResize), {event->size().width(), event->size().height()}});
}

} // namespace tavrel
