/*
 * Reads and writes an INI file through SimpleIni while keeping the file's encoding. load takes a
 * BOM or valid non-ASCII UTF-8 as UTF-8 and anything else as Windows-1252, turns all line ends
 * into LF and gives SimpleIni UTF-8. save turns the result back into CRLF lines in the same
 * encoding and replaces the file. Section and key lookups ignore case but reuse the spelling
 * already stored, so edits keep the file's own capitalisation.
 */
#include "platform/inifile.h"

#include "core/savefile.h"

#include "core/statefile.h"
#include "core/textcodec.h"

// Debian splits the template bodies off behind SI_IMPLEMENTATION; instantiate
// them here rather than link a library built with another converter.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <optional>
#include <string>

namespace tavrel {

namespace {

// The documents' own Windows-1252 conversion: every byte survives the round trip.
QString fromWindows1252(const QByteArray &bytes)
{
    TextFormat format;
    format.encoding = TextEncoding::Windows1252;
    return QString::fromUtf8(decodeToUtf8(bytes, format));
}

std::optional<QByteArray> toWindows1252(const QString &text)
{
    TextFormat format;
    format.encoding = TextEncoding::Windows1252;
    EncodeResult r = encodeFromUtf8(text.toUtf8(), format);
    // Fails when a character has no Windows-1252 byte, and save then falls back to UTF-8.
    if (!r.ok)
        return std::nullopt;
    return r.bytes;
}

bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool isValidUtf8(const QByteArray &bytes)
{
    // Decoding the whole buffer statelessly makes hasError report any invalid sequence, including
    // one cut short at the end.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(bytes);
    Q_UNUSED(text)
    return !decoder.hasError();
}

const QByteArray kBom("\xEF\xBB\xBF");

// A value cannot span lines in the file: "a\r\nb" is stored as "a b", each CRLF, CR or LF giving
// one space.
QString oneLine(QString value)
{
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

} // namespace

// The SimpleIni document, built without UTF-8 checks, duplicate keys or multi-line values. It
// writes "key=value" with no spaces, leaves quotes alone and rejects keys without a value.
struct IniFile::Data
{
    // Held as UTF-8 whatever the file's encoding; converted on load and save.
    CSimpleIniA ini{false, false, false};

    Data()
    {
        ini.SetSpaces(false);
        ini.SetQuotes(false);
        ini.SetAllowKeyOnly(false);
    }

    // Sorting by load order gives the file's own order, so among names differing only in case the
    // earliest in the file wins.
    static QList<CSimpleIniA::Entry> inOrder(CSimpleIniA::TNamesDepend list)
    {
        list.sort(CSimpleIniA::Entry::LoadOrder());
        return QList<CSimpleIniA::Entry>(list.begin(), list.end());
    }

    // The stored spelling of a section, found without regard to case.
    const char *section(const QString &name) const
    {
        CSimpleIniA::TNamesDepend list;
        ini.GetAllSections(list);
        for (const CSimpleIniA::Entry &e : inOrder(list))
            if (QString::fromUtf8(e.pItem).compare(name, Qt::CaseInsensitive) == 0)
                return e.pItem;
        return nullptr;
    }

