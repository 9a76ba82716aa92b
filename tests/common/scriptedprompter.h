#pragma once
// A Prompter for tests: records every message and answers questions from a
// queue (Cancel when the queue is empty).

#include "core/prompter.h"

#include <QList>
#include <QQueue>
#include <QStringList>

namespace tavrel::test {

class ScriptedPrompter : public Prompter
{
public:
    QStringList messages;           // every text shown, in order
    QQueue<Answer> answers;         // for question()
    QList<Answer> defaults;         // the default button of each question, in order
    QQueue<std::optional<QString>> texts; // for askText() and askSecret()
    QQueue<int> choices;            // for choose(); empty: the default
    QList<int> choiceDefaults;      // the default of each choose(), in order

    void information(const QString &text, const QString &) override { messages << text; }
    void warning(const QString &text, const QString &) override { messages << text; }
    Answer question(const QString &text, Buttons, const QString &, Answer defaultAnswer) override
    {
        messages << text;
        defaults << defaultAnswer;
        return answers.isEmpty() ? Cancel : answers.dequeue();
    }
    std::optional<QString> askText(const QString &, const QString &label, const QString &) override
    {
        messages << label;
        return texts.isEmpty() ? std::nullopt : texts.dequeue();
    }
    std::optional<QString> askSecret(const QString &, const QString &label) override
    {
        messages << label;
        return texts.isEmpty() ? std::nullopt : texts.dequeue();
    }
    int choose(const QString &text, const QStringList &, const QString &, int defaultChoice) override
    {
        messages << text;
        choiceDefaults << defaultChoice;
        return choices.isEmpty() ? defaultChoice : choices.dequeue();
    }
};

} // namespace tavrel::test
