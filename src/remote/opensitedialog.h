#pragma once
// "Ouvrir depuis un site...": a site of ftp.ini and the full path of a file
// on it.

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace tavrel::remote {

class OpenSiteDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OpenSiteDialog(QWidget *parent = nullptr);
    // The document path ("site:/chemin/fichier") of the choice; empty when
    // it names no file.
    QString documentPath() const;

private:
    QComboBox *m_site;
    QLineEdit *m_path;
};

// The document path of `site` and a typed remote path (a missing leading
// "/" is added); empty when it names no file.
QString documentPathFor(const QString &site, const QString &remotePath);

} // namespace tavrel::remote
