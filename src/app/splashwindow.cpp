/*
 * Shows a frameless, always-on-top modal splash that paints its own background, icon and titles,
 * and closes itself when its progress bar fills. A 20 ms timer, started in showEvent, advances the
 * bar one step per tick. When the bar reaches its maximum, the timer stops and the dialog accepts,
 * so the splash lasts about plan.maximum × 20 ms. The label from the plan sits just above the bar
 * in the bottom-right corner.
 */
#include "app/splashwindow.h"

#include "app/programicon.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace tavrel {

namespace {
const QString kVersion = QStringLiteral("Version 2.70");
constexpr int kMargin = 14;
} // namespace

SplashWindow::SplashWindow(const SplashPlan &plan, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_label(new QLabel(plan.label, this))
    , m_bar(new QProgressBar(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Tavrel"));
    setModal(true);
    setFixedSize(kWidth, kHeight);

    m_bar->setObjectName(QStringLiteral("pr"));
    // qMax keeps the range at least one step long, so a plan maximum of zero or less still ends at
    // the first tick.
    m_bar->setRange(0, qMax(1, plan.maximum));
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setFixedSize(100, 8);
    // The bar sits kMargin pixels in from the right and bottom edges.
    m_bar->move(kWidth - kMargin - m_bar->width(), kHeight - kMargin - m_bar->height());
    m_bar->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid rgba(255,255,255,140); border-radius: 2px; background: rgba(0,0,0,70); }"
        "QProgressBar::chunk { background: #facc15; }"));

    m_label->setObjectName(QStringLiteral("la"));
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::yellow);
    m_label->setPalette(palette);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    // 14 pixels above the top of the bar, ending at its right edge.
    const int labelWidth = 200;
    // The label is 200 pixels wide, and its right edge matches the bar's right edge, so the
    // right-aligned text ends over the end of the bar.
    m_label->setGeometry(m_bar->x() + m_bar->width() - labelWidth, m_bar->y() - 14, labelWidth, 14);

    m_timer->setObjectName(QStringLiteral("start"));
    m_timer->setInterval(20);
    connect(m_timer, &QTimer::timeout, this, &SplashWindow::tick);
}

void SplashWindow::tick()
{
    // With a maximum of 150, the dialog accepts after 150 ticks, about 3 seconds.
    m_bar->setValue(m_bar->value() + 1);
    if (m_bar->value() >= m_bar->maximum()) {
        m_timer->stop();
        accept();
    }
}

void SplashWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centring waits until the dialog is shown, so screen() is the one it opened on.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    // Starting here rather than in the constructor counts time only once the splash is visible.
    m_timer->start();
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, kWidth, kHeight);
    background.setColorAt(0.0, QColor(0x13, 0x4e, 0x4a));
    background.setColorAt(0.55, QColor(0x0f, 0x76, 0x6e));
    background.setColorAt(1.0, QColor(0x16, 0x2a, 0x4a));
    p.fillRect(rect(), background);

    // A faint glow behind the icon and a thin light frame.
    QRadialGradient glow(QPointF(78, 92), 90);
    glow.setColorAt(0.0, QColor(255, 255, 255, 55));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(rect(), glow);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    // The 96-pixel icon drawn at (30, 44) has its centre at (78, 92), where the glow is centred.
    p.drawPixmap(30, 44, programIconPixmap(96));

    QFont title = font();
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // The title's box starts right of the icon, which ends at x = 126.
    p.drawText(QRect(144, 52, 220, 54), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tavrel"));

    QFont small = font();
    small.setPixelSize(14);
    p.setFont(small);
    p.setPen(QColor(0xcc, 0xfb, 0xf1));
    p.drawText(QRect(147, 106, 220, 20), Qt::AlignLeft | Qt::AlignVCenter, kVersion);
    small.setPixelSize(12);
    small.setItalic(true);
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 170));
    p.drawText(QRect(147, 126, 220, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Éditeur de pages web"));
}

} // namespace tavrel
