/*
 * Runs the spelling dialog's walk through one editor. start() records the start of the word under
 * the caret as the origin, and next() asks the document's SpellRunner for the next mistake from a
 * position to the end of the text, then, once wrapped, from zero back to the origin. present()
 * selects the word found and fills the fields; finished() empties them, disables the action
 * buttons and explains why the walk stopped. Replace, ignore, ignore-all and add each resume just
 * past the current word. m_position, m_length, m_origin and m_wrapped hold the walk between
 * clicks, and m_position at -1 means no word is shown.
 */
#include "spelling/spellingdialog.h"

#include "core/prompter.h"
#include "core/settings.h"
#include "spelling/spellchecker.h"
#include "spelling/spellrunner.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel::spelling {

namespace {

// Builds a dialog button with an object name for lookups and an accessible name without the
// mnemonic ampersand, so "&Ignorer" is read as "Ignorer". Auto-default is off, so no button
// becomes the dialog's default just by getting focus.
QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    b->setAutoDefault(false);
    return b;
}

} // namespace

SpellingDialog::SpellingDialog(EditorProvider currentEditor, SpellChecker *checker, Prompter *prompter, QWidget *parent)
    : QDialog(parent)
    , m_currentEditor(std::move(currentEditor))
    , m_checker(checker)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("Orthographe"));
    setWindowTitle(QStringLiteral("Orthographe"));
    setAccessibleName(QStringLiteral("Orthographe"));

    m_word = new QLineEdit(this);
    m_word->setObjectName(QStringLiteral("motInconnu"));
    // Ignore-all and add read the word from this field, so it must keep holding the word found and
    // not user edits.
    m_word->setReadOnly(true);
    m_word->setAccessibleName(QStringLiteral("Mot inconnu"));
    m_replacement = new QLineEdit(this);
    m_replacement->setObjectName(QStringLiteral("remplacerPar"));
    m_replacement->setAccessibleName(QStringLiteral("Remplacer par"));
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("suggestions"));
    m_suggestions->setAccessibleName(QStringLiteral("Suggestions"));
    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("langueOrthographe"));
    m_language->setAccessibleName(QStringLiteral("Langue des pages sans attribut lang"));
    m_comments = new QCheckBox(QStringLiteral("Vérifier aussi les commentaires"), this);
    m_comments->setObjectName(QStringLiteral("verifierCommentaires"));
    m_comments->setAccessibleName(m_comments->text());
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("etatOrthographe"));
    m_state->setAccessibleName(QStringLiteral("État de la vérification"));
    m_state->setWordWrap(true);

    m_replace = button(QStringLiteral("&Remplacer"), "remplacer", this);
    m_ignore = button(QStringLiteral("&Ignorer"), "ignorer", this);
    m_ignoreAll = button(QStringLiteral("Ignorer &tout"), "ignorerTout", this);
    m_add = button(QStringLiteral("&Ajouter au dictionnaire"), "ajouterDictionnaire", this);
    QPushButton *close = button(QStringLiteral("Fermer"), "fermer", this);

    // Labels sit in column 0 and fields in column 1. The comment check box has no label, so it
    // goes under the fields in column 1.
    auto *grid = new QGridLayout;
    auto *wordLabel = new QLabel(QStringLiteral("Mot inconnu :"), this);
    wordLabel->setBuddy(m_word);
    auto *replaceLabel = new QLabel(QStringLiteral("Remplacer par :"), this);
    replaceLabel->setBuddy(m_replacement);
    auto *suggestionsLabel = new QLabel(QStringLiteral("Suggestions :"), this);
    suggestionsLabel->setBuddy(m_suggestions);
    auto *languageLabel = new QLabel(QStringLiteral("Langue des pages sans attribut lang :"), this);
    languageLabel->setBuddy(m_language);
    grid->addWidget(wordLabel, 0, 0);
    grid->addWidget(m_word, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(m_replacement, 1, 1);
    grid->addWidget(suggestionsLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(m_suggestions, 2, 1);
    grid->addWidget(languageLabel, 3, 0);
    grid->addWidget(m_language, 3, 1);
    grid->addWidget(m_comments, 4, 1);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_replace, m_ignore, m_ignoreAll, m_add})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_state);

    // Each installed dictionary becomes one item whose data is its name. The item equal to the
    // default dictionary is made current; if none matches, the combo box keeps its first item.
    const QString chosen = m_checker->defaultDictionary();
    for (const QString &name : m_checker->names()) {
        m_language->addItem(QStringLiteral("%1 — %2").arg(languageCaption(name), name), name);
        if (name == chosen)
            m_language->setCurrentIndex(m_language->count() - 1);
    }
    m_comments->setChecked(Settings::flag(setting::spellingComments));

    // Only a user's choice emits activated, so the setCurrentIndex above stores nothing. If a word
    // is on show, the walk restarts at that word, so it is judged again against the newly stored
    // default.
    connect(m_language, &QComboBox::activated, this, [this] {
        Settings::write(setting::spellingLanguage, m_language->currentData().toString());
        if (m_position >= 0)
            next(m_position);
    });
    connect(m_comments, &QCheckBox::toggled, this, [this](bool on) {
        Settings::writeFlag(setting::spellingComments, on);
    });
    // Making a suggestion current copies it into the replacement field. A double-click then
    // replaces the word with whatever the field holds.
    connect(m_suggestions, &QListWidget::currentTextChanged, m_replacement, &QLineEdit::setText);
    connect(m_suggestions, &QListWidget::itemDoubleClicked, this, &SpellingDialog::replace);
    connect(m_replace, &QPushButton::clicked, this, &SpellingDialog::replace);
    connect(m_ignore, &QPushButton::clicked, this, &SpellingDialog::ignoreOnce);
    connect(m_ignoreAll, &QPushButton::clicked, this, &SpellingDialog::ignoreAll);
    connect(m_add, &QPushButton::clicked, this, &SpellingDialog::addWord);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

