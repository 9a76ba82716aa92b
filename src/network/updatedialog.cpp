/*
 * Checks for a newer version and offers the installer. The Vérifier button starts one WebFetch of
 * the version address; onSucceeded or onFailed then shows the outcome and emits checkFinished. The
 * download link, a LinkLabel that acts like a hyperlink, either saves the installer through a
 * second WebFetch created on first use, or closes the dialog and hands the address to the
 * page-showing callback. Closing aborts both fetches.
 */
#include "network/updatedialog.h"

#include "core/savefile.h"

#include "network/webfetch.h"
#include "network/webimportrules.h"

#include "core/prompter.h"
#include "core/settings.h"

#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QSaveFile>
#include <QStandardPaths>
#include <QMouseEvent>
#include <QPushButton>

namespace tavrel {

namespace {
const QString kCaption = QStringLiteral("Mise à jour");
const QString kLatestText = QStringLiteral("Vous possédez la dernière version de Tavrel");
const QString kConnectionText = QStringLiteral("Vous devez être connecté à internet");
// The failure text sits 12 pixels right of the place it shares with the link. A pressed link
// shifts 2 pixels down and right.
constexpr int kFailureShift = 12;
constexpr int kPressShift = 2;
} // namespace

LinkLabel::LinkLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    setPalette(p);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
}

