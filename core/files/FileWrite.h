// Writing a file whole, so that a write that fails cannot harm the file it
// was to replace.
#pragma once

#include <string>

// Writes Bytes as the file FileName: into a temporary file in the target's
// folder, which is written, synced to the disk and renamed over the target,
// and the folder synced. The temporary file has no name while it is written
// (where the file system allows), so that a write killed half way leaves
// nothing behind; it is named just before the rename.
//
// A link is followed, however many in a row: the link stays and the file it
// names is replaced, or made where it does not exist yet. A loop of links is
// refused ("Too many levels of symbolic links"), and so is a link in a
// folder anyone may write to with the sticky bit (/tmp), owned neither by
// the writer nor by the folder's owner ("Permission denied"), which the
// system refuses to follow for the same reason: nobody else can lead a
// write to a file of the writer's.
//
// The new file keeps the permissions of the one it replaces (and its owner,
// where the system allows), or gets what the umask allows. A file marked
// read-only (no write permission for anyone), or one the writer may not
// write to, is refused as "Permission denied", even for root.
//
// Returns false with Reason the system's reason ("No space left on device",
// "File too large": a file size limit makes the write fail instead of
// ending the program) when the file cannot be written; then the target is
// as it was and no temporary file is left. A target that exists and is
// neither a regular file nor a folder is refused with "not a regular file":
// nothing is written to a device or a pipe by name, and nothing is removed
// that was not created here.
bool WriteFileSafely(const std::string& FileName, const std::string& Bytes, std::string& Reason);

// Writes all of Bytes to the open descriptor File (standard output, say),
// interrupted writes repeated; false with Reason the system's reason.
bool WriteAllBytes(int File, const std::string& Bytes, std::string& Reason);
