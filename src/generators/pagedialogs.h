/*
 * Declares three generator dialogs: a page wizard that passes its text to a callback meant to open
 * a new document, a meta-tag dialog and a roll-over dialog, the last two keeping a Prompter
 * pointer. Colour choosing and file browsing come in as callables returning an optional string, so
 * any picker can be plugged in. The wizard holds five page-colour fields with five previews beside
 * them, and five scroll-bar colour fields.
 */
#pragma once
// The page wizard `Form28`, the meta-tag generator `Form3` and the roll-over
// generator `Form4`.

#include "generators/dialogparts.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace tavrel {

class Prompter;

using ColourPicker = std::function<std::optional<QString>()>;
using FileChooser = std::function<std::optional<QString>()>;

class PageWizard : public QDialog // Form28
{
    Q_OBJECT
public:
    // newDocument: opens one new untitled HTML document holding the text.
    PageWizard(std::function<void(const QString &)> newDocument, ColourPicker pickColour, FileChooser browse,
               QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Five values, as many as m_pageColours and m_previews hold.
    enum Row { Background, Text, Link, Visited, Active };
    void pickPageColour(Row row);
    void paintPreview(QLabel *label, const QColor &background, const QColor &text);
    std::function<void(const QString &)> m_newDocument;
    ColourPicker m_pickColour;
    QLineEdit *m_titleField, *m_background;
    QCheckBox *m_fixedBackground, *m_scroll;
    QLineEdit *m_pageColours[5];
    QLabel *m_previews[5];
    QLineEdit *m_scrollColours[5];
    NumberField *m_combien;
};

class MetaDialog : public QDialog // Form3
{
    Q_OBJECT
public:
    MetaDialog(Prompter *prompter, QWidget *parent = nullptr);

private:
    Prompter *m_prompter;
    QLineEdit *m_des, *m_keywordsEdit, *m_aut, *m_lang, *m_dte, *m_url, *m_email, *m_revisitDays, *m_cat;
    QTextEdit *m_res;
};

class RollOverDialog : public QDialog // Form4
{
    Q_OBJECT
public:
    RollOverDialog(Prompter *prompter, FileChooser browse, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Prompter *m_prompter;
    QLineEdit *m_img1, *m_urldes, *m_img2;
    QComboBox *m_target;
    QLabel *m_im1, *m_im2;
};

} // namespace tavrel
