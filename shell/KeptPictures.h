#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace shell {

// The pictures a preview loader decoded last, each kept for its file as it
// was on disk, and a tally of the decodes it ran. A Stamp holds the file's
// `path` and what tells that the file changed (compared with ==). At most
// `maxEntries` pictures and `maxBytes` of them are kept, the newest first;
// the newest stays whatever its size. Not locked: the loader's lock covers it.
template <typename Stamp, typename Picture> class KeptPictures {
public:
    KeptPictures(int maxEntries, std::size_t maxBytes)
        : m_maxEntries(maxEntries)
        , m_maxBytes(maxBytes)
    {
    }

    // The picture kept for `path`, when the file is still as `now` finds it
    // (nothing: the file is gone); one of a file that changed is dropped.
    const Picture* find(const std::string& path, const std::optional<Stamp>& now)
    {
        const auto kept = std::find_if(
            m_entries.begin(), m_entries.end(), [&](const Entry& entry) { return entry.stamp.path == path; });
        if (kept == m_entries.end())
            return nullptr;
        if (!now || !(kept->stamp == *now)) {
            m_entries.erase(kept);
            return nullptr;
        }
        return &kept->picture;
    }

    // Keeps the picture of a file as `stamp` found it, in place of any
    // older one of the same path.
    void insert(const Stamp& stamp, const Picture& picture, std::size_t bytes)
    {
        std::erase_if(m_entries, [&](const Entry& entry) { return entry.stamp.path == stamp.path; });
        m_entries.push_front(Entry { stamp, picture, bytes });
        std::size_t total = 0;
        for (const Entry& entry : m_entries)
            total += entry.bytes;
        while (m_entries.size() > 1 && (int(m_entries.size()) > m_maxEntries || total > m_maxBytes)) {
            total -= m_entries.back().bytes;
            m_entries.pop_back();
        }
    }

    // Counts a decode of `path`.
    void counted(const std::string& path)
    {
        ++m_decodes;
        m_decoded.push_back(path);
        if (m_decoded.size() > 64)
            m_decoded.pop_front();
    }
    // How many decodes were run; how many of the last few were of `path`.
    int decodes() const { return m_decodes; }
    int decodesOf(const std::string& path) const
    {
        return int(std::count(m_decoded.begin(), m_decoded.end(), path));
    }

private:
    struct Entry {
        Stamp stamp;
        Picture picture;
        std::size_t bytes = 0;
    };
    int m_maxEntries;
    std::size_t m_maxBytes;
    std::deque<Entry> m_entries;
    int m_decodes = 0;
    std::deque<std::string> m_decoded;
};

} // namespace shell
