/*
 * Lists the recovery entries, with row text from rowFor and the full path as tooltip, above three
 * buttons. Each button stores its RecoveryChoice and accepts the dialog. Closing the dialog in any
 * other way leaves the default Ignore, which keeps the files for the next start.
 */
#include "recovery/recoverydialog.h"

#include "recovery/recoveryrows.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrel::recovery {

RecoveryDialog::RecoveryDialog(const QList<RecoveryEntry> &entries, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("recuperation"));
    setWindowTitle(QStringLiteral("Récupération de documents"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Tavrel ne s'est pas fermé normalement. Ces documents n'étaient pas enregistrés :"), this);
    label->setWordWrap(true);
    layout->addWidget(label);

    auto *list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("listeRecuperation"));
    list->setAccessibleName(QStringLiteral("Documents à récupérer"));
    list->setHeaderLabels({QStringLiteral("Fichier"), QStringLiteral("Date"), QStringLiteral("Taille")});
    list->setRootIsDecorated(false);
    // The rows only inform: the chosen action applies to every entry, so no selection is offered.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    for (const RecoveryEntry &e : entries) {
        auto *item = new QTreeWidgetItem(list, rowFor(e));
        item->setToolTip(0, e.path);
    }
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(list);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Captures buttons and this by reference; this is safe only while the constructor runs, which
    // is where every button is made. The button's object name is given as Latin-1.
    const auto button = [&](const char *name, const QString &text, const QString &hint, RecoveryChoice choice) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setAccessibleName(text);
        // choice is captured by value, so each button reports its own.
        connect(b, &QPushButton::clicked, this, [this, choice] {
            m_choice = choice;
            accept();
        });
        buttons->addWidget(b);
        return b;
    };
    QPushButton *recover = button("recuperer", QStringLiteral("Récupérer"),
                                  QStringLiteral("Rouvrir ces documents avec le texte non enregistré"), RecoveryChoice::Recover);
    button("ignorer", QStringLiteral("Ignorer"), QStringLiteral("Les garder pour le prochain démarrage"), RecoveryChoice::Ignore);
    button("supprimer", QStringLiteral("Supprimer"), QStringLiteral("Supprimer ces textes non enregistrés"), RecoveryChoice::Delete);
    // Recover is the default and has focus, so Return recovers.
    recover->setDefault(true);
    recover->setFocus();
    layout->addLayout(buttons);
    resize(560, 300);
}

} // namespace tavrel::recovery
