#pragma once
// `Form45`: sends one file to a site over a connection of its own, which
// stays open after a send until the next send replaces it.

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tavrel {

class FtpClient;
class FtpClientWindow;
class Prompter;

class FtpSendDialog : public QDialog
{
    Q_OBJECT
public:
    // `clientWindow` gives the site and folder of "Connexion en cours"; it is
    // asked for only when that button is pressed.
    FtpSendDialog(Prompter *prompter, std::function<FtpClientWindow *()> clientWindow, QWidget *parent = nullptr);

    void setFile(const QString &path);
    QString file() const;
    FtpClient *client() const { return m_client; }

    void reloadSites();
    void useClientConnection();
    void send();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    Prompter *m_prompter;
    std::function<FtpClientWindow *()> m_clientWindow;
    FtpClient *m_client;
    QComboBox *m_nameField;
    QLineEdit *m_repWeb;
    QLabel *m_fileNames;
};

} // namespace tavrel
