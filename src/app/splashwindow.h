#pragma once
// The splash `Form5`: shown modally while the program starts; its bar grows
// by one every 20 ms and it closes itself (accepted) at the plan's maximum.

#include "app/firstrun.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

namespace tavrel {

class SplashWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 382;
    static constexpr int kHeight = 209;

    explicit SplashWindow(const SplashPlan &plan, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void tick();

    QLabel *m_label;
    QProgressBar *m_bar;
    QTimer *m_timer;
};

} // namespace tavrel
