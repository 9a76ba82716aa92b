#pragma once
// Status bar `sb`: six fixed panels (program, path, modified mark, kind,
// caret line, caret column).

#include <QStatusBar>

class QLabel;

namespace tavrel {

class StatusPanels : public QStatusBar
{
    Q_OBJECT
public:
    explicit StatusPanels(QWidget *parent = nullptr);
    QString text(int panel) const;
    void setText(int panel, const QString &text);
    void setPanelWidth(int panel, int width);
    int panelWidth(int panel) const;

private:
    QLabel *m_panels[6];
};

} // namespace tavrel
