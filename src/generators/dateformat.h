#pragma once
// Date and time texts written with format letters: d dd day, ddd dddd short
// and long day name, m mm month (minutes when it follows an hour with only
// separators between), mmm mmmm short and long month name, yy yyyy year,
// h hh hour, n nn minutes, s ss seconds, am/pm the 12-hour clock and its
// mark, "/" and ":" the date and time separators; anything else is copied.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tavrel {

struct DateNames
{
    QStringList shortDays, longDays;     // Monday first
    QStringList shortMonths, longMonths; // January first
    QString dateSeparator = QStringLiteral("/");
    QString timeSeparator = QStringLiteral(":");
    QString shortDate = QStringLiteral("dd/mm/yyyy"); // in the letters above
    QString longTime = QStringLiteral("hh:nn:ss");

    // Names, separators and formats of a locale (French for the program).
    static DateNames fromLocale(const QLocale &locale);
};

QString formatDateTime(const QString &format, const QDateTime &when, const DateNames &names);

// The lines of the date dialog for a kind ("Date", "Heure", "Date/Heure").
QStringList dateLines(const QString &kind, const QDateTime &when, const DateNames &names);

} // namespace tavrel
