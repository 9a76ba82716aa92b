/*
 * Reads settings as text from the store each time, turning them into flags and numbers and falling
 * back to each setting's declared default. Writes go to the store and are announced through the
 * single Settings object.
 */
#include "core/settings.h"

#include "core/settingsstore.h"

namespace tavrel {

namespace {

std::optional<int> decimal(const QString &text)
{
    // A leading digit is required, so "-3", "+3" and " 3" are refused; "12abc" then fails toInt.
    // For example, "19" gives 19.
    if (text.isEmpty() || !text.at(0).isDigit())
        return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

Settings &Settings::instance()
{
    static Settings notifier;
    return notifier;
}

QString Settings::raw(const Setting &s)
{
    return SettingsStore::get(QLatin1String(s.key));
}

QString Settings::text(const Setting &s)
{
    const QString v = raw(s);
    return v.isEmpty() ? QString::fromUtf8(s.fallback) : v;
}

bool Settings::flag(const Setting &s)
{
    const QString v = raw(s);
    if (v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("0"))
        return false;
    return qstrcmp(s.fallback, "1") == 0;
}

int Settings::number(const Setting &s)
{
    if (auto n = decimal(raw(s)))
        return *n;
    // A setting whose fallback is "" also fails here, so it reads as 0.
    return decimal(QString::fromUtf8(s.fallback)).value_or(0);
}

std::optional<int> Settings::numberIfSet(const Setting &s)
{
    return decimal(raw(s));
}

bool Settings::write(const Setting &s, const QString &value)
{
    const bool ok = SettingsStore::set(QLatin1String(s.key), value);
    // The change is announced even when the store write failed; the caller learns of the failure
    // from the return value.
    emit instance().changed(QLatin1String(s.key));
    return ok;
}

} // namespace tavrel
