#pragma once
// Changes since the last commit, read-only: the editor's margin marks the
// lines added, changed and deleted against HEAD (with the next and previous
// change, the old text of a block and its revert), the explorer and the
// project colour modified, new and ignored files, and the status bar shows
// the current branch. Nothing is ever written to a repository.

#include "core/feature.h"
#include "vcs/changepopup.h"

#include <QPointer>
#include <QThreadPool>

#include <QLabel>

namespace tavrel {
class DocumentManager;
class Editor;
} // namespace tavrel

namespace tavrel::vcs {

class ChangeMargin;
class ChangePopup;
class StatusCache;

class VcsFeature : public Feature
{
    Q_OBJECT
public:
    VcsFeature();
    ~VcsFeature() override;
    void install(FeatureContext &context) override;

    static ChangeMargin *marginOf(Editor *editor);
    StatusCache *statuses() const { return m_statuses; }
    QLabel *branchLabel() const { return m_branch; }
    ChangePopup *popup() const { return m_popup; }

    // Shows the pop-up of the block on that line of the current document.
    bool showBlockAt(int line);

private:
    void attach(int number);
    void showBranch();
    void goToChange(bool forward);

    // Comparisons and folder readings each have a thread, so that a large
    // repository's status never holds the margin back.
    QThreadPool m_marginPool;
    QThreadPool m_statusPool;
    DocumentManager *m_documents = nullptr;
    StatusCache *m_statuses = nullptr;
    QPointer<QLabel> m_branch;
    QPointer<ChangePopup> m_popup;
    QWidget *m_window = nullptr;
    int m_popupDocument = 0;
    int m_popupLine = -1;
};

} // namespace tavrel::vcs