    const char *key(const char *section, const QString &name) const
    {
        CSimpleIniA::TNamesDepend list;
        if (!section || !ini.GetAllKeys(section, list))
            return nullptr;
        for (const CSimpleIniA::Entry &e : inOrder(list))
            if (QString::fromUtf8(e.pItem).compare(name, Qt::CaseInsensitive) == 0)
                return e.pItem;
        return nullptr;
    }
};

IniFile::IniFile(QString path)
    : m_path(std::move(path))
    , d(std::make_unique<Data>())
{
}

IniFile::~IniFile() = default;

bool IniFile::load(ReadProblems problems)
{
    // Starts from an empty Windows-1252 document without BOM, so an absent file loads as empty and
    // a later save writes Windows-1252.
    clear();
    m_error.clear();
    m_encoding = Encoding::Windows1252;
    m_bom = false;

    StateFileRead read = readStateFile(m_path, kMaxBytes, problems);
    if (read.status == StateFileRead::Absent)
        return true;
    if (read.status == StateFileRead::Refused) {
        m_error = read.message;
        return false;
    }
    QByteArray bytes = std::move(read.bytes);
    if (bytes.startsWith(kBom)) {
        bytes.remove(0, kBom.size());
        m_bom = true;
        m_encoding = Encoding::Utf8;
    } else if (!isAscii(bytes) && isValidUtf8(bytes)) {
        m_encoding = Encoding::Utf8;
    }
    QString text = m_encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
    // CR-only and CRLF files parse alike; save puts CRLF back.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray utf8 = text.toUtf8();
    if (d->ini.LoadData(utf8.constData(), size_t(utf8.size())) < 0) {
        // A parse failure leaves an empty document, not a partial one.
        clear();
        m_error = QStringLiteral("Le fichier %1 n'a pas pu être lu.").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    return true;
}

bool IniFile::save()
{
    m_error.clear();
    std::string out;
    if (d->ini.Save(out, false) < 0) {
        m_error = QStringLiteral("Le fichier %1 n'a pas pu être écrit.").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    QString text = QString::fromUtf8(out.data(), qsizetype(out.size()));
    // SimpleIni puts two empty lines between sections; Windows files have one.
    text.replace(QLatin1String("\n\n\n"), QLatin1String("\n\n"));
    // "[a]\nk=1\n\n\n[b]\n" becomes "[a]\r\nk=1\r\n\r\n[b]\r\n".
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));

    QByteArray bytes;
    // A value with no Windows-1252 byte switches the file to UTF-8 for this and later saves, with
    // a BOM only if the file was loaded with one.
    if (m_encoding == Encoding::Windows1252) {
        if (const auto ansi = toWindows1252(text))
            bytes = *ansi;
        else
            m_encoding = Encoding::Utf8;
    }
    if (m_encoding == Encoding::Utf8)
        bytes = (m_bom ? kBom : QByteArray()) + text.toUtf8();

    // A refused path is reported before any folder is created for it.
    if (!canReplaceStateFile(m_path)) {
        m_error = QStringLiteral("Impossible d'écrire le fichier %1 (ce n'est pas un fichier ordinaire).")
                      .arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (const QString why = replaceFileWith(m_path, bytes); !why.isEmpty()) {
        m_error = QStringLiteral("Impossible d'écrire le fichier %1 (%2).").arg(QDir::toNativeSeparators(m_path), why);
        return false;
    }
    return true;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return d->key(d->section(section), key) != nullptr;
}

bool IniFile::hasSection(const QString &section) const
{
    return d->section(section) != nullptr;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const char *s = d->section(section);
    const char *k = d->key(s, key);
    if (!k)
        return defaultValue;
    return QString::fromUtf8(d->ini.GetValue(s, k, ""));
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    if (key.isEmpty())
        return;
    // Copies of the stored spellings: SimpleIni may free its own while it works.
    const char *s = d->section(section);
    // An existing section or key keeps its stored spelling: setting "Main"/"Width" where "[main]"
    // holds "width" updates that entry, and only new names take the given spelling.
    const QByteArray sectionName = s ? QByteArray(s) : section.toUtf8();
    const char *k = d->key(s, key);
    const QByteArray keyName = k ? QByteArray(k) : key.toUtf8();
    d->ini.SetValue(sectionName.constData(), keyName.constData(), oneLine(value).toUtf8().constData());
}

QStringList IniFile::sections() const
{
    CSimpleIniA::TNamesDepend list;
    d->ini.GetAllSections(list);
    QStringList names;
    for (const CSimpleIniA::Entry &e : Data::inOrder(list))
        names.append(QString::fromUtf8(e.pItem));
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    CSimpleIniA::TNamesDepend list;
    const char *s = d->section(section);
    QStringList names;
    if (!s || !d->ini.GetAllKeys(s, list))
        return names;
    for (const CSimpleIniA::Entry &e : Data::inOrder(list))
        names.append(QString::fromUtf8(e.pItem));
    return names;
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    const char *s = d->section(section);
    if (const char *k = d->key(s, key)) {
        const QByteArray sectionName(s);
        const QByteArray keyName(k);
        // The false keeps the section even when its last key goes.
        d->ini.Delete(sectionName.constData(), keyName.constData(), false);
    }
}

void IniFile::removeSection(const QString &section)
{
    if (const char *s = d->section(section)) {
        const QByteArray sectionName(s);
        // A null key deletes the whole section with all its keys.
        d->ini.Delete(sectionName.constData(), nullptr, false);
    }
}

void IniFile::clear()
{
    // Only the entries go; the encoding and BOM flag stay until load resets them.
    d->ini.Reset();
}

} // namespace tavrel
