/*
 * Builds the frameless about box. It paints a gradient with the program name at the top and places
 * a grid of captions and clickable labels below that name. The box closes on any click on its
 * background or on Escape. The scripts and site links read their addresses from the settings store
 * and fall back to built-in defaults when the stored value is empty. Every link label, the
 * credits' mail addresses included, opens its address through the desktop services on mouse
 * release.
 */
#include "app/aboutdialog.h"

#include "core/settingsstore.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>

namespace tavrel {

namespace {

// A label that opens its address; the web links underline under the mouse and
// turn red while pressed, the name labels shift by 2 pixels while pressed.
class LinkLabel : public QLabel
{
public:
    // webLink picks the feedback style: true for the two site links (underline on hover, red while
    // pressed), false for the credit names (a 2-pixel shift while pressed).
    LinkLabel(const QString &text, const QString &address, bool webLink, QWidget *parent)
        : QLabel(text, parent), m_address(address), m_web(webLink)
    {
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(colour(QStringLiteral("white")));
    }

protected:
    void enterEvent(QEnterEvent *) override
    {
        if (m_web) {
            QFont f = font();
            f.setUnderline(true);
            setFont(f);
        }
    }
    // Clears the underline on every label, so on a name label, which never gets one, this changes
    // nothing.
    void leaveEvent(QEvent *) override
    {
        QFont f = font();
        f.setUnderline(false);
        setFont(f);
    }
    void mousePressEvent(QMouseEvent *) override
    {
        if (m_web)
            setStyleSheet(colour(QStringLiteral("red")));
        else
            move(pos() + QPoint(2, 2));
    }
    // The press feedback is undone before the address is opened, so the label looks normal again
    // even if another application comes to the front. The release reaches this label even when the
    // pointer has moved off it, so the address opens in that case too.
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (m_web)
            setStyleSheet(colour(QStringLiteral("white")));
        else
            move(pos() - QPoint(2, 2));
        QDesktopServices::openUrl(QUrl(m_address));
    }

private:
    // Both colours keep a transparent background so the gradient painted by the dialog shows
    // through.
    static QString colour(const QString &c) { return QStringLiteral("color: %1; background: transparent;").arg(c); }
    QString m_address;
    bool m_web;
};

// A stored value that is empty, including one that was never written, yields the fallback; any
// non-empty text is returned as it is.
QString settingOr(const char *name, const char *fallback)
{
    const QString v = SettingsStore::get(QString::fromLatin1(name));
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

} // namespace

QString AboutDialog::scriptsAddress() { return settingOr("adresse_scripts", "https://scripts.tavrel.example/"); }
QString AboutDialog::siteAddress() { return settingOr("adresse_site", "https://tavrel.example/"); }

// Qt::Tool makes this a small utility window over its parent, and the frameless hint removes the
// title bar, so the dialog supplies its own closing through clicks and Escape.
AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("A Propos de Tavrel"));
    setFixedSize(400, 260);
    auto *grid = new QGridLayout(this);
    // The 70-pixel top margin keeps the grid clear of the title that paintEvent draws in the band
    // from y 12 to 62.
    grid->setContentsMargins(24, 70, 24, 20);
    auto caption = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setStyleSheet(QStringLiteral("color: #e8f4f4; background: transparent;"));
        return l;
    };
    grid->addWidget(caption(QStringLiteral("Version : 2.70")), 0, 0, 1, 2);
    grid->addWidget(caption(QStringLiteral("Scripts disponibles sur : ")), 1, 0);
    // The address is also the visible text, so a changed setting shows exactly what will be
    // opened.
    auto *scripts = new LinkLabel(scriptsAddress(), scriptsAddress(), true, this);
    scripts->setObjectName(QStringLiteral("lienscripts"));
    grid->addWidget(scripts, 1, 1);
    grid->addWidget(caption(QStringLiteral("Site officiel :")), 2, 0);
    auto *site = new LinkLabel(siteAddress(), siteAddress(), true, this);
    site->setObjectName(QStringLiteral("liensite"));
    grid->addWidget(site, 2, 1);
    // Each credit becomes one row: the role caption in column 0, and in column 1 a name label that
    // opens the mail address.
    const struct { const char *role; const char *name; const char *mail; } credits[] = {
        {"Programmation :", "L'équipe Tavrel", "mailto:dev@tavrel.example"},
        {"Graphisme :", "L'équipe Tavrel", "mailto:graphisme@tavrel.example"},
        {"Aide et Test :", "Les utilisateurs de Tavrel", "mailto:test@tavrel.example"},
    };
    // Rows 0 to 2 hold the version, scripts and site lines, so the credits fill rows 3 to 5.
    int row = 3;
    for (const auto &c : credits) {
        grid->addWidget(caption(QString::fromUtf8(c.role)), row, 0);
        grid->addWidget(new LinkLabel(QString::fromUtf8(c.name), QString::fromLatin1(c.mail), false, this), row, 1);
        ++row;
    }
    // The stretch on the row after the last credit (row 6) takes the spare height, so the rows
    // stay packed under the title.
    grid->setRowStretch(row, 1);
}

// The diagonal gradient runs from the top-left corner to the bottom-right one over the whole 400
// by 260 area, and the title is drawn bold at 24 points in the band left free by the grid's top
// margin.
void AboutDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0, 96, 96));
    g.setColorAt(1, QColor(10, 30, 50));
    p.fillRect(rect(), g);
    p.setPen(QColor(255, 255, 255));
    QFont f = font();
    f.setPointSize(24);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(24, 12, width() - 48, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tavrel"));
}

// A click anywhere on the dialog's own background closes it with an accepted result.
void AboutDialog::mousePressEvent(QMouseEvent *)
{
    accept();
}

// Escape accepts rather than rejects, so the caller sees the same result as after a click; other
// keys get the default dialog handling.
void AboutDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        accept();
    else
        QDialog::keyPressEvent(event);
}

} // namespace tavrel
