#pragma once
// The tag toolbar `pc`: fourteen tabs of snippet buttons, the font tool, the
// special-character tool and the custom-button tab, in the order kept in the
// settings store. Every button inserts into the editor that currentEditor
// returns (nothing when it returns nullptr); no button takes the focus.

#include <QTabWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QToolButton;
class QsciScintilla;

namespace tavrel {

struct SnippetTab;

class TagToolbar : public QTabWidget
{
    Q_OBJECT
public:
    using EditorProvider = std::function<QsciScintilla *()>;
    static constexpr int kCustomButtons = 15;

    explicit TagToolbar(EditorProvider currentEditor, QWidget *parent = nullptr);

    // Reorders the tabs from "Software/Tavrel/Onglet" (values "1" to "14").
    void applyTabOrder();
    // Shows the tab named by value "1"; an unknown name changes nothing.
    void showFirstTab();
    // Fills `font`: " Défaut", then the installed families sorted.
    void fillFonts();

    // The Personnalisation tab's SpeedButton125 stays disabled until the
    // custom-buttons dialog is given here.
    void setCustomButtonsDialog(std::function<void()> open);
    // The font tool's SpeedButton147 stays disabled until a palette is given:
    // it returns the chosen colour text, or an empty string when cancelled.
    void setColourPicker(std::function<QString()> pick);
    // B1 ... B15 (n from 1), hidden until the custom buttons set them up.
    QToolButton *customButton(int n) const;

    // The keywords under which a page's position is stored.
    static QStringList keywords(const QWidget *page);

private:
    QWidget *buildPage(const SnippetTab &tab);
    void buildFontTool(QWidget *panel);
    void buildCharacterTool(QWidget *panel);
    void buildCustomTool(QWidget *panel);
    QToolButton *makeButton(QWidget *parent, const QString &name, const QString &hint);
    void insertFont();
    void insertCharacter();

    EditorProvider m_currentEditor;
    QComboBox *m_font = nullptr;
    QComboBox *m_style = nullptr;
    QComboBox *m_size = nullptr;
    QLineEdit *m_colour = nullptr;
    QToolButton *m_paletteButton = nullptr;
    QComboBox *m_characters = nullptr;
    QListWidget *m_entities = nullptr;
    QToolButton *m_customizeButton = nullptr;
    QList<QToolButton *> m_customButtons;
    std::function<QString()> m_pickColour;
    std::function<void()> m_openCustomDialog;
};

} // namespace tavrel
