#pragma once
// The explorer's icons: one per kind of entry (drive, folder, file), each
// looked up once and then shared. The system's provider asks the icon theme
// and the MIME database for every entry, tens of file-system calls each, which
// a folder where files come and go turned into steady CPU use.

#include <QAbstractFileIconProvider>
#include <QHash>
#include <QIcon>

namespace tavrel::explorer {

class KindIconProvider : public QAbstractFileIconProvider
{
public:
    QIcon icon(IconType type) const override;
    // From the kind alone (a root is a drive, a folder a folder, anything
    // else a file): no theme or MIME look-up per entry.
    QIcon icon(const QFileInfo &info) const override;
    // "Lecteur", "Dossier" or "Fichier": no MIME look-up either.
    QString type(const QFileInfo &info) const override;

    // How many icons were looked up so far (one per kind met).
    int lookUps() const { return m_lookUps; }

private:
    mutable QHash<int, QIcon> m_icons;
    mutable int m_lookUps = 0;
};

} // namespace tavrel::explorer
