/*
 * Finds a file's repository and returns HEAD's copy of that file as checkout would write it,
 * together with the branch name and the working folder. readHeadVersion climbs a fixed ladder of
 * steps and sets the status before each one, so a failed step leaves the last status reached. The
 * steps are: no repository, bare, no HEAD tree, path absent from HEAD or not a blob, too large or
 * binary, then Ok. Each libgit2 object is held by a unique_ptr alias that calls its matching free
 * function. ensureLibgit2 initialises the library before any repository is opened.
 */
#include "vcs/headversion.h"

#include <git2.h>

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <mutex>

namespace tavrel::vcs {

namespace {

// Larger files are not compared: their diff would hold the worker for long.
constexpr qint64 kLargestBlob = 32 * 1024 * 1024;

// Binds a libgit2 free function at compile time, so each alias frees with the right function and
// stores no extra state.
template <class T, void (*Free)(T *)> struct Freer
{
    void operator()(T *p) const { Free(p); }
};
using Repository = std::unique_ptr<git_repository, Freer<git_repository, git_repository_free>>;
using Reference = std::unique_ptr<git_reference, Freer<git_reference, git_reference_free>>;
using Commit = std::unique_ptr<git_commit, Freer<git_commit, git_commit_free>>;
using Tree = std::unique_ptr<git_tree, Freer<git_tree, git_tree_free>>;
using TreeEntry = std::unique_ptr<git_tree_entry, Freer<git_tree_entry, git_tree_entry_free>>;
using Blob = std::unique_ptr<git_blob, Freer<git_blob, git_blob_free>>;

Repository openAt(const QString &folder)
{
    ensureLibgit2();
    git_repository *raw = nullptr;
    // Found from the folder upwards, not across file systems.
    if (git_repository_open_ext(&raw, QFile::encodeName(folder).constData(), 0, nullptr) != 0)
        return nullptr;
    return Repository(raw);
}

// Returns one of three things: the short branch name, a detached label with a shortened commit id,
// or, for an unborn branch, the name HEAD points at. Returns an empty string when none of these
// can be read.
QString branchOf(git_repository *repo)
{
    git_reference *raw = nullptr;
    if (git_repository_head(&raw, repo) == 0) {
        Reference head(raw);
        if (git_reference_is_branch(head.get()))
            return QString::fromUtf8(git_reference_shorthand(head.get()));
        // git_oid_tostr writes at most sizeof id - 1 hex digits plus a terminator. When HEAD has
        // no direct target, the id stays empty.
        char id[8] = {};
        if (const git_oid *oid = git_reference_target(head.get()))
            git_oid_tostr(id, sizeof id, oid);
        return QStringLiteral("(HEAD détachée %1)").arg(QString::fromLatin1(id));
    }
    // A new repository: HEAD names a branch that has no commit yet.
    if (git_reference_lookup(&raw, repo, "HEAD") == 0) {
        Reference head(raw);
        if (git_reference_type(head.get()) == GIT_REFERENCE_SYMBOLIC) {
            QString target = QString::fromUtf8(git_reference_symbolic_target(head.get()));
            if (target.startsWith(QLatin1String("refs/heads/")))
                target = target.mid(11);
            return target;
        }
    }
    return QString();
}

} // namespace

void ensureLibgit2()
{
    static std::once_flag once;
    // call_once runs git_libgit2_init exactly once, even when several worker threads arrive first
    // at the same time; the others wait for it.
    std::call_once(once, [] { git_libgit2_init(); });
}

HeadVersion readHeadVersion(const QString &filePath)
{
    HeadVersion out;
    const QFileInfo info(filePath);
    Repository repo = openAt(info.absolutePath());
    if (!repo)
        return out;
    if (git_repository_is_bare(repo.get())) {
        out.status = HeadVersion::Bare;
        return out;
    }
    out.workdir = QFileInfo(QFile::decodeName(git_repository_workdir(repo.get()))).canonicalFilePath();
    if (!out.workdir.endsWith(QLatin1Char('/')))
        out.workdir += QLatin1Char('/');
    out.branch = branchOf(repo.get());

    // A file not yet on disk has an empty canonical file path, so the canonical folder plus the
    // file name is used instead.
    const QString canonical = info.canonicalFilePath().isEmpty()
                                  ? QFileInfo(info.canonicalPath()).filePath() + QLatin1Char('/') + info.fileName()
                                  : info.canonicalFilePath();
    // workdir ends with '/', so a file in a sibling folder whose name starts the same does not
    // pass.
    if (!canonical.startsWith(out.workdir)) {
        out.status = HeadVersion::NotInHead;
        return out;
    }
    const QByteArray relative = QFile::encodeName(canonical.mid(out.workdir.size()));

    // The status is NoHead until HEAD's tree is found, then NotInHead until the blob has been
    // read.
    out.status = HeadVersion::NoHead;
    git_object *headObject = nullptr;
    if (git_revparse_single(&headObject, repo.get(), "HEAD^{tree}") != 0)
        return out;
    Tree tree(reinterpret_cast<git_tree *>(headObject));
    out.status = HeadVersion::NotInHead;
    git_tree_entry *rawEntry = nullptr;
    // Paths under .git/ are never looked up in the tree.
    if (relative.startsWith(".git/") || git_tree_entry_bypath(&rawEntry, tree.get(), relative.constData()) != 0)
        return out;
    TreeEntry entry(rawEntry);
    if (git_tree_entry_type(entry.get()) != GIT_OBJECT_BLOB)
        return out;
    git_blob *rawBlob = nullptr;
    if (git_blob_lookup(&rawBlob, repo.get(), git_tree_entry_id(entry.get())) != 0)
        return out;
    Blob blob(rawBlob);
    // The raw blob size is checked before filtering. A blob over 32 MiB is reported as Binary,
    // with no bytes.
    if (git_blob_rawsize(blob.get()) > kLargestBlob) {
        out.status = HeadVersion::Binary;
        return out;
    }
    git_buf filtered = GIT_BUF_INIT;
    git_blob_filter_options options = GIT_BLOB_FILTER_OPTIONS_INIT;
    // Applies the attribute and line-end filters chosen for this path. If filtering fails, the raw
    // content is used unchanged.
    if (git_blob_filter(&filtered, blob.get(), relative.constData(), &options) == 0) {
        out.bytes = QByteArray(filtered.ptr, qsizetype(filtered.size));
        git_buf_dispose(&filtered);
    } else {
        out.bytes = QByteArray(static_cast<const char *>(git_blob_rawcontent(blob.get())),
                               qsizetype(git_blob_rawsize(blob.get())));
    }
    // Binary is judged on the blob itself, and its bytes are dropped, so only Ok carries content.
    out.status = git_blob_is_binary(blob.get()) ? HeadVersion::Binary : HeadVersion::Ok;
    if (out.status == HeadVersion::Binary)
        out.bytes.clear();
    return out;
}

} // namespace tavrel::vcs
