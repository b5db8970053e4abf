// Writing a file whole, so that a write that fails cannot harm the file it
// was to replace.
#pragma once

#include <string>

// Writes Bytes as the file FileName: into a temporary file in the target's
// folder, which is written, synced to the disk and renamed over the target,
// and the folder synced. A link is followed: the link stays and the file it
// names is replaced. The new file keeps the permissions of the one it
// replaces (and its owner, where the system allows), or gets what the umask
// allows.
//
// Returns false with Reason the system's reason ("No space left on device")
// when the file cannot be written; then the target is as it was and the
// temporary file is gone. A target that exists and is neither a regular file
// nor a folder is refused with "not a regular file": nothing is written to a
// device or a pipe by name, and nothing is removed that was not created here.
bool WriteFileSafely(const std::string& FileName, const std::string& Bytes, std::string& Reason);

// Writes all of Bytes to the open descriptor File (standard output, say),
// interrupted writes repeated; false with Reason the system's reason.
bool WriteAllBytes(int File, const std::string& Bytes, std::string& Reason);
