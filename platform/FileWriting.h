#pragma once

#include <filesystem>
#include <string_view>

#include "platform/EFile.h"
#include "platform/FileIdentity.h"

namespace jox {

// How the program writes its files and makes them durable: whole before they take their name,
// synced as each caller needs (EFile with the operator's text when a write fails).

// When a write reaches the disk. Durable: before the call returns, the content and the name
// (its folder) are synced. ContentFirst: the content is synced before it takes the name, and the
// folder is left to a FileSyncer pass, once for several files: a power loss may lose the new name,
// never give it half a content. Deferred: the system writes both when it will. In every case a
// crash of the program leaves the old file or the new one whole under the name.
enum class WriteSync { Durable, ContentFirst, Deferred };

// Read and write for the owner, read for everyone else: what the program's files are made with.
inline constexpr std::filesystem::perms kDefaultFilePerms =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
    std::filesystem::perms::group_read | std::filesystem::perms::others_read;

// Writes the file whole before it takes its name (an unnamed file of the same folder given the
// name, or a temporary file renamed over the target), so a crash or a full disk leaves the
// previous file whole; `perms` applies to the new file. `perms` unknown: a new file gets the mode
// the process's umask gives, and a file replaced keeps its own, as when a file is written in place.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     std::filesystem::perms perms = kDefaultFilePerms,
                     WriteSync sync = WriteSync::Durable);

// The same into a folder that may not be there yet: the folder is looked for, and made, only when
// the write fails, since it is there for every file after the first. Each folder made is synced
// into its parent at once, whatever `sync` asks (once a folder, a rare wait): a later sync of the
// file's folder then holds the file. The write's own error when the folder was there or cannot
// be made or synced.
// `written`, when given, receives the new file's identity as it stood under its name right after
// the write; left untouched when the file took its name by the road that cannot tell it.
void WriteFileAtomicMakingFolder(const std::filesystem::path& path, std::string_view bytes,
                                 std::filesystem::perms perms, WriteSync sync,
                                 FileIdentity* written = nullptr);

// The same, leaving the file untouched when it already holds exactly these bytes (a document
// signed again): false then.
bool WriteFileAtomicIfChanged(const std::filesystem::path& path, std::string_view bytes,
                              std::filesystem::perms perms, WriteSync sync);

// A record of the file as it stands now under a second name, for the operator to look at: a hard
// link where the file system allows one (no bytes written; the file's writers above replace it
// through a rename, so the link keeps the bytes of this moment), else a copy. A name already
// taken is left as it is. False when neither could be made or the source is missing.
bool KeepSnapshot(const std::filesystem::path& source, const std::filesystem::path& snapshot);

// Writes the bytes into the file under its own name, keeping its inode (and its mode) when it
// exists: for a log written again and again, where a new inode each time is the dearest part of
// the write. The file is never emptied first (an emptied file is flushed at its close): the
// bytes go over the old ones and what is left of the old beyond them is cut. A crash in the middle
// may leave a mixed file, so this is for logs no one reads back, never for documents or state.
// A link, a pipe or a device at the name is replaced by a new file, never written through.
// A folder that does not exist is a failure, as any other (EFile).
void WriteFileInPlace(const std::filesystem::path& path, std::string_view bytes);

// Whether the file holds exactly these bytes (false when it cannot be read, or the name is a link
// or anything but a plain file): a writer that would only write the same bytes again leaves the
// file alone.
bool FileHasContent(const std::filesystem::path& path, std::string_view bytes);

}  // namespace jox
