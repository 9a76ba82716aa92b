#pragma once
// The problems found in documents, whoever found them (the page validator, a
// language server later): plain data grouped by source and document, kept
// apart from the list that shows them. A producer replaces its own problems
// for one document at a time and never touches another source's.

#include <QList>
#include <QObject>
#include <QString>

namespace tavrel {

enum class Severity { Error, Warning, Information };

struct Problem
{
    QString file;        // path, or the untitled name
    int line = 0;        // 1-based; 0 when the problem concerns the whole file
    int column = 0;      // 1-based, in characters; 0 when unknown
    Severity severity = Severity::Error;
    QString message;
    QString source;      // who found it ("Tidy", …)
    int document = 0;    // the open document it was found in; 0 when none

    bool operator==(const Problem &) const = default;
};

// "Erreur", "Avertissement", "Information".
QString severityText(Severity severity);

class ProblemList : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Replaces what `source` found in that document (or that file when
    // `document` is 0) by `problems`, sorted by line and column. Each problem
    // takes the source, document and file given here.
    void setProblems(const QString &source, int document, const QString &file, QList<Problem> problems);
    void clear(const QString &source, int document, const QString &file = QString());
    // Everything about a document that closed, from every source.
    void clearDocument(int document);
    void clearAll();
    // The path of an open document changed: its problems follow it.
    void renameDocument(int document, const QString &file);

    // Groups in the order they were first set, each sorted.
    QList<Problem> problems() const;
    QList<Problem> problemsOf(int document) const;
    int count(Severity severity) const;

signals:
    void changed();

private:
    struct Group
    {
        QString source;
        int document = 0;
        QString file;
        QList<Problem> problems;
    };
    qsizetype find(const QString &source, int document, const QString &file) const;

    QList<Group> m_groups;
};

} // namespace tavrel
