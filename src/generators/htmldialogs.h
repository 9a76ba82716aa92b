/*
 * Six QDialog subclasses, each holding an Inserter in m_insert. The link and image dialogs also
 * keep a Prompter pointer. Choosers that open other windows arrive as callables returning an
 * optional QString: the colour palette for the line dialog and the file browser for the image
 * dialog. The date, image and list dialogs override showEvent and eventFilter, so they react to
 * each showing and to events on the widgets they watch.
 */
#pragma once
// The link `Form7`, horizontal line `Form8`, comment `Form17`, date and time
// `Form34`, image `Form41` and list `Form42` dialogs.

#include "generators/dialogparts.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <optional>

// Forward declarations are enough here because every member that uses these types is a pointer.
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tavrel {

class Prompter;

class LinkDialog : public QDialog // Form7
{
    Q_OBJECT
public:
    // The dialog keeps both the prompter and the inserter it is given.
    LinkDialog(Prompter *prompter, Inserter insert, QWidget *parent = nullptr);

private:
    // markup::linkError takes the same email flag. mailLink takes no target, so the target label
    // and box only matter for URL links.
    void setEmailMode(bool email);
    Prompter *m_prompter;
    Inserter m_insert;
    QLineEdit *m_linkField, *m_titleField;
    QLabel *m_linkLabel, *m_titleLabel, *m_targetLabel;
    QRadioButton *m_url, *m_mail;
    QComboBox *m_targetBox;
    QWidget *m_buttons;
};

class LineDialog : public QDialog // Form8
{
    Q_OBJECT
public:
    // pickColour: the palette; nothing when closed without a colour.
    LineDialog(Inserter insert, std::function<std::optional<QString>()> pickColour, QWidget *parent = nullptr);

    // QDialog sends accept(), reject() and exec's end through done(), so this override sees every
    // way the dialog closes.
    void done(int result) override;

private:
    Inserter m_insert;
    NumberField *m_lag, *m_hat;
    QRadioButton *m_left, *m_centre, *m_right;
    // markup::horizontalLine drops the color attribute when this field's text is empty.
    QLineEdit *m_colourField;
};

class CommentDialog : public QDialog // Form17
{
    Q_OBJECT
public:
    // markup::comment gives an empty string for an empty memo.
    explicit CommentDialog(Inserter insert, QWidget *parent = nullptr);

private:
    Inserter m_insert;
    QPlainTextEdit *m_com;
};

class DateDialog : public QDialog // Form34
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    explicit DateDialog(Inserter insert, QWidget *parent = nullptr);
    // Replaces the stored time source, a callable returning a QDateTime, by moving the given one
    // in.
    void setClock(Clock clock) { m_clock = std::move(clock); }

protected:
    // Qt calls showEvent on every showing, not only the first.
    void showEvent(QShowEvent *event) override;
    // This only receives events from objects that have installed this dialog as their filter.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void choose();
    Inserter m_insert;
    Clock m_clock;
    QComboBox *m_dte;
    QListWidget *m_listWidget;
};

class ImageDialog : public QDialog // Form41
{
    Q_OBJECT
public:
    // browse: the image open dialog; the chosen file's path or nothing.
    ImageDialog(Prompter *prompter, Inserter insert, std::function<std::optional<QString>()> browse,
                QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePreview();
    void checkPath();
    Prompter *m_prompter;
    Inserter m_insert;
    std::function<std::optional<QString>()> m_browse;
    QLineEdit *m_pathField, *m_previewPath, *m_alt;
    QSpinBox *m_widthBox, *m_heightBox, *m_hspace, *m_vspace, *m_border;
    QRadioButton *m_opt1, *m_opt2, *m_opt3;
    // markup::imageTag leaves out the align attribute when the chosen text is empty.
    QComboBox *m_align;
};

class ListDialog : public QDialog // Form42
{
    Q_OBJECT
public:
    // markup::list expects one of the listKinds() captions as its kind and returns nothing for an
    // empty item list.
    explicit ListDialog(Inserter insert, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addItem();
    void removeItem();
    Inserter m_insert;
    QComboBox *m_type;
    QLineEdit *m_champ;
    QListWidget *m_listWidget;
};

} // namespace tavrel
