// Feeds every file of the replay folders to the fuzz target's entry function,
// so that seeds and inputs that once crashed it are checked in every build.
#include <gtest/gtest.h>

#include <cstdint>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> Files(const std::string& folder)
{
    std::vector<std::string> files;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                files.push_back(folder + "/" + entry->d_name);
        ::closedir(dir);
    }
    return files;
}

TEST(FuzzReplay, EveryKeptInputRunsCleanly)
{
    std::stringstream folders(REPLAY_DIRS);
    std::string folder;
    int replayed = 0;
    while (std::getline(folders, folder, ':')) {
        for (const std::string& file : Files(folder)) {
            SCOPED_TRACE(file);
            std::ifstream in(file, std::ios::binary);
            const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(LLVMFuzzerTestOneInput(data.data(), data.size()), 0);
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0) << "no seeds found in " << REPLAY_DIRS;
}

} // namespace
