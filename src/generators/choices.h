#pragma once
// The fixed choices of the generator dialogs (link targets, image alignments,
// list kinds, date formats), read once from the built-in data.

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrel {

struct ListKind
{
    QString caption; // as the list shows it
    QString tag;     // "ul" or "ol"
    QString type;    // the type attribute, empty for none
};

struct DateKind
{
    QString kind;        // "Date", "Heure", "Date/Heure"
    QStringList formats; // see dateformat.h
};

struct GeneratorChoices
{
    QList<QPair<QString, QString>> imageFilterChoices; // caption, ";"-separated patterns
    QList<QPair<QString, QString>> rollOverFilter;
    QStringList rollOverTargets;
    QStringList tableAlignmentChoices;
    QList<QPair<QString, bool>> typesSql; // type, takes a size
    QStringList nullSql;
    QStringList linkTargetChoices;
    QStringList imageAlignmentChoices;
    QList<ListKind> lists;
    QList<DateKind> dates;
};

namespace choices {
const GeneratorChoices &data();
const ListKind *listKind(const QString &caption);
const DateKind *dateKind(const QString &kind);
} // namespace choices

} // namespace tavrel
