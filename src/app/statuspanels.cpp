/*
 * Builds the status bar as one row of six sunken plain-text label panels inside a box widget,
 * followed by a stretch. Callers address panels by index, which must be 0 to 5. Panel 0 starts
 * with the program name.
 */
#include "app/statuspanels.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace tavrel {

StatusPanels::StatusPanels(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("sb"));
    setSizeGripEnabled(true);
    // Minimum widths by panel index; only panels 4 and 5 can grow past theirs.
    static const int widths[6] = {100, 350, 70, 40, 40, 40};
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (int i = 0; i < 6; ++i) {
        auto *label = new QLabel(box);
        label->setObjectName(QStringLiteral("sb%1").arg(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // The first four panels are centred; the line and column panels are left-aligned.
        label->setAlignment(i < 4 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
        // The line and column panels hold a number of up to seven digits unclipped.
        const int digits = i >= 4 ? label->fontMetrics().horizontalAdvance(QStringLiteral("0000000"))
                                        + 2 * label->frameWidth() + 2 * label->margin() + 4
                                  : 0;
        // If seven digits measure 49 px with a 1 px frame and no margin, the panel gets 49 + 2 + 0
        // + 4 = 55 instead of 40.
        label->setFixedWidth(std::max(widths[i], digits));
        label->setTextFormat(Qt::PlainText);
        row->addWidget(label);
        m_panels[i] = label;
    }
    // The stretch keeps the panels packed to the left at their fixed widths.
    row->addStretch(1);
    // The panels clip, as status panels do: they never widen the window.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    box->setMinimumWidth(0);
    addWidget(box, 1);
    m_panels[0]->setText(QStringLiteral("Tavrel"));
}

QString StatusPanels::text(int panel) const { return m_panels[panel]->text(); }

void StatusPanels::setText(int panel, const QString &text)
{
    m_panels[panel]->setText(text);
    // Only the path panel gets a tooltip, so a clipped path can still be read in full.
    if (panel == 1)
        m_panels[panel]->setToolTip(text);
}

// A negative width is clamped to 0.
void StatusPanels::setPanelWidth(int panel, int width) { m_panels[panel]->setFixedWidth(qMax(0, width)); }
int StatusPanels::panelWidth(int panel) const { return m_panels[panel]->width(); }

} // namespace tavrel
