/*
 * Writes a date and time as text from a format in this program's letters, and derives such
 * formats, names and separators from a QLocale. formatDateTime scans the format left to right,
 * takes each run of a letter as one field, and copies anything else, writing "/" and ":" as the
 * DateNames separators. dateLines passes it each format that the built-in choices list for a
 * dialog kind, after replacing the locale placeholders.
 */
#include "generators/dateformat.h"
#include "generators/choices.h"

namespace tavrel {

namespace {

QString twoDigits(int n)
{
    // Zero-pads to at least two digits: 7 gives "07", and 123 stays "123".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

int runLength(const QString &text, int from)
{
    // Matching ignores case, so "ddMM" from 0 gives 2.
    const QChar c = text.at(from).toLower();
    int end = from;
    while (end < text.size() && text.at(end).toLower() == c)
        ++end;
    return end - from;
}

// Qt's format letters (MM month, mm minutes, HH hour, t zone) in ours.
QString fromQtFormat(QString qt)
{
    // The zone letter and the space before it are removed first. Example: "HH:mm:ss t" becomes
    // "hh:nn:ss", and "dd/MM/yyyy" becomes "dd/mm/yyyy".
    qt.remove(QLatin1String(" t")).remove(u't');
    QString out;
    for (const QChar c : qt) {
        if (c == u'M')
            out += u'm';
        else if (c == u'm')
            out += u'n';
        else if (c == u'H')
            out += u'h';
        else
            out += c;
    }
    return out.trimmed();
}

QString separatorOf(const QString &format, const QString &fallback)
{
    // Takes the first non-letter: "dd.MM.yyyy" gives "."; an all-letter format keeps the fallback.
    for (const QChar c : format)
        if (!c.isLetter())
            return c;
    return fallback;
}

} // namespace

DateNames DateNames::fromLocale(const QLocale &locale)
{
    DateNames n;
    // QLocale numbers days from 1 for Monday, the same as QDate::dayOfWeek used in formatDateTime.
    for (int d = 1; d <= 7; ++d) {
        n.shortDays << locale.dayName(d, QLocale::ShortFormat);
        n.longDays << locale.dayName(d, QLocale::LongFormat);
    }
    for (int m = 1; m <= 12; ++m) {
        n.shortMonths << locale.monthName(m, QLocale::ShortFormat);
        n.longMonths << locale.monthName(m, QLocale::LongFormat);
    }
    const QString date = locale.dateFormat(QLocale::ShortFormat);
    const QString time = locale.timeFormat(QLocale::LongFormat);
    n.dateSeparator = separatorOf(date, n.dateSeparator);
    n.timeSeparator = separatorOf(time, n.timeSeparator);
    // Our letters write "/" and ":" as the separators themselves.
    n.shortDate = fromQtFormat(date).replace(n.dateSeparator, QStringLiteral("/"));
    n.longTime = fromQtFormat(time).replace(n.timeSeparator, QStringLiteral(":"));
    return n;
}

QString formatDateTime(const QString &format, const QDateTime &when, const DateNames &names)
{
    static const QString ampm = QStringLiteral("am/pm");
    // One am/pm anywhere in the format puts every hour on the 12-hour clock.
    const bool twelveHours = format.contains(ampm, Qt::CaseInsensitive);
    const QDate date = when.date();
    const QTime time = when.time();
    QString out;
    bool afterHour = false;
    int i = 0;
    while (i < format.size()) {
        if (format.mid(i, ampm.size()).compare(ampm, Qt::CaseInsensitive) == 0) {
            const QString mark = time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            // The case of the first letter sets the case of the mark: "AM/PM" at 15 h gives "PM",
            // and "am/pm" gives "pm".
            out += format.at(i).isUpper() ? mark.toUpper() : mark;
            i += ampm.size();
            afterHour = false;
            continue;
        }
        const QChar c = format.at(i).toLower();
        // Only these letters form runs; any other character is a field of one.
        const int n = (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u'n' || c == u's')
                          ? runLength(format, i)
                          : 1;
        switch (c.unicode()) {
        case u'd': {
            // Runs longer than four are split: "ddddd" writes the long day name, then the next
            // pass writes the day number.
            const int len = qMin(n, 4);
            const int day = date.dayOfWeek() - 1;
            out += len == 1 ? QString::number(date.day())
                 : len == 2 ? twoDigits(date.day())
                 : len == 3 ? names.shortDays.value(day)
                            : names.longDays.value(day);
            i += len;
            afterHour = false;
            break;
        }
        case u'm': {
            const int len = qMin(n, 4);
            // afterHour survives separators and copied characters, because only letter fields
            // reset it. So "hh:mm" at 14:05 gives "14:05", while "dd/mm" gives the month.
            if (afterHour && len <= 2)
                out += len == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            else
                out += len == 1 ? QString::number(date.month())
                     : len == 2 ? twoDigits(date.month())
                     : len == 3 ? names.shortMonths.value(date.month() - 1)
                                : names.longMonths.value(date.month() - 1);
            i += len;
            afterHour = false;
            break;
        }
        case u'y':
            // Runs of one or two give two digits (1999 gives "99"); longer runs give the full year
            // and are consumed whole.
            out += n <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year());
            i += n;
            afterHour = false;
            break;
        case u'h': {
            int hour = time.hour();
            if (twelveHours)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += n == 1 ? QString::number(hour) : twoDigits(hour);
            // At most two letters are consumed, so a third h starts a new hour field.
            i += qMin(n, 2);
            afterHour = true;
            break;
        }
        case u'n':
        case u's': {
            const int value = c == u'n' ? time.minute() : time.second();
            out += n == 1 ? QString::number(value) : twoDigits(value);
            i += qMin(n, 2);
            afterHour = false;
            break;
        }
        case u'/':
            out += names.dateSeparator;
            ++i;
            break;
        case u':':
            out += names.timeSeparator;
            ++i;
            break;
        default:
            out += format.at(i);
            ++i;
        }
    }
    return out;
}

QStringList dateLines(const QString &kind, const QDateTime &when, const DateNames &names)
{
    QStringList lines;
    const DateKind *k = choices::dateKind(kind);
    // An unknown kind gives no lines.
    if (!k)
        return lines;
    for (const QString &format : k->formats) {
        // These placeholders stand for the locale's short date and long time, already converted
        // into these letters by fromLocale.
        const QString letters = format == QLatin1String("systeme-date")    ? names.shortDate
                                : format == QLatin1String("systeme-heure") ? names.longTime
                                                                           : format;
        lines << formatDateTime(letters, when, names);
    }
    return lines;
}

} // namespace tavrel
