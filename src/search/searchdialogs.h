#pragma once
// The search dialog `Form21`, the replace dialog `Form23` and the go-to-line
// dialog `Form19`. They only hold fields and histories and say which button
// was pressed; the search feature reads them and acts.

#include "search/finder.h"

#include <QDialog>
#include <QSpinBox>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace tavrel {

class SearchDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Find, Replace };
    explicit SearchDialog(Mode mode, QWidget *parent = nullptr);

    // On showing: `recherche` takes the editor's selected text (empty when
    // nothing is selected); the histories and options stay as they were.
    void preparer(const QString &selection);

    QString text() const;
    QString replacement() const;
    // The dialog's flags (match case, whole word, backwards, entire scope,
    // selected only, regular expression); replacing is the caller's choice.
    SearchOptions options() const;
    // Puts the current texts into their drop-downs' histories.
    void recordHistory();
    QStringList searchHistory() const;
    QStringList replaceHistory() const;
    void focusSearchField();

signals:
    void acceptRequested();             // "&Ok" or Enter
    void replaceAllRequested();  // "&Tout remplacer"

private:
    static void noter(QComboBox *combo);
    static QStringList entries(const QComboBox *combo);

    QComboBox *m_searchBox = nullptr;
    QComboBox *m_replaceBox = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWordBox = nullptr;
    QCheckBox *m_expre = nullptr;
    QRadioButton *m_backwards = nullptr;
    QRadioButton *m_txtsel = nullptr;
    QRadioButton *m_porte = nullptr;
};

// A spin box that lets any number be typed and brings it within its range
// when the typing ends (a plain QSpinBox refuses the keystroke).
class LineSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    // The number typed, whatever the range (the value when none is readable).
    int typedValue() const;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    // A number out of range becomes the nearest bound.
    void fixup(QString &input) const override;
};

class GoToLineDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GoToLineDialog(QWidget *parent = nullptr);

    // On showing: the maximum becomes the line count and the value 1.
    void preparer(int lineCount);
    // The line typed, clamped to 1 … line count.
    int line() const;

signals:
    void acceptRequested();

private:
    LineSpinBox *m_ln = nullptr;
};

} // namespace tavrel
