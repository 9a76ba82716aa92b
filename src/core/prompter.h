#pragma once
// Message boxes and questions go through a Prompter, so that a command never
// builds its own box: the program shows real boxes (DialogPrompter), tests
// answer them directly.
//
// While a box is open its nested event loop may run other work (a file handed
// over by a second instance); `busy()` tells such work to wait, and `idle` is
// emitted when the last open box closes.

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tavrel {

class Prompter : public QObject
{
    Q_OBJECT
public:
    enum Answer { Yes, No, Cancel, Ok };
    enum Buttons { OkOnly, YesNo, YesNoCancel };

    using QObject::QObject;

    // Information icon, one "OK" button.
    virtual void information(const QString &text, const QString &title = QStringLiteral("Tavrel")) = 0;
    // Warning icon: something failed.
    virtual void warning(const QString &text, const QString &title = QStringLiteral("Erreur")) = 0;
    // `defaultAnswer` is the button Enter presses; a question whose "Oui"
    // throws work away makes it No.
    virtual Answer question(const QString &text, Buttons buttons = YesNo,
                            const QString &title = QStringLiteral("Tavrel"), Answer defaultAnswer = Yes) = 0;
    // A line of text; nothing when cancelled.
    virtual std::optional<QString> askText(const QString &title, const QString &label,
                                           const QString &initial = QString()) = 0;
    // A secret (a password): never shown as typed; nothing when cancelled.
    virtual std::optional<QString> askSecret(const QString &title, const QString &label) { return askText(title, label); }
    // One of several named answers; `defaultChoice` is the one Enter takes,
    // Escape gives -1.
    virtual int choose(const QString &text, const QStringList &choices, const QString &title, int defaultChoice)
    {
        Q_UNUSED(text);
        Q_UNUSED(choices);
        Q_UNUSED(title);
        return defaultChoice;
    }

    bool busy() const { return m_depth > 0; }

signals:
    void idle();

protected:
    // Each box is shown between these two calls.
    void enter() { ++m_depth; }
    void leave()
    {
        if (--m_depth == 0)
            emit idle();
    }

private:
    int m_depth = 0;
};

// Real message boxes, parented to the window active when each opens (the
// main window when none is).
class DialogPrompter : public Prompter
{
    Q_OBJECT
public:
    explicit DialogPrompter(QWidget *parent);

    void information(const QString &text, const QString &title) override;
    void warning(const QString &text, const QString &title) override;
    Answer question(const QString &text, Buttons buttons, const QString &title, Answer defaultAnswer) override;
    std::optional<QString> askText(const QString &title, const QString &label, const QString &initial) override;
    std::optional<QString> askSecret(const QString &title, const QString &label) override;
    int choose(const QString &text, const QStringList &choices, const QString &title, int defaultChoice) override;

    // Any other modal step (a file dialog) counts as a box while it runs.
    template <class F> auto modal(F &&f)
    {
        struct Guard
        {
            DialogPrompter *p;
            ~Guard() { p->leave(); }
        } guard{this};
        enter();
        return f();
    }

private:
    QWidget *m_parent;
};

} // namespace tavrel
