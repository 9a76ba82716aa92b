/*
 * Reads the Git state of the files directly in one folder. The repository is opened from the
 * folder upwards, and the folder is placed inside the working tree by comparing canonical paths.
 * libgit2's status is then asked for exactly the named files, so only this folder is walked. Each
 * file's status flags are folded into one FileState by a fixed priority, and files with no state
 * are left out of the result. inRepository stays false when the folder is outside any non-bare
 * working tree or inside .git.
 */
#include "vcs/folderstatus.h"

#include "vcs/headversion.h"

#include <git2.h>

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace tavrel::vcs {

using explorer::FileState;

namespace {

// Priority order: ignored beats new, and new beats any kind of modification. For example, a file
// staged as new and then edited (INDEX_NEW | WT_MODIFIED) reports New. Flags matching none of the
// masks give None, which the caller drops.
FileState stateOf(unsigned flags)
{
    if (flags & GIT_STATUS_IGNORED)
        return FileState::Ignored;
    if (flags & (GIT_STATUS_WT_NEW | GIT_STATUS_INDEX_NEW))
        return FileState::New;
    if (flags & (GIT_STATUS_WT_MODIFIED | GIT_STATUS_WT_DELETED | GIT_STATUS_WT_TYPECHANGE | GIT_STATUS_WT_RENAMED
                 | GIT_STATUS_INDEX_MODIFIED | GIT_STATUS_INDEX_DELETED | GIT_STATUS_INDEX_RENAMED
                 | GIT_STATUS_INDEX_TYPECHANGE | GIT_STATUS_CONFLICTED))
        return FileState::Modified;
    return FileState::None;
}

} // namespace

FolderStatus folderStatus(const QString &folder, const QStringList &givenNames)
{
    FolderStatus out;
    ensureLibgit2();
    git_repository *repo = nullptr;
    if (git_repository_open_ext(&repo, QFile::encodeName(folder).constData(), 0, nullptr) != 0)
        return out;
    // From here on the repository is freed on every return, including the early ones.
    const auto freeRepo = qScopeGuard([repo] { git_repository_free(repo); });
    if (git_repository_is_bare(repo))
        return out;
    // Both paths are canonical and end with '/', so the prefix test cannot match a sibling. For
    // example, "/r/ab/" does not start with "/r/a/", while "/r/ab" would start with "/r/a".
    QString workdir = QFileInfo(QFile::decodeName(git_repository_workdir(repo))).canonicalFilePath();
    if (!workdir.endsWith(QLatin1Char('/')))
        workdir += QLatin1Char('/');
    QString here = QFileInfo(folder).canonicalFilePath();
    if (!here.endsWith(QLatin1Char('/')))
        here += QLatin1Char('/');
    if (!here.startsWith(workdir))
        return out;
    // Empty for the working folder itself, otherwise ending with '/', so relative + name is a
    // repository path.
    const QString relative = here.mid(workdir.size());
    if (relative.startsWith(QLatin1String(".git/")))
        return out;
    out.inRepository = true;

    // The default list holds files only (hidden and system ones included), never subfolders.
    const QStringList names = givenNames.isEmpty() ? QDir(here).entryList(QDir::Files | QDir::Hidden | QDir::System)
                                                   : givenNames;
    if (names.isEmpty())
        return out;

    // A folder Git ignores (or one inside it) is not walked: all its files are ignored.
    int ignored = 0;
    // The working folder itself (empty relative) is never tested.
    if (!relative.isEmpty() && git_ignore_path_is_ignored(&ignored, repo, QFile::encodeName(relative).constData()) == 0
        && ignored) {
        for (const QString &name : names)
            out.states.insert(name, FileState::Ignored);
        return out;
    }

    // The folder's files named exactly: libgit2 then walks that folder only.
    std::vector<QByteArray> paths;
    paths.reserve(size_t(names.size()));
    for (const QString &name : names)
        paths.push_back(QFile::encodeName(relative + name));
    // These pointers borrow the buffers in paths, so paths must stay alive and unchanged until the
    // status list is built.
    std::vector<char *> pointers;
    pointers.reserve(paths.size());
    for (QByteArray &p : paths)
        pointers.push_back(p.data());

    git_status_options options = GIT_STATUS_OPTIONS_INIT;
    options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
    // DISABLE_PATHSPEC_MATCH makes each path literal, so a file name containing '*' or '?' is not
    // read as a pattern.
    options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_INCLUDE_IGNORED
                    | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS | GIT_STATUS_OPT_EXCLUDE_SUBMODULES
                    | GIT_STATUS_OPT_DISABLE_PATHSPEC_MATCH;
    options.pathspec.strings = pointers.data();
    options.pathspec.count = pointers.size();
    git_status_list *list = nullptr;
    if (git_status_list_new(&list, repo, &options) != 0)
        return out;
    const size_t count = git_status_list_entrycount(list);
    for (size_t i = 0; i < count; ++i) {
        const git_status_entry *entry = git_status_byindex(list, i);
        // Prefers the working-folder delta and falls back to the index delta. For example, a file
        // that was staged and not touched since has only head_to_index.
        const git_diff_delta *delta = entry->index_to_workdir ? entry->index_to_workdir : entry->head_to_index;
        if (!delta)
            continue;
        // Takes the new path, or the old one when the delta has none.
        const char *path = delta->new_file.path ? delta->new_file.path : delta->old_file.path;
        QString name = QFile::decodeName(path);
        if (!name.startsWith(relative))
            continue;
        name = name.mid(relative.size());
        // Paths below a subfolder are skipped: only the folder's direct files are kept.
        if (name.contains(QLatin1Char('/')))
            continue;
        const FileState state = stateOf(unsigned(entry->status));
        if (state != FileState::None)
            out.states.insert(name, state);
    }
    git_status_list_free(list);
    return out;
}

} // namespace tavrel::vcs
