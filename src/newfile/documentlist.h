#pragma once
// The open-documents list `Form33`: a small window that stays on top and can
// bring a document to the front or close it.

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace tavrel {

class DocumentManager;

class DocumentListWindow : public QDialog
{
    Q_OBJECT
public:
    // closeDocument: the close command run on the document brought to the front.
    DocumentListWindow(DocumentManager *documents, std::function<void(int)> closeDocument, QWidget *parent = nullptr);

    void refreshDocumentList();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int selectedNumber() const;
    void bringToFront();
    void closeSelected();
    void placeControls();

    DocumentManager *m_documents;
    std::function<void(int)> m_closeDocument;
    QListWidget *m_listWidget;
    QListWidget *m_documentListWidget;
    QLabel *m_nbdoc;
    QLabel *m_txt;
    QList<QPushButton *> m_buttons;
};

} // namespace tavrel
