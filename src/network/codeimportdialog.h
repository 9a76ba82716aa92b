#pragma once
// Form16 "Importation de code": fetches the page at a typed address and opens
// its source as a new document named after the address. While the page comes,
// the dialog shows "Veuillez patienter" and "&Annuler" stops the request. A
// failed fetch opens nothing and leaves the dialog ready for another try.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrel {

class Prompter;
class WebFetch;

class CodeImportDialog : public QDialog
{
    Q_OBJECT
public:
    // `createDocument(name, text)` opens the new document; false when it could not.
    using DocumentCreator = std::function<bool(const QString &, const QString &)>;
    CodeImportDialog(Prompter *prompter, DocumentCreator createDocument, QWidget *parent = nullptr);
    ~CodeImportDialog() override;

    bool isFetching() const;

    // SpeedButton1 and Enter in `ed`.
    void importer();
    // SpeedButton2.
    void undoCommand();

    void reject() override;

signals:
    // The fetch ended: with a new document, or without (failure).
    void importFinished(bool imported);

private:
    void setBusy(bool busy);
    void onSucceeded(const QByteArray &body);
    void onFailed();

    Prompter *m_prompter;
    DocumentCreator m_create;
    WebFetch *m_fetch;
    QLineEdit *m_ed;
    QLabel *m_pat;
    QPushButton *m_importer;
    QPushButton *m_cancelType;
    QString m_address;
    bool m_cursorSet = false;
};

} // namespace tavrel
