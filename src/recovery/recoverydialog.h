#pragma once
// The question at start when recovery files were left by a crash or a kill.

#include "recovery/recoverystore.h"

#include <QDialog>

namespace tavrel::recovery {

enum class RecoveryChoice { Recover, Ignore, Delete };

class RecoveryDialog : public QDialog
{
    Q_OBJECT
public:
    RecoveryDialog(const QList<RecoveryEntry> &entries, QWidget *parent = nullptr);
    RecoveryChoice choice() const { return m_choice; }

private:
    RecoveryChoice m_choice = RecoveryChoice::Ignore;
};

} // namespace tavrel::recovery
