#include "platform/IniDisk.h"

#include "platform/FileDescriptor.h"
#include "platform/FileIo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

// On Linux the settings file's bytes are the program's texts as they are.
namespace platform::inidisk {

namespace {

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

} // namespace

std::optional<std::string> ReadWhole(const std::string& path)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    return ReadAll(fd.get());
}

std::string FileText(std::string_view text)
{
    return std::string(text);
}

std::string ProgramText(std::string_view value, size_t maxBytes)
{
    return std::string(value.substr(0, maxBytes));
}

bool Rewrite(const std::string& path, const std::function<std::string(const std::string&)>& edit)
{
    // A link is followed, so the file it names is the one replaced.
    std::string target = path;
    struct stat st;
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved))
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
    return ReplaceFile(target, exists ? &st : nullptr, edit(*text));
}

} // namespace platform::inidisk
