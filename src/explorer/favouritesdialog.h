#pragma once
// `Form20` "Organisation des dossiers favoris": reorder (with wrap-around),
// add and remove favourite folders; "Ok" stores the list in `favoris.ini`.

#include "explorer/favourites.h"
#include "explorer/pickers.h"

#include <QDialog>

class QListWidget;

namespace tavrel {
class Prompter;
}

namespace tavrel::explorer {

class FavouritesDialog : public QDialog
{
    Q_OBJECT
public:
    FavouritesDialog(Favourites favourites, Prompter *prompter, Pickers pickers, QWidget *parent = nullptr);

    // Fills the list from the file (each opening).
    void reload();
    QStringList rows() const;

    void moveSelected(int delta);
    void addFolder();
    void removeSelected();
    // Stores the rows and closes.
    void store();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    Favourites m_favourites;
    Prompter *m_prompter;
    Pickers m_pickers;
    QListWidget *m_list;
};

} // namespace tavrel::explorer
