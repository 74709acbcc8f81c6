#include "platform/FolderIdentities.h"

namespace platform {

// A listing on Windows carries no file index, so each name is opened once.
std::vector<std::optional<FileIdentity>> IdentitiesIn(
    const std::string& folder, const std::vector<std::string>& names)
{
    std::vector<std::optional<FileIdentity>> identities;
    identities.reserve(names.size());
    const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    for (const std::string& name : names)
        identities.push_back(IdentityOf(separated ? folder + name : folder + "\\" + name));
    return identities;
}

} // namespace platform
