/*
 * Edits the favourite folders as rows of a list widget: moving, adding and removing change only
 * those rows, and only Ok writes them through Favourites::write, closing the dialog when the write
 * succeeds. reload fills the rows from the file and must run before each showing, so edits dropped
 * by Annuler or Escape do not reappear. Delete and Escape are handled by an event filter on the
 * list, and Escape also by the dialog's own key handler.
 */
#include "explorer/favouritesdialog.h"

#include "core/prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel::explorer {

FavouritesDialog::FavouritesDialog(Favourites favourites, Prompter *prompter, Pickers pickers, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowCloseButtonHint)
    , m_favourites(std::move(favourites))
    , m_prompter(prompter)
    , m_pickers(std::move(pickers))
{
    setObjectName(QStringLiteral("Form20"));
    setWindowTitle(QStringLiteral("Organisation des dossiers favoris"));
    setMinimumSize(533, 266);
    setSizeGripEnabled(true);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("favoris"));
    m_list->setAccessibleName(QStringLiteral("Dossiers favoris"));
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { m_prompter->information(item->text(), QStringLiteral("Favoris")); });

    auto makeMove = [this](const char *name, Qt::ArrowType arrow, const QString &hint, int delta) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(arrow);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        // The arrow buttons never take keyboard focus, which stays in the list whose selection
        // they move.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, delta] { moveSelected(delta); });
        return b;
    };
    auto *moves = new QVBoxLayout;
    moves->addWidget(makeMove("SpeedButton1", Qt::UpArrow, QStringLiteral("Monter"), -1));
    moves->addWidget(makeMove("SpeedButton2", Qt::DownArrow, QStringLiteral("Descendre"), 1));
    moves->addStretch(1);

    auto makeButton = [this](const char *name, const QString &caption, void (FavouritesDialog::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // In a QDialog push buttons are auto-default by default; turning that off keeps Return
        // from pressing whichever button last had focus, such as Supprimer.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addStretch(1);
    buttons->addWidget(makeButton("Button3", QStringLiteral("Ajouter"), &FavouritesDialog::addFolder));
    buttons->addWidget(makeButton("Button2", QStringLiteral("Supprimer"), &FavouritesDialog::removeSelected));
    buttons->addWidget(makeButton("Button1", QStringLiteral("Ok"), &FavouritesDialog::store));
    buttons->addWidget(makeButton("Button4", QStringLiteral("Annuler"), &FavouritesDialog::reject));

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_list, 0, 0);
    grid->addLayout(moves, 0, 1);
    grid->addLayout(buttons, 1, 0);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);
}

void FavouritesDialog::reload()
{
    m_list->clear();
    m_list->addItems(m_favourites.read());
}

QStringList FavouritesDialog::rows() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

// Only the first selected row moves; the rows are rebuilt from the reordered copy, then the moved
// row is selected again and the list takes focus so repeated clicks keep moving it.
void FavouritesDialog::moveSelected(int delta)
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QStringList list = rows();
    const int to = moveRow(list, m_list->row(selected.first()), delta);
    if (to < 0)
        return;
    m_list->clear();
    m_list->addItems(list);
    m_list->setCurrentRow(to);
    m_list->setFocus();
}

void FavouritesDialog::addFolder()
{
    // Nothing happens without a folder picker or when the picker returns an empty string, such as
    // on cancel.
    const QString folder = m_pickers.folder ? m_pickers.folder(QStringLiteral("Dossier à ajouter")) : QString();
    if (folder.isEmpty())
        return;
    // The duplicate test is exact and case-sensitive, matching Favourites::contains.
    if (rows().contains(folder)) {
        m_prompter->information(QStringLiteral("Le dossier sélectionné existe déjà dans les favoris"));
        return;
    }
    m_list->addItem(folder);
}

void FavouritesDialog::removeSelected()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    // takeItem hands the item to the caller, so it is deleted here.
    if (!selected.isEmpty())
        delete m_list->takeItem(m_list->row(selected.first()));
}

void FavouritesDialog::store()
{
    // On a failed write the dialog stays open with its rows, so the user can retry or cancel.
    if (!m_favourites.write(rows())) {
        m_prompter->warning(QStringLiteral("Impossible d'enregistrer les favoris dans ") + m_favourites.path());
        return;
    }
    accept();
}

bool FavouritesDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Key releases reaching the list are handled here; the event is still passed to QDialog, not
    // consumed.
    if (watched == m_list && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete)
            removeSelected();
        else if (key == Qt::Key_Escape)
            reject();
    }
    return QDialog::eventFilter(watched, event);
}

void FavouritesDialog::keyReleaseEvent(QKeyEvent *event)
{
    // Reacting to the release rather than the press lets a release that was already handled by the
    // list's filter fall through harmlessly to the base class.
    if (event->key() == Qt::Key_Escape)
        reject();
    QDialog::keyReleaseEvent(event);
}

} // namespace tavrel::explorer
