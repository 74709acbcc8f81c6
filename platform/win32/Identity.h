#pragma once

#include "platform/FileIdentity.h"

#include <optional>
#include <string>
#include <windows.h>

namespace platform::win32 {

// The whole identity of the open file or folder `file`: the volume's serial
// number as its device and its file system, the 64-bit file index as its
// inode, the last write as its change time; the birth time stays unknown.
std::optional<FileIdentity> IdentityOfHandle(HANDLE file);

// The same for whatever has the name `path` now (a reparse point as itself).
std::optional<FileIdentity> IdentityAt(const std::string& path);

// `name` in the folder `folder`, with one separator between them.
std::string PathInFolder(const std::string& folder, const std::string& name);

} // namespace platform::win32
