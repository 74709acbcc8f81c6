#include "platform/IniDisk.h"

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

    IniFile::Stamp StampOf(const struct stat& status)
    {
        return { static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
            static_cast<uint64_t>(status.st_size), static_cast<int64_t>(status.st_mtim.tv_sec),
            static_cast<int64_t>(status.st_mtim.tv_nsec) };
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

} // namespace

IniFile::Contents Read(const std::string& path, size_t maxBytes)
{
    FileBytes file = ReadRegularFile(path, maxBytes);
    IniFile::Contents contents;
    contents.text = std::move(file.bytes);
    contents.stamp = StampOf(file.info);
    switch (file.status) {
    case FileBytes::Status::Read:
        contents.state = IniFile::State::Read;
        break;
    case FileBytes::Status::Missing:
        contents.state = IniFile::State::Missing;
        break;
    case FileBytes::Status::TooLarge:
        contents.state = IniFile::State::TooLarge;
        break;
    case FileBytes::Status::Unreadable:
        contents.state = IniFile::State::Unreadable;
        break;
    }
    return contents;
}

std::string FileText(std::string_view text)
{
    return std::string(text);
}

std::string ProgramText(std::string_view value, size_t maxBytes)
{
    return std::string(value.substr(0, maxBytes));
}

bool Rewrite(const std::string& path, size_t maxBytes, IniFile::Contents& known,
    const std::function<std::string(const std::string&)>& edit)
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

    // Someone else's write since the read is kept.
    using State = IniFile::State;
    if (exists ? known.state != State::Read || !(StampOf(st) == known.stamp) : known.state != State::Missing)
        known = Read(target, maxBytes);
    if (known.state != State::Read && known.state != State::Missing)
        return false;
    std::string text = edit(known.text);
    struct stat written;
    if (!ReplaceFile(target, known.state == State::Read ? &st : nullptr, text, written))
        return false;
    known = { State::Read, std::move(text), StampOf(written) };
    return true;
}

} // namespace platform::inidisk
