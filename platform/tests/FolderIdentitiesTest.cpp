#include "platform/FolderIdentities.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whatever way the identities are read, they are the ones lstat gives.
TEST(FolderIdentities, AgreeWithLstatForEveryName)
{
    const struct {
        const char* label;
        const char* base; // nullptr: the temporary folder's default
        int files; // in the folder
        int asked; // of them, the first ones asked about
    } cases[] = {
        { "a few names", nullptr, 5, 5 },
        { "a whole folder", nullptr, 300, 300 },
        { "a few names of a large folder", nullptr, 3000, 40 },
        { "memory file system", "/dev/shm", 300, 300 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const testsupport::TempDir dir(c.base ? c.base : "");
        std::vector<std::string> names;
        for (int i = 0; i < c.files; ++i) {
            const std::string name = "f" + std::to_string(i) + (i % 2 ? ".jpg" : "\n\xff.txt");
            dir.write(name);
            if (i < c.asked)
                names.push_back(name);
        }
        ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
        ASSERT_EQ(::symlink("f1.jpg", (dir / "link").c_str()), 0);
        // A name asked about twice gets its identity both times.
        names.insert(names.end(), { "sub", "link", names.front(), "missing.jpg" });

        const auto ids = platform::IdentitiesIn(dir.path(), names);
        ASSERT_EQ(ids.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i)
            ASSERT_EQ(ids[i], platform::IdentityOf(dir / names[i])) << names[i];
        EXPECT_FALSE(ids.back());
    }
}

} // namespace
