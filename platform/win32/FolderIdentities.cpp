#include "platform/FolderIdentities.h"

#include "platform/win32/Identity.h"

namespace platform {

// A listing on Windows carries no file index, so each name is opened once.
std::vector<std::optional<FileIdentity>> IdentitiesIn(
    const std::string& folder, const std::vector<std::string>& names)
{
    std::vector<std::optional<FileIdentity>> identities;
    identities.reserve(names.size());
    for (const std::string& name : names)
        identities.push_back(IdentityOf(win32::PathInFolder(folder, name)));
    return identities;
}

} // namespace platform
