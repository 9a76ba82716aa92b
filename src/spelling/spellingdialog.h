#pragma once
// "Orthographe": walks through the misspelled words of the current document
// from the caret to the end, then from the start back to the caret. Each one
// is selected in the editor with its suggestions; it can be replaced,
// ignored once or for the rest of the run, or added to the personal word
// list. The dialog also sets the language of pages without a lang attribute
// and whether comments are checked.

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QsciScintilla;

namespace tavrel {
class Prompter;
}

namespace tavrel::spelling {

class SpellChecker;
struct Mistake;

class SpellingDialog : public QDialog
{
    Q_OBJECT
public:
    using EditorProvider = std::function<QsciScintilla *()>;
    SpellingDialog(EditorProvider currentEditor, SpellChecker *checker, Prompter *prompter, QWidget *parent = nullptr);

    // Starts a walk at the caret of the current document.
    void start();
    // The word shown (empty when the walk is over).
    QString currentWord() const;

signals:
    // The dictionaries' answers changed (a word ignored or added).
    void wordsChanged();

private:
    void next(long from);
    void present(const Mistake &mistake);
    void finished();
    void replace();
    void ignoreOnce();
    void ignoreAll();
    void addWord();

    EditorProvider m_currentEditor;
    SpellChecker *m_checker;
    Prompter *m_prompter;
    QPointer<QsciScintilla> m_editor;
    long m_origin = 0;   // where the walk started
    bool m_wrapped = false;
    long m_position = -1; // the word shown
    long m_length = 0;

    QLineEdit *m_word;
    QLineEdit *m_replacement;
    QListWidget *m_suggestions;
    QComboBox *m_language;
    QCheckBox *m_comments;
    QLabel *m_state;
    QPushButton *m_replace;
    QPushButton *m_ignore;
    QPushButton *m_ignoreAll;
    QPushButton *m_add;
};

} // namespace tavrel::spelling
