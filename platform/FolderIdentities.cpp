#include "platform/FolderIdentities.h"

#include "platform/FileDescriptor.h"

#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <string_view>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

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

    constexpr uint32_t NoName = UINT32_MAX;

    uint64_t HashOf(std::string_view name)
    {
        return std::hash<std::string_view> {}(name);
    }

    // The names asked about in one flat table, open addressing, at most two
    // thirds full: looking a name up touches one slot and, where the slot's share of
    // the hash matches, the name itself. A name asked about twice is chained
    // from its first index.
    class NameTable {
    public:
        explicit NameTable(const std::vector<std::string>& names)
            : m_names(names)
            , m_next(names.size(), NoName)
        {
            size_t capacity = 64;
            while (capacity < names.size() + names.size() / 2)
                capacity *= 2;
            m_mask = capacity - 1;
            m_slots.assign(capacity, Slot {});
            std::vector<uint64_t> hashes(names.size());
            for (size_t i = 0; i < names.size(); ++i)
                hashes[i] = HashOf(names[i]);
            for (size_t i = 0; i < names.size(); ++i) {
                if (i + Ahead < names.size())
                    __builtin_prefetch(&m_slots[hashes[i + Ahead] & m_mask], 1);
                insert(static_cast<uint32_t>(i), hashes[i]);
            }
        }

        // The slot a look-up of `hash` starts at, for prefetching.
        const void* slotOf(uint64_t hash) const { return &m_slots[hash & m_mask]; }
        // The first index whose slot matches `hash`, not yet compared by name.
        uint32_t candidate(uint64_t hash) const
        {
            for (size_t s = hash & m_mask;; s = (s + 1) & m_mask)
                if (m_slots[s].index == NoName || m_slots[s].tag == Tag(hash))
                    return m_slots[s].index;
        }
        // The first index of `name`, or NoName.
        uint32_t find(std::string_view name, uint64_t hash) const
        {
            for (size_t s = hash & m_mask;; s = (s + 1) & m_mask) {
                const Slot& slot = m_slots[s];
                if (slot.index == NoName || (slot.tag == Tag(hash) && m_names[slot.index] == name))
                    return slot.index;
            }
        }
        // The next index asking about the same name, or NoName.
        uint32_t next(uint32_t index) const { return m_next[index]; }

    private:
        static constexpr size_t Ahead = 16;
        struct Slot {
            uint32_t tag = 0;
            uint32_t index = NoName;
        };
        static uint32_t Tag(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

        void insert(uint32_t index, uint64_t hash)
        {
            for (size_t s = hash & m_mask;; s = (s + 1) & m_mask) {
                Slot& slot = m_slots[s];
                if (slot.index == NoName) {
                    slot = { Tag(hash), index };
                    return;
                }
                if (slot.tag == Tag(hash) && m_names[slot.index] == m_names[index]) {
                    m_next[index] = m_next[slot.index];
                    m_next[slot.index] = index;
                    return;
                }
            }
        }

        const std::vector<std::string>& m_names;
        std::vector<uint32_t> m_next;
        std::vector<Slot> m_slots;
        size_t m_mask = 0;
    };

    // An entry of one buffer of the listing, on its way through the look-up.
    struct ListedEntry {
        std::string_view name;
        uint64_t hash;
        uint64_t inode;
        uint32_t index;
    };

    // Reads identities from the folder's listing; false (nothing read) when the
    // listing cannot be trusted or turns out far larger than the names asked for.
    // The names of a large folder lie all over memory, and its listing comes
    // in an order of its own: each buffer of entries is looked up in passes
    // that fetch the slots, then the names, ahead of their use, so that the
    // waits for memory overlap instead of adding up.
    bool ReadListing(const std::string& folder, const std::vector<std::string>& names,
        std::vector<std::optional<FileIdentity>>& result)
    {
        const FileDescriptor fd(
            ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st;
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !ListingHasInodes(fd.get()))
            return false;
        const NameTable table(names);
        // Reading an entry costs far less than an lstat; a folder with many
        // more entries than names is left to lstat all the same.
        const size_t budget = names.size() * 4 + 256;
        size_t seen = 0, found = 0;
        std::vector<char> buffer(32 << 10);
        std::vector<ListedEntry> entries;
        while (found < names.size()) {
            const ssize_t bytes = ::getdents64(fd.get(), buffer.data(), buffer.size());
            if (bytes < 0)
                return false;
            if (bytes == 0)
                break;
            entries.clear();
            for (ssize_t at = 0; at < bytes;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
                at += entry->d_reclen;
                const std::string_view name(entry->d_name);
                entries.push_back({ name, HashOf(name), static_cast<uint64_t>(entry->d_ino), NoName });
                __builtin_prefetch(table.slotOf(entries.back().hash));
            }
            if ((seen += entries.size()) > budget)
                return false;
            for (ListedEntry& entry : entries) {
                entry.index = table.candidate(entry.hash);
                if (entry.index != NoName) {
                    __builtin_prefetch(&names[entry.index]);
                    __builtin_prefetch(&result[entry.index], 1);
                }
            }
            for (const ListedEntry& entry : entries)
                if (entry.index != NoName)
                    __builtin_prefetch(names[entry.index].data());
            for (const ListedEntry& entry : entries) {
                if (entry.index == NoName)
                    continue;
                const uint32_t first
                    = names[entry.index] == entry.name ? entry.index : table.find(entry.name, entry.hash);
                for (uint32_t i = first; i != NoName && !result[i]; i = table.next(i), ++found)
                    result[i] = FileIdentity { static_cast<uint64_t>(st.st_dev), entry.inode };
            }
        }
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
