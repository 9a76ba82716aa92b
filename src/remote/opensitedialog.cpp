/*
 * Lets the user pick a site from the FTP site names and type a file path, then builds the document
 * path from both; the Ouvrir button is enabled only while the two name a file.
 */
#include "remote/opensitedialog.h"

#include "remote/remoteref.h"

#include "network/ftpsites.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tavrel::remote {

QString documentPathFor(const QString &site, const QString &remotePath)
{
    // For example, site "prod" and " www/a.php " are trimmed to "www/a.php", given a leading slash
    // and parsed as "prod:/www/a.php"; the result is the path() of the parsed reference.
    QString path = remotePath.trimmed();
    // No site, as with an empty site list, or a blank path names nothing.
    if (site.isEmpty() || path.isEmpty())
        return {};
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    const std::optional<RemoteRef> ref = RemoteRef::parse(site + QLatin1Char(':') + path);
    // Text that RemoteRef does not accept gives an empty path.
    return ref ? ref->path() : QString();
}

OpenSiteDialog::OpenSiteDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ouvrirDepuisSite"));
    setWindowTitle(QStringLiteral("Ouvrir depuis un site"));
    auto *form = new QFormLayout(this);
    m_site = new QComboBox(this);
    m_site->setObjectName(QStringLiteral("siteDistant"));
    m_site->setAccessibleName(QStringLiteral("Site"));
    m_site->addItems(ftpSiteNames());
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("cheminDistant"));
    m_path->setAccessibleName(QStringLiteral("Chemin du fichier sur le serveur"));
    m_path->setPlaceholderText(QStringLiteral("/www/index.php"));
    m_path->setMinimumWidth(320);
    form->addRow(QStringLiteral("Site :"), m_site);
    form->addRow(QStringLiteral("Chemin du fichier :"), m_path);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ouvrir"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ouvrirDistant"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The check runs again on each edit of the path and each change of site.
    const auto update = [this, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!documentPath().isEmpty());
    };
    connect(m_path, &QLineEdit::textChanged, this, update);
    connect(m_site, &QComboBox::currentTextChanged, this, update);
    // It runs once here so the button starts disabled while the path is empty.
    update();
}

QString OpenSiteDialog::documentPath() const
{
    return documentPathFor(m_site->currentText(), m_path->text());
}

} // namespace tavrel::remote
