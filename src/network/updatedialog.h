#pragma once
// Form15 "Mise à jour": fetches the version file named by the setting
// `adresse_version`, shows the version received and, when it is newer, a link
// that shows the download page (`adresse_installateur`) in a browser. When
// that address is a file rather than a page (an installer), the dialog offers
// to save it; the program never runs it.

#include <QDialog>
#include <QLabel>
#include <QUrl>

#include <functional>

class QPushButton;

namespace tavrel {

class Prompter;
class WebFetch;

// A label that acts as a link: hand cursor, underlined while the mouse is
// over it, pressed 2 pixels right and down; also answers Space and Enter.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setUnderline(bool on);
    bool m_pressed = false;
};

class UpdateDialog : public QDialog
{
    Q_OBJECT
public:
    using AddressShower = std::function<void(const QUrl &)>;
    // Where to save a downloaded file (suggested path in, chosen path out;
    // empty: cancelled). Tests replace the save dialog.
    using SavePicker = std::function<QString(const QString &)>;
    static constexpr qint64 kMaxInstallerBytes = 512LL * 1024 * 1024;
    UpdateDialog(Prompter *prompter, AddressShower showDownloadPage, QWidget *parent = nullptr);

    // Where `dern` stands when it is not moved.
    static QPoint dernPosition();

    // SpeedButton1.
    void checkNow();
    // SpeedButton2 and Escape: everything back as at first.
    void closeButton();
    // The link `dl`.
    void downloadUpdate();

    void reject() override;
    void setSavePicker(SavePicker picker) { m_pickSave = std::move(picker); }

signals:
    // The check ended, whatever its outcome.
    void checkFinished();
    // A file download offered by the link ended (saved, failed or cancelled).
    void downloadFinished();

private:
    void onSucceeded(const QByteArray &body);
    void onFailed();
    void resetResult();
    void saveFile(const QUrl &url, const QString &name);

    Prompter *m_prompter;
    AddressShower m_show;
    WebFetch *m_fetch;
    WebFetch *m_download = nullptr;
    SavePicker m_pickSave;
    QLabel *m_dispo;
    QLabel *m_dern;
    LinkLabel *m_dl;
    QPushButton *m_checkButton;
};

} // namespace tavrel
