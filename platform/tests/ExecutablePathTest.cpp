/*
 * Checks that the program finds its own path and folder, first for the running test itself, then
 * for a helper program copied into a deep folder and run there.
 */
#include "platform/ExecutablePath.h"

#include "tests/support/TempDir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(ExecutablePath, NamesTheRunningProgramAndItsFolder)
{
    const std::string path = platform::ExecutablePath();
    struct stat self, named;
    ASSERT_EQ(::stat("/proc/self/exe", &self), 0);
    ASSERT_EQ(::stat(path.c_str(), &named), 0) << path;
    // Inode numbers are unique only within one device, so both must match.
    EXPECT_EQ(self.st_ino, named.st_ino);
    EXPECT_EQ(self.st_dev, named.st_dev);

    const std::string folder = platform::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(path.substr(0, folder.size()), folder);
    // No slash may follow the folder part: /opt/app/tool must give /opt/app/, not /opt/.
    EXPECT_EQ(path.find('/', folder.size()), std::string::npos);
}

// A copy of a small program, placed in a folder whose name is not UTF-8 and
// is longer than a first guess at the buffer, reports that folder exactly.
TEST(ExecutablePath, GivesTheFolderByteForByte)
{
    testsupport::TempDir dir;
    // Each 0x5C byte is a backslash, which must not be taken for a separator.
    std::string folder = dir / "\x95\x5c\x83\x5c dir";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    for (int i = 0; i < 3; ++i) {
        folder += "/" + std::string(100, static_cast<char>('a' + i));
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    }
    const std::string copy = folder + "/show";
    // The single quotes keep the shell from touching the backslashes and the space.
    const std::string command = "cp '" RENUMBRA_SHOW_EXECUTABLE_FOLDER "' '" + copy + "' && '" + copy + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // A nonzero status means that the copy or the program failed.
    ASSERT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(output, folder + "/");
}

} // namespace