void LinkLabel::setUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void LinkLabel::enterEvent(QEnterEvent *event)
{
    setUnderline(true);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent *event)
{
    setUnderline(false);
    QLabel::leaveEvent(event);
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    // m_pressed prevents a repeated press from shifting the link twice; the release undoes exactly
    // one shift.
    if (event->button() == Qt::LeftButton && !m_pressed) {
        m_pressed = true;
        move(pos() + QPoint(kPressShift, kPressShift));
    }
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    move(pos() - QPoint(kPressShift, kPressShift));
    // The label moves back on every left release, but clicked is emitted only when the button is
    // released over the label.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
    event->accept();
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    // The label takes keyboard focus, so Space, Return and Enter emit clicked, without the press
    // shift. Other keys go to QLabel.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

UpdateDialog::UpdateDialog(Prompter *prompter, AddressShower showDownloadPage, QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_show(std::move(showDownloadPage))
    , m_fetch(new WebFetch(this))
{
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(kCaption);
    // Fixed places: the failure text stands 12 pixels right of the others.
    setFixedSize(340, 190);

    auto place = [this](QWidget *w, int x, int y, int width, int height) {
        w->setGeometry(x, y, width, height);
        return w;
    };
    place(new QLabel(QStringLiteral("Vous possedez la version :"), this), 16, 12, 300, 18);
    auto *actu = new QLabel(QLatin1String(webimport::kVersionActuelle), this);
    actu->setObjectName(QStringLiteral("actu"));
    place(actu, 32, 32, 280, 18);
    place(new QLabel(QStringLiteral("La dernière version disponible est :"), this), 16, 58, 300, 18);
    m_dispo = new QLabel(this);
    m_dispo->setObjectName(QStringLiteral("dispo"));
    place(m_dispo, 32, 78, 280, 34);
    m_dispo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The version file comes from the web: shown as it is, never as markup.
    m_dispo->setTextFormat(Qt::PlainText);

    m_dern = new QLabel(kLatestText, this);
    m_dern->setObjectName(QStringLiteral("dern"));
    // The status line shares the link's place. Each outcome shows at most one of them.
    place(m_dern, dernPosition().x(), dernPosition().y(), 300, 18);
    m_dern->hide();

    m_dl = new LinkLabel(QStringLiteral("Télécharger la dernière version de Tavrel"), this);
    m_dl->setObjectName(QStringLiteral("dl"));
    place(m_dl, 16, 118, 300, 18);
    m_dl->hide();

    m_checkButton = new QPushButton(QStringLiteral("&Vérifier"), this);
    m_checkButton->setObjectName(QStringLiteral("SpeedButton1"));
    place(m_checkButton, 16, 150, 120, 28);
    auto *closeButton = new QPushButton(QStringLiteral("&Fermer"), this);
    closeButton->setObjectName(QStringLiteral("SpeedButton2"));
    place(closeButton, 148, 150, 120, 28);
    // This keeps either button from becoming the dialog's default when it takes focus.
    for (QPushButton *b : {m_checkButton, closeButton})
        b->setAutoDefault(false);

    connect(m_checkButton, &QPushButton::clicked, this, &UpdateDialog::checkNow);
    connect(closeButton, &QPushButton::clicked, this, &UpdateDialog::closeButton);
    connect(m_dl, &LinkLabel::clicked, this, &UpdateDialog::downloadUpdate);
    connect(m_fetch, &WebFetch::succeeded, this, &UpdateDialog::onSucceeded);
    connect(m_fetch, &WebFetch::failed, this, &UpdateDialog::onFailed);
}

QPoint UpdateDialog::dernPosition()
{
    return {16, 118};
}

void UpdateDialog::resetResult()
{
    m_dl->hide();
    m_dern->hide();
    // The status line goes back to its normal place because onFailed shifts it right.
    m_dern->move(dernPosition());
    m_dispo->clear();
}

void UpdateDialog::checkNow()
{
    // A second check while one is running is ignored.
    if (m_fetch->isRunning())
        return;
    resetResult();
    const std::optional<QUrl> url = webimport::webAddress(Settings::text(setting::versionAddress));
    // A bad address or a fetch that cannot start is reported just like a network failure, so
    // checkFinished is still emitted.
    if (!url || !m_fetch->start(*url)) {
        onFailed();
        return;
    }
    setWindowTitle(QStringLiteral("Vérification en cours..."));
    m_checkButton->setEnabled(false);
}

void UpdateDialog::onSucceeded(const QByteArray &body)
{
    const QString received = webimport::decodeBody(body);
    m_dispo->setText(received);
    switch (webimport::compareVersion(received)) {
    case webimport::VersionVerdict::Latest:
        m_dern->setText(kLatestText);
        m_dern->show();
        break;
    case webimport::VersionVerdict::Newer:
        m_dl->show();
        break;
    // An unrecognised version text is still shown in the dispo label, but with neither the message
    // nor the link.
    case webimport::VersionVerdict::Neither:
        break;
    }
    setWindowTitle(kCaption);
    m_checkButton->setEnabled(true);
    emit checkFinished();
}

void UpdateDialog::onFailed()
{
    m_dern->setText(kConnectionText);
    m_dern->move(dernPosition() + QPoint(kFailureShift, 0));
    m_dern->show();
    setWindowTitle(kCaption);
    m_checkButton->setEnabled(true);
    emit checkFinished();
}

void UpdateDialog::downloadUpdate()
{
    const QString address = Settings::text(setting::installerAddress);
    const std::optional<QUrl> url = webimport::webAddress(address);
    if (!url) {
        m_prompter->information(QStringLiteral("L'adresse de téléchargement n'est pas une adresse web : %1").arg(address),
                                kCaption);
        return;
    }
    // A link that names a file is saved to disk. Any other link is opened as a page, after the
    // dialog closes.
    const QString file = webimport::downloadFileName(*url);
    if (!file.isEmpty()) {
        saveFile(*url, file);
        return;
    }
    // The browser window cannot be used while this modal dialog stays open.
    closeButton();
    if (m_show)
        m_show(*url);
}

void UpdateDialog::saveFile(const QUrl &url, const QString &name)
{
    // Only one download runs at a time. A request made during one returns without emitting
    // downloadFinished.
    if (m_download && m_download->isRunning())
        return;
    const QString question = QStringLiteral("Le lien mène au fichier « %1 ».\nVoulez-vous l'enregistrer ? "
                                            "Il sera seulement enregistré, pas ouvert ni lancé.")
                                 .arg(name);
    if (m_prompter->question(question, Prompter::YesNo, kCaption) != Prompter::Yes) {
        emit downloadFinished();
        return;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString suggested = folder + QLatin1Char('/') + name;
    // When set, m_pickSave replaces the file dialog.
    const QString path = m_pickSave ? m_pickSave(suggested)
                                    : QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer le fichier"), suggested);
    if (path.isEmpty()) {
        emit downloadFinished();
        return;
    }
    // The fetch is created once, and its size is capped at kMaxInstallerBytes.
    if (!m_download) {
        m_download = new WebFetch(this);
        m_download->setMaxBytes(kMaxInstallerBytes);
    }
    // Connections from the previous download are dropped, so each download reports once and writes
    // to its own path.
    disconnect(m_download, nullptr, this, nullptr);
    connect(m_download, &WebFetch::succeeded, this, [this, path](const QByteArray &body) {
        // An empty reason from replaceFileWith counts as success.
        if (const QString why = replaceFileWith(path, body); why.isEmpty())
            m_prompter->information(QStringLiteral("Le fichier a été enregistré : %1").arg(QDir::toNativeSeparators(path)), kCaption);
        else
            m_prompter->warning(QStringLiteral("Le fichier n'a pas pu être enregistré : %1").arg(why), kCaption);
        emit downloadFinished();
    });
    connect(m_download, &WebFetch::failed, this, [this](const QString &reason) {
        m_prompter->warning(QStringLiteral("Le téléchargement a échoué : %1").arg(reason), kCaption);
        emit downloadFinished();
    });
    // A fetch that cannot start ends at once, with the warning and downloadFinished.
    if (!m_download->start(url)) {
        m_prompter->warning(QStringLiteral("Le téléchargement n'a pas pu commencer."), kCaption);
        emit downloadFinished();
    }
}

void UpdateDialog::closeButton()
{
    // Any running check or download is aborted, and the dialog is reset before it is rejected.
    m_fetch->abort();
    if (m_download)
        m_download->abort();
    resetResult();
    setWindowTitle(kCaption);
    m_checkButton->setEnabled(true);
    QDialog::reject();
}

// Escape and the window's close button call reject, so they go through the same abort and reset.
void UpdateDialog::reject()
{
    closeButton();
}

} // namespace tavrel
