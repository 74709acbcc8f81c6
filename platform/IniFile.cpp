#include "platform/IniFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileIo.h"
#include "platform/IniText.h"
#include "platform/IntegerText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

    constexpr size_t MaxValueBytes = 1023;

    // The whole file; an empty text when it does not exist; nothing when it
    // exists but cannot be read.
    std::optional<std::string> ReadWhole(const std::string& path)
    {
        const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.valid())
            return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
        return ReadAll(fd.get());
    }

    bool HasWriteBit(mode_t mode)
    {
        return (mode & 0222) != 0;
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
    // flush, old permissions and owner, rename over the old file.
    bool ReplaceFile(const std::string& target, const struct stat* old, const std::string& text)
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
        ok = ok && ::fsync(fd) == 0;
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

IniFile::IniFile(std::string path)
    : m_path(std::move(path))
{
}

std::string IniFile::readString(
    const std::string& section, const std::string& key, const std::string& defaultValue) const
{
    const std::optional<std::string> text = ReadWhole(m_path);
    if (!text)
        return defaultValue;
    const std::optional<std::string_view> value = ini::FindValue(*text, section, key);
    if (!value)
        return defaultValue;
    return std::string(value->substr(0, MaxValueBytes));
}

bool IniFile::hasKey(const std::string& section, const std::string& key) const
{
    const std::optional<std::string> text = ReadWhole(m_path);
    return text && ini::FindValue(*text, section, key);
}

int32_t IniFile::readInteger(const std::string& section, const std::string& key, int32_t defaultValue) const
{
    const std::optional<int32_t> value = ParseInt32(readString(section, key, std::string()));
    return value ? *value : defaultValue;
}

bool IniFile::writeString(const std::string& section, const std::string& key, const std::string& value)
{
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

    const std::optional<std::string> text = ReadWhole(target);
    if (!text)
        return false;
    return ReplaceFile(target, exists ? &st : nullptr, ini::WithValue(*text, section, key, OneLine(value)));
}

} // namespace platform
