#include "platform/FolderIdentities.h"

#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <unordered_map>

namespace platform {

namespace {

    // File systems whose listing gives every entry the inode number lstat gives.
    bool ListingHasInodes(int folder)
    {
        struct statfs fs;
        if (::fstatfs(folder, &fs) != 0)
            return false;
        switch (static_cast<unsigned long>(fs.f_type)) {
        case 0xEF53UL: // ext2, ext3, ext4
        case 0x58465342UL: // XFS
        case 0x9123683EUL: // Btrfs
        case 0x01021994UL: // tmpfs
            return true;
        default:
            return false;
        }
    }

    // Reads identities from the folder's listing; false (nothing read) when the
    // listing cannot be trusted or turns out far larger than the names asked for.
    bool ReadListing(const std::string& folder, const std::vector<std::string>& names,
        std::vector<std::optional<FileIdentity>>& result)
    {
        const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st;
        if (::fstat(fd, &st) != 0 || !ListingHasInodes(fd)) {
            ::close(fd);
            return false;
        }
        DIR* listing = ::fdopendir(fd);
        if (!listing) {
            ::close(fd);
            return false;
        }
        std::unordered_map<std::string_view, size_t> wanted;
        wanted.reserve(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            wanted.emplace(names[i], i);
        // Reading an entry costs far less than an lstat; a folder with many
        // more entries than names is left to lstat all the same.
        const size_t budget = names.size() * 4 + 256;
        size_t seen = 0, found = 0;
        while (found < wanted.size()) {
            const dirent* entry = ::readdir(listing);
            if (!entry)
                break;
            if (++seen > budget) {
                ::closedir(listing);
                return false;
            }
            const auto it = wanted.find(entry->d_name);
            if (it == wanted.end() || result[it->second])
                continue;
            result[it->second]
                = FileIdentity { static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(entry->d_ino) };
            ++found;
        }
        ::closedir(listing);
        return true;
    }

} // namespace

std::vector<std::optional<FileIdentity>> IdentitiesIn(
    const std::string& folder, const std::vector<std::string>& names)
{
    std::vector<std::optional<FileIdentity>> result(names.size());
    // A few names are asked about faster one by one.
    if (names.size() >= 16 && ReadListing(folder, names, result))
        return result;
    result.assign(names.size(), std::nullopt);
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (size_t i = 0; i < names.size(); ++i)
        result[i] = IdentityOf(prefix + names[i]);
    return result;
}

} // namespace platform
