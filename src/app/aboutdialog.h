#pragma once
// The about box `Form2`.

#include <QDialog>

namespace tavrel {

class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // Addresses behind the links; settings with defaults.
    static QString scriptsAddress();
    static QString siteAddress();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrel
