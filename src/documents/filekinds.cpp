/*
 * Holds the fixed tables of file kinds, highlighter order, untitled names, new-document skeletons
 * and dialog filters. Each table is built once, on its first call, in a function-local static, and
 * the lookups run over it. A path reaches a kind through extensionOf and the first matching row of
 * fileKinds. A kind then reaches a highlighter through its own ordered list, and a save-dialog
 * entry through fileKinds. qtNameFilter turns the filter tables into QFileDialog strings, and
 * filterEntry maps such a string, or a bare caption, back to a 1-based index.
 */
#include "documents/filekinds.h"

#include <QFileInfo>

namespace tavrel {

namespace {

// This is both the exact name that kindForPath special-cases and the prefix of every untitled
// name.
const QString kBareUntitled = QStringLiteral("Sans Titre");

// The shared tail of the HTML skeletons, placed after each one's own opening html tag in
// newDocumentKinds.
const QString kHtmlSkeletonBody = QStringLiteral("<head>\n\t<title></title>\n</head>\n\n<body>\n\n\n</body>\n\n</html>");

} // namespace

const QList<FileKind> &fileKinds()
{
    using H = Highlighter;
    // Row order matters: kindForPath takes the first row listing an extension. saveEntry is a
    // 1-based index into saveFilters; for example, the ".txt" row gives 19, the text-file entry.
    static const QList<FileKind> kinds = {
        {{".php", ".php1", ".php2", ".phtm", ".phtml"}, "Php", H::Php, 2},
        {{".php3"}, "Php3", H::Php, 2},
        {{".php4"}, "Php4", H::Php, 2},
        {{".html", ".htm", ".vtml", ".vtm"}, "Html", H::Html, 1},
        {{".cgi"}, "Cgi", H::Perl, 1},
        {{".pl", ".perl"}, "Perl", H::Perl, 4},
        {{".asp", ".asa", ".aspx"}, "Asp", H::Asp, 5},
        {{".jsp", ".jhtml", ".jhtm"}, "Jsp", H::Jsp, 6},
        {{".cfml", ".cfm", ".stml", ".stm"}, "Cfml", H::Html, 7},
        {{".cpp", ".c", ".h", ".hpp"}, "C/C++", H::Cpp, 1},
        {{".java", ".jav"}, "Java", H::Java, 9},
        {{".sql"}, "Sql", H::Sql, 10},
        {{".js"}, "Script", H::Js, 11},
        {{".xml", ".xsl"}, "Xml", H::Xml, 12},
        {{".xhtml", ".xhtm"}, "Xhtml", H::Html, 13},
        {{".shtml", ".shtm"}, "SSI", H::Html, 1},
        {{".css"}, "Css", H::Css, 15},
        {{".vbs"}, "Vbs", H::Vbs, 16},
        {{".wrl"}, "Vrml", H::Html, 1},
        {{".wml"}, "Wap", H::Xml, 18},
        {{".txt"}, "Txt", H::None, 19},
        {{".log"}, "Log", H::None, 1},
        {{".inc"}, "Inc", H::Php, 1},
    };
    return kinds;
}

QString extensionOf(const QString &pathOrName)
{
    // fileName drops the directories, so a dot in a folder name is never taken. "/a.b/Page.HTM"
    // gives ".htm", and "README" gives an empty string.
    const QString name = QFileInfo(pathOrName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // mid keeps the dot, so the result compares directly with table entries such as ".htm".
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

QString kindForPath(const QString &pathOrName)
{
    // Only the bare name matches here; "Sans Titre.htm" goes through the extension lookup instead.
    if (pathOrName == kBareUntitled)
        return QStringLiteral("Html");
    const QString ext = extensionOf(pathOrName);
    // A name with no dot has no kind, so the table scan is skipped.
    if (ext.isEmpty())
        return {};
    for (const FileKind &k : fileKinds())
        if (k.extensions.contains(ext))
            return k.name;
    return {};
}

Highlighter highlighterForKind(const QString &kind)
{
    // Its own order, not the kinds table's: the first list holding the kind wins.
    using H = Highlighter;
    // Rows are checked in this order. Kinds listed nowhere, such as "Cfml", "SSI" or "Vrml", fall
    // through to Html.
    static const QList<QPair<QStringList, Highlighter>> order = {
        {{"Sql"}, H::Sql},
        {{"Php", "Php3", "Php4", "Inc"}, H::Php},
        {{"Html"}, H::Html},
        {{"Perl", "Cgi"}, H::Perl},
        {{"Xhtml"}, H::Html},
        {{"Xml", "Wap"}, H::Xml},
        {{"Txt", "Log"}, H::None},
        {{"C/C++"}, H::Cpp},
        {{"Jsp"}, H::Jsp},
        {{"Java"}, H::Java},
        {{"Script"}, H::Js},
        {{"Css"}, H::Css},
        {{"Asp"}, H::Asp},
        {{"Vbs"}, H::Vbs},
    };
    for (const auto &[names, highlighter] : order)
        if (names.contains(kind))
            return highlighter;
    // An empty kind also ends up here.
    return H::Html;
}

int saveEntryForKind(const QString &kind)
{
    // An empty or unknown kind returns the initial entry, 1.
    if (!kind.isEmpty())
        for (const FileKind &k : fileKinds())
            if (k.name == kind)
                return k.saveEntry;
    return kSaveInitialEntry;
}

const QStringList &untitledNames()
{
    // The lambda runs once and yields 16 names: the bare name, then the bare name with each of the
    // 15 extensions.
    static const QStringList names = [] {
        QStringList list{kBareUntitled};
        for (const char *ext : {"htm", "asp", "php", "java", "pl", "wml", "xml", "sql", "txt", "js", "jsp",
                                "cfml", "css", "vbs", "xhtml"})
            list.append(kBareUntitled + QLatin1Char('.') + QLatin1String(ext));
        return list;
    }();
    return names;
}

bool isUntitledName(const QString &name)
{
    // The comparison is exact and case-sensitive, so "sans titre.htm" does not count as untitled.
    return untitledNames().contains(name);
}

const QList<NewDocumentKind> &newDocumentKinds()
{
    // Captions keep their padding blanks as written. The Standard and Xhtml skeletons each put
    // their own opening before kHtmlSkeletonBody.
    static const QList<NewDocumentKind> kinds = {
        {"   Standard", "Sans Titre.htm", "<html>\n" + kHtmlSkeletonBody, "Html"},
        {"   Asp", "Sans Titre.asp", "<%\n\n\n%>", "Asp"},
        {"   Cfml", "Sans Titre.cfml", "", "Cfml"},
        {"   Css", "Sans Titre.css", "", "Css"},
        {"   Java", "Sans Titre.java",
         "import java.applet.*;\nimport java.awt.*;\n\npublic class MonApplet extends Applet {\n\n}", "Java"},
        {"   Javascript", "Sans Titre.js", "", "Script"},
        {"   Jsp", "Sans Titre.jsp", "", "Jsp"},
        {"   Perl        ", "Sans Titre.pl", "#!/usr/bin/perl", "Perl"},
        {"   Php", "Sans Titre.php", "<?\n\n\n?>", "Php"},
        {"   Sql", "Sans Titre.sql", "CREATE TABLE Nom (\n\n\n);", "Sql"},
        {"   Txt", "Sans Titre.txt", "", ""},
        {"   Vbs          ", "Sans Titre.vbs", "", "Vbs"},
        {"   Wml", "Sans Titre.wml",
         "<?xml version=\"1.0\"?>\n"
         "\n"
         "<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" \"http://www.wapforum.org/DTD/wml_1.1.xml\">\n"
         "\n"
         "<wml>\n"
         "  <card id=\"\" title=\"\">\n"
         "\n"
         "  </card>\n"
         "</wml>",
         "Wml"},
        {"   Xhtml", "Sans Titre.xhtml",
         "<!DOCTYPE html PUBLIC \"-//w3c//DTD XHTML1.0 Transitional//EN\" \"DTD/xhml1-transitional.dtd\">\n"
         "\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
         "\n"
             + kHtmlSkeletonBody,
         "Xhtml"},
        {"   Xml", "Sans Titre.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "Xml"},
    };
    return kinds;
}

const NewDocumentKind *newDocumentKindByModel(const QString &modelName)
{
    // Returns a pointer into the static list, valid for the rest of the program; the first
    // matching row wins, and nullptr when none matches.
    for (const NewDocumentKind &k : newDocumentKinds())
        if (k.modelName == modelName)
            return &k;
    return nullptr;
}

const QList<FileFilter> &openFilters()
{
    // Row order gives the 1-based entry numbers; kOpenInitialEntry, 19, is the combined
    // supported-files row.
    static const QList<FileFilter> filters = {
        {"Fichiers html (.htm, *.html)", "*.htm;*.html;vtml;vtm", ""},
        {"Fichiers php (*.php, *.php?)", "*.php;*.php1;*.php2;*.php3;*.php4;*.phtml;*.phtm;*.inc", ""},
        {"Fichiers cgi (*.cgi)", "*.cgi", ""},
        {"Fichiers perl (*.pl, *.perl)", "*.pl;*.perl", ""},
        {"Fichiers asp (*.asp, *.asa)", "*.asp;*.asa;*.aspx", ""},
        {"Fichiers jsp (*.jsp)", "*.jsp;*.jhtml;*.jhtm", ""},
        {"Fichiers Coldfusion (*.cfml, *.cfm)", "*.cfml;*.cfm;*.stml;*.stm", ""},
        {"Fichiers C/C++ (*.c, *.cpp)", "*.cpp;*.c;*.h;*.hpp", ""},
        {"Fichiers java (*.java)", "*.java", ""},
        {"Fichiers sql (*.sql)", "*.sql", ""},
        {"Fichiers Javascript (*.js)", "*.js", ""},
        {"Fichiers Xml (*.xml, *.xsl)", "*.xml;*.xsl", ""},
        {"Fichiers Xhtml (*.xhtml)", "*.xhtml;*.xhtm", ""},
        {"Fichiers SSI (*.shtml, *.shtm)", "*.shtml;*.shtm", ""},
        {"Fichiers CSS (*.css)", "*.css", ""},
        {"Fichiers Vbs (*.vbs)", "*.vbs", ""},
        {"Fichiers Vrml (*.wrl)", "*.wrl", ""},
        {"Fichiers Wap (*.wml)", "*.wml", ""},
        {"Tous les fichiers supportés",
         "*.html;*.htm;*.php;*.php?;*.phtml;*.phtm;*.cgi;*.pl;*.perl;*.shtml;*.shtm;*.asp;*.jsp;*.jhtml;*.jhtm;"
         "*.cfml;*.cfm;*.stml;*.stm;*.cpp;*.c;*.h;*.hpp;*.txt;*.log;*.java;*sql;*.js;*.xml;*.xhtml;*.vbs;*.css;"
         "*.asa;*.wrl;*.wml;vtml;vtm;*.r;*.aspx",
         ""},
        {"Tous", "*.*", ""},
    };
    return filters;
}

const QList<FileFilter> &saveFilters()
{
    // Rows match the saveEntry numbers in fileKinds. defaultExtension has no dot, which is the
    // form setDefaultSuffix takes.
    static const QList<FileFilter> filters = {
        {"Fichiers html (.htm, *.html)", "*.htm;*.html;vtml;vtm", "htm"},
        {"Fichiers php (*.php, *.php?)", "*.php;*.php1;*.php2;*.php3;*.php4;*.phtml;*.phtm", "php"},
        {"Fichiers cgi (*.cgi)", "*.cgi", "cgi"},
        {"Fichiers perl (*.pl, *.perl)", "*.pl;*.perl", "pl"},
        {"Fichiers asp (*.asp, *.asa)", "*.asp;*.asa", "asp"},
        {"Fichiers jsp (*.jsp)", "*.jsp", "jsp"},
        {"Fichiers Coldfusion (*.cfml, *.cfm)", "*.cfml;*.cfm;*.stml;*.stm", "cfml"},
        {"Fichiers C/C++ (*.c;*.cpp)", "*.c;*.cpp;*.h;*.hpp", "c"},
        {"Fichiers java (*.java)", "*.java", "java"},
        {"Fichiers sql (*.sql)", "*.sql", "sql"},
        {"Fichiers javascript (*.js)", "*.js", "js"},
        {"Fichiers Xml (*.xml)", "*.xml", "xml"},
        {"Fichiers Xhtml (*.xhtml)", "*.xhtml", "xhtml"},
        {"Fichiers SSI (*.shtml, *.shtm)", "*.shtml;*.shtm", "shtml"},
        {"Fichiers CSS (*.css)", "*.css", "css"},
        {"Fichiers Vbs (*.vbs)", "*.vbs", "vbs"},
        {"Fichiers Vrml (*.wrl)", "*.wrl", "wrl"},
        {"Fichiers Wap (*.wml)", "*.wml", "wml"},
        {"Fichier texte (*.txt)", "*.txt", "txt"},
    };
    return filters;
}

QString qtNameFilter(const FileFilter &filter)
{
    // SkipEmptyParts drops the empty pieces left by a doubled or trailing ";". For example,
    // caption "Fichiers sql (*.sql)" with pattern "*.sql" becomes "Fichiers sql (*.sql) (*.sql)".
    const QStringList patterns = filter.patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return filter.caption + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QStringList qtNameFilters(const QList<FileFilter> &filters)
{
    QStringList list;
    for (const FileFilter &f : filters)
        list.append(qtNameFilter(f));
    return list;
}

int filterEntry(const QList<FileFilter> &filters, const QString &text)
{
    // First pass: the full Qt filter string. This is checked before captions, so a full string is
    // never mistaken for a caption.
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (qtNameFilter(filters[i]) == text)
            return int(i) + 1;
    // Second pass: the caption alone, which a dialog with hidden details may report. For example,
    // "Fichiers CSS (*.css)" in saveFilters is found at index 14 and gives 15.
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i].caption == text)
            return int(i) + 1;
    return 0;
}

} // namespace tavrel
