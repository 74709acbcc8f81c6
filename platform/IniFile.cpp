#include "platform/IniFile.h"

#include "platform/FileIo.h"
#include "platform/IniText.h"
#include "platform/IntegerText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <random>
#include <unistd.h>

namespace platform {

namespace {

    constexpr size_t MaxValueBytes = 1023;

    bool HasWriteBit(mode_t mode)
    {
        return (mode & 0222) != 0;
    }

    bool SameFile(const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
            && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
    }

    // A fresh file beside the target, created so that the umask applies to its
    // mode, or -1.
    int CreateTemporary(const std::string& target, std::string& name)
    {
        static std::minstd_rand random(static_cast<unsigned>(::getpid()) ^ std::random_device {}());
        for (int attempt = 0; attempt < 100; ++attempt) {
            name = target + ".tmp" + std::to_string(random());
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        return -1;
    }

    // Writes the text as the whole new content of target: temporary file,
    // flush, old permissions and owner, rename over the old file, folder
    // flush. `written` gets the new file's status.
    bool ReplaceFile(
        const std::string& target, const struct stat* old, const std::string& text, struct stat& written)
    {
        std::string temporary;
        const int fd = CreateTemporary(target, temporary);
        if (fd < 0)
            return false;
        bool ok = WriteAll(fd, text);
        if (ok && old) {
            // The owner first: changing it may clear set-id bits that fchmod then restores.
            [[maybe_unused]] const int ignored = ::fchown(fd, old->st_uid, old->st_gid);
            ok = ::fchmod(fd, old->st_mode & 07777) == 0;
        }
        ok = ok && FlushFile(fd) && ::fstat(fd, &written) == 0;
        ok = ::close(fd) == 0 && ok;
        ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
        if (!ok) {
            ::unlink(temporary.c_str());
            return false;
        }
        // Make the rename itself durable; the new file is in place either way.
        SyncFolder(FolderOf(target));
        return true;
    }

    std::string OneLine(std::string value)
    {
        for (char& c : value)
            if (c == '\n' || c == '\r')
                c = ' ';
        return value;
    }

} // namespace

IniFile::IniFile(std::string path, size_t maxBytes)
    : m_path(std::move(path))
    , m_maxBytes(maxBytes)
{
    read(m_path);
}

void IniFile::read(const std::string& path)
{
    FileBytes file = ReadRegularFile(path, m_maxBytes);
    m_text = std::move(file.bytes);
    m_sections = ini::SectionStarts(m_text);
    m_info = file.info;
    switch (file.status) {
    case FileBytes::Status::Read:
        m_state = State::Read;
        break;
    case FileBytes::Status::Missing:
        m_state = State::Missing;
        break;
    case FileBytes::Status::TooLarge:
        m_state = State::TooLarge;
        break;
    case FileBytes::Status::Unreadable:
        m_state = State::Unreadable;
        break;
    }
}

std::string IniFile::readString(
    const std::string& section, const std::string& key, const std::string& defaultValue) const
{
    if (m_state != State::Read)
        return defaultValue;
    const std::optional<std::string_view> value = ini::FindValue(m_text, m_sections, section, key);
    if (!value)
        return defaultValue;
    return std::string(value->substr(0, MaxValueBytes));
}

bool IniFile::hasKey(const std::string& section, const std::string& key) const
{
    return m_state == State::Read && ini::FindValue(m_text, m_sections, section, key);
}

int32_t IniFile::readInteger(const std::string& section, const std::string& key, int32_t defaultValue) const
{
    const std::optional<int32_t> value = ParseInt32(readString(section, key, std::string()));
    return value ? *value : defaultValue;
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value)
{
    m_pending.push_back({ section, key, OneLine(value) });
}

bool IniFile::commit()
{
    std::vector<Pending> pending;
    pending.swap(m_pending);

    // A link is followed, so the file it names is the one replaced.
    std::string target = m_path;
    struct stat st;
    const bool exists = ::lstat(m_path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(m_path.c_str(), resolved))
            return false;
        target = resolved;
    }
    if (exists && (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !HasWriteBit(st.st_mode)))
        return false;
    struct stat folder;
    if (::stat(FolderOf(target).c_str(), &folder) != 0 || !HasWriteBit(folder.st_mode))
        return false;

    // Someone else's write since the read is kept.
    if (exists ? m_state != State::Read || !SameFile(st, m_info) : m_state != State::Missing)
        read(target);
    if (m_state != State::Read && m_state != State::Missing)
        return false;

    std::vector<ini::Setting> settings;
    settings.reserve(pending.size());
    for (const Pending& p : pending)
        settings.push_back({ p.section, p.key, p.value });
    std::string text = ini::WithValues(m_text, settings);
    struct stat written;
    if (!ReplaceFile(target, m_state == State::Read ? &st : nullptr, text, written))
        return false;
    m_text = std::move(text);
    m_sections = ini::SectionStarts(m_text);
    m_info = written;
    m_state = State::Read;
    return true;
}

bool IniFile::writeString(const std::string& section, const std::string& key, const std::string& value)
{
    set(section, key, value);
    return commit();
}

} // namespace platform
