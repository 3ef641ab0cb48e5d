#pragma once
// Whole-file reading and atomic replacement, the only file I/O of the
// programs; every OS call for them stands in files_posix.cpp.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace pelikor {

enum class FileErrc {
  kNone,
  kCannotOpen,     // the file (or the folder it goes into) could not be opened
  kCannotRead,     // reading failed part way
  kTooLarge,       // over the limit; nothing past the limit was read
  kIsADirectory,   // the name is a folder
  kNotRegular,     // read: not a regular file (a pipe, a device, a socket); nothing was read
  kCannotCreate,   // no temporary file could be created beside the target
  kCannotWrite,    // writing, setting the permissions or syncing the temporary file failed
  kCannotReplace,  // the rename over the target failed
};

struct FileError {
  FileErrc code = FileErrc::kNone;
  int sys_errno = 0;  // the failed call's errno; 0 where none failed (kTooLarge)
  [[nodiscard]] bool ok() const { return code == FileErrc::kNone; }
};

// The file's bytes, when it is a regular file of at most limit bytes; one
// over the limit is refused on its size alone. Anything else (a pipe, a
// device) is kNotRegular: opened without waiting for a writer, never read.
[[nodiscard]] Result<std::string, FileError> ReadWholeFile(const std::string& path, std::size_t limit);

// Replaces the file at path with bytes, whole or not at all:
// - the bytes go to a new temporary file in the target's folder, created
//   exclusively (never opening anything already there, a planted link
//   included) with an unpredictable name and mode 0600;
// - it gets the old file's permission bits, or for a new file those a
//   created file gets (0666 less the umask); then it is synced and renamed
//   over path, and the folder is synced;
// - a symbolic link at path is itself replaced, never written through;
// - on failure the temporary file is removed and the old file is untouched.
// - the new file keeps the old one's owner and group where the writer may
//   give them (root may; another user keeps the group if a member of it),
//   else it is the writer's;
// - stale temporary files of an earlier replacement of the same target,
//   left by a writer that was killed (the exact name pattern above, regular,
//   the writer's own, older than this process by a few seconds and no
//   longer held), are
//   removed; nothing else is.
[[nodiscard]] FileError ReplaceFile(const std::string& path, std::string_view bytes);

// Whether ReplaceFile(path, ...) can be expected to work: the folder exists
// and a temporary file can be created in it (it is removed at once), and path
// is not a folder. Lets a program find a bad target before long work.
[[nodiscard]] FileError CheckReplaceable(const std::string& path);

// Which files a listing takes, by the name alone.
using NameMatch = std::function<bool(std::string_view name)>;

// The names (not paths) of the regular files in folder, a link counting as
// what it points to, that match, sorted bytewise; none when the folder
// cannot be read. Folders and other kinds are never listed.
[[nodiscard]] std::vector<std::string> ListFiles(const std::string& folder, const NameMatch& match);

// Removes the files ListFiles(folder, match) gives except the keep last
// ones (a link is removed, not what it points to); one that cannot be
// removed is left as it is. Nothing else in folder is touched.
void PruneFiles(const std::string& folder, const NameMatch& match, int keep);

// Removes these files (names, not paths) of folder, a link itself and not
// what it points to; one that cannot be removed is left as it is. For a
// caller that orders the files by more than their names.
void RemoveFiles(const std::string& folder, const std::vector<std::string>& names);

}  // namespace pelikor
