#pragma once

#include "platform/DurableFile.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The identities of many entries of one folder at once: names[i] is a name
// in `folder` (without "/"), result[i] its identity, as IdentityOf would give
// it, or none when nothing has that name. Where the file system's listing
// carries the same inode numbers as lstat (ext4, XFS, Btrfs, tmpfs) they are
// read from the listing, a few system calls for the whole folder; a folder
// much larger than the names asked for, and every other file system, costs
// one lstat per name.
std::vector<std::optional<FileIdentity>> IdentitiesIn(
    const std::string& folder, const std::vector<std::string>& names);

} // namespace platform
