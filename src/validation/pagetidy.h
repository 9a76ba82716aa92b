#pragma once
// HTML Tidy on a document's text (UTF-8): the problems of a page, and the
// page cleaned. Server blocks (<?php ?>, <% %>) are hidden from Tidy: for
// checking they become blanks (line breaks kept, one blank per character, so
// Tidy's lines and columns are the document's); for cleaning each becomes a
// token that Tidy keeps as text, put back afterwards, and the page is refused
// unless every block comes back byte for byte, in order.
//
// Safe to run on a worker thread: each call has its own Tidy document, and
// `TidyProgress` is how the caller follows it and stops it.

#include "problems/problemlist.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>

namespace tavrel::validation {

enum class PageMode { None, Html, Xhtml, Xml, Php, Asp };

// Html, Xhtml, Xml (and WML), PHP pages, ASP and JSP pages; None for the rest.
PageMode pageModeForKind(const QString &kind);

struct ServerBlock
{
    qsizetype start = 0; // byte offsets in the UTF-8 text
    qsizetype end = 0;   // one past the last byte
};

// The server blocks of a page: <?php … ?>, <?= … ?>, <? … ?> (not <?xml) in
// PHP pages, with PHP's strings and comments skipped; <% … %> and <%-- … --%>
// in ASP and JSP pages. A block left open runs to the end.
QList<ServerBlock> serverBlocks(const QByteArray &utf8, PageMode mode);
// Each character of each block becomes a blank; CR and LF stay.
QByteArray maskServerBlocks(const QByteArray &utf8, const QList<ServerBlock> &blocks);

struct TidyProgress
{
    std::atomic<qint64> done{0}; // bytes Tidy has read
    std::atomic<qint64> total{0};
    std::atomic<bool> cancel{false};
};

struct ValidationOutcome
{
    enum Status { Ok, Cancelled, Failed };
    Status status = Ok;
    QList<Problem> problems; // Tidy's errors and warnings; file, document and source left empty
    QString error;           // French message when Failed
};

ValidationOutcome validatePage(const QByteArray &utf8, PageMode mode, TidyProgress *progress = nullptr);

enum class TagCase { Lower, Upper };

struct CleanOptions
{
    bool indent = true;
    bool wrap = false;
    int wrapColumn = 80;
    TagCase tagCase = TagCase::Lower;
    bool xhtml = false;
    // Off: characters outside ASCII are written as entities.
    bool keepEncoding = true;
};

struct CleanOutcome
{
    enum Status { Ok, Cancelled, Refused, Failed };
    Status status = Ok;
    QByteArray text;         // UTF-8, with `lineEnd` between lines, when Ok
    QString message;         // French, when Refused or Failed
    QList<Problem> problems; // when Failed because the page has errors
};

// `lineEnd` is the document's line-end style ("\n", "\r\n" or "\r").
CleanOutcome cleanPage(const QByteArray &utf8, PageMode mode, const CleanOptions &options, const QByteArray &lineEnd,
                       TidyProgress *progress = nullptr);

} // namespace tavrel::validation
