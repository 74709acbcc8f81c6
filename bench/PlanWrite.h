#pragma once

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

// What a journal cannot do without: the plan's bytes (both paths and the
// identity of every row) written in one go and flushed once.
inline void WritePlanDurably(
    const std::string& file, const std::vector<std::string>& from, const std::vector<std::string>& to)
{
    std::string plan;
    for (size_t i = 0; i < from.size(); ++i)
        plan.append(from[i]).append(1, '\0').append(to[i]).append(1, '\0').append(16, 'i');
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, plan.data(), plan.size()) != static_cast<ssize_t>(plan.size())
        || ::fdatasync(fd) != 0) {
        std::perror(file.c_str());
        std::exit(1);
    }
    ::close(fd);
}

// One pass over a folder's listing: every entry's name and inode number,
// what the plan needs to know of the files before the first rename.
inline size_t ListFolder(const std::string& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) {
        std::perror(folder.c_str());
        std::exit(1);
    }
    size_t sum = 0;
    while (const dirent* entry = ::readdir(listing))
        sum += entry->d_ino + entry->d_name[0];
    ::closedir(listing);
    return sum;
}

} // namespace bench