QString SpellingDialog::currentWord() const
{
    // m_position is the walk's flag: after finished() it is -1 and the result is empty.
    return m_position >= 0 ? m_word->text() : QString();
}

void SpellingDialog::start()
{
    // The editor is fetched again on each start, so the walk follows whichever document is
    // current. m_editor is a QPointer, so it reads null if that editor is destroyed during the
    // walk.
    m_editor = m_currentEditor();
    m_wrapped = false;
    // Clears the shown word first, so an early finished() reports that no word is on show.
    m_position = -1;
    if (!m_editor) {
        finished();
        return;
    }
    int line = 0, index = 0;
    m_editor->getCursorPosition(&line, &index);
    // The caret's line and index become a byte position in the document.
    m_origin = m_editor->positionFromLineIndex(line, index);
    // The start of the word the caret is in.
    m_origin = m_editor->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(m_origin), 1L);
    // Example: the caret at byte 103 inside a word that begins at byte 100 gives an origin of 100,
    // so that word is checked in the first pass and not split between the two passes.
    next(m_origin);
}

// Before wrapping, the search covers [from, end of text); after wrapping it covers [from, origin).
// Example: 500 bytes of text with the origin at 200: the first pass covers 200–500, the second
// 0–200. The walk then stops at the origin and does not loop. The runner is looked up again on
// each call, so a runner that has been disabled ends the walk.
void SpellingDialog::next(long from)
{
    SpellRunner *runner = SpellRunner::of(m_editor);
    if (!m_editor || !runner || !runner->enabled()) {
        finished();
        return;
    }
    const long end = m_editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    std::optional<Mistake> found = runner->nextMistake(from, m_wrapped ? m_origin : end);
    // The wrap happens at most once per walk, because m_wrapped stays set until the next start().
    if (!found && !m_wrapped) {
        m_wrapped = true;
        found = runner->nextMistake(0, m_origin);
    }
    if (found)
        present(*found);
    else
        finished();
}

// Keeps the mistake's byte position and length for the buttons and selects the mistake in the
// editor. Suggestions come from the mistake's own dictionary, which follows the page's lang and
// may differ from the combo box's choice.
void SpellingDialog::present(const Mistake &mistake)
{
    m_position = mistake.position;
    m_length = mistake.length;
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(mistake.position),
                            mistake.position + mistake.length);
    m_word->setText(mistake.word);
    m_suggestions->clear();
    const QStringList proposals = m_checker->suggestions(mistake.word, mistake.dictionary);
    m_suggestions->addItems(proposals);
    // With no suggestion, the field gets the word itself, so Replace leaves the text as it is.
    // Otherwise making row 0 current copies that suggestion into the field through
    // currentTextChanged.
    if (proposals.isEmpty()) {
        m_replacement->setText(mistake.word);
    } else {
        m_suggestions->setCurrentRow(0);
    }
    m_state->setText(QStringLiteral("Dictionnaire : %1").arg(languageCaption(mistake.dictionary)));
    // finished() disables these buttons, so each mistake shown enables them again.
    for (QPushButton *b : {m_replace, m_ignore, m_ignoreAll, m_add})
        b->setEnabled(true);
}

void SpellingDialog::finished()
{
    m_position = -1;
    m_word->clear();
    m_replacement->clear();
    m_suggestions->clear();
    for (QPushButton *b : {m_replace, m_ignore, m_ignoreAll, m_add})
        b->setEnabled(false);
    // Reports the first cause that applies: no dictionary installed, no editor, no runner or a
    // disabled runner. Otherwise the walk simply found no more mistakes.
    if (!m_checker->hasDictionaries())
        m_state->setText(missingDictionaryMessage());
    else if (!m_editor)
        m_state->setText(QStringLiteral("Aucun document n'est ouvert."));
    else if (SpellRunner *runner = SpellRunner::of(m_editor); !runner || !runner->enabled())
        m_state->setText(QStringLiteral("L'orthographe de ce document n'est pas vérifiée "
                                        "(la vérification est désactivée ou le document ne contient que du code)."));
    else
        m_state->setText(QStringLiteral("La vérification de l'orthographe est terminée."));
}

// Swaps the word's bytes for the replacement's UTF-8 inside one undo action, so a single undo
// brings the word back. The walk then resumes right after the inserted text, so the replacement is
// not checked again.
void SpellingDialog::replace()
{
    if (!m_editor || m_position < 0)
        return;
    const QByteArray replacement = m_replacement->text().toUtf8();
    m_editor->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(m_position),
                            m_position + m_length);
    m_editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(replacement.size()), replacement.constData());
    m_editor->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    // Before the wrap, words lie after the origin and cannot move it. After the wrap, the origin
    // shifts by the change in length. Example: replacing 5 bytes with 8 before an origin of 200
    // moves the origin to 203, so the walk still ends on the same text.
    const long delta = long(replacement.size()) - m_length;
    if (m_wrapped && m_position < m_origin)
        m_origin += delta;
    next(m_position + long(replacement.size()));
}

void SpellingDialog::ignoreOnce()
{
    // Skips this occurrence only, by resuming right after it.
    if (m_position >= 0)
        next(m_position + m_length);
}

void SpellingDialog::ignoreAll()
{
    if (m_position < 0)
        return;
    // The checker ignores the word from now on. wordsChanged lets listeners refresh the marks in
    // every document before the walk moves past the word.
    m_checker->ignore(m_word->text());
    emit wordsChanged();
    next(m_position + m_length);
}

void SpellingDialog::addWord()
{
    if (m_position < 0)
        return;
    QString error;
    // If adding fails, the walk stays on the word. A warning appears only when the checker gave a
    // message and a prompter exists.
    if (!m_checker->addToPersonal(m_word->text(), &error)) {
        if (!error.isEmpty() && m_prompter)
            m_prompter->warning(error);
        return;
    }
    emit wordsChanged();
    next(m_position + m_length);
}

} // namespace tavrel::spelling
