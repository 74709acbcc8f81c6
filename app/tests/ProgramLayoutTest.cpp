#include "app/ProgramLayout.h"

#include "app/Settings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testsupport::TempDir;

void MakeFolders(const std::string& path)
{
    ASSERT_TRUE(MakeParentFolders(path + "/x")) << path;
}

// Program folders laid out as each case says, below a fresh folder `root`.
struct Case {
    const char* name;
    const char* executableFolder; // below root
    std::vector<const char*> files; // below root; a name ending in "/" is a folder
    const char* configHome; // "" for unset; "<root>" is replaced
    bool installed;
    const char* pluginFolder; // below root
    const char* settingsFile; // below root
    const char* chooserFolder; // below root
};

const Case Cases[] = {
    { "a build's bin folder is portable", "build/bin/", { "build/bin/jpeg.spi" }, "<root>/config/", false,
        "build/bin/", "build/bin/Renumbra.ini", "build/bin/" },
    { "a bare copy of the program is portable", "copy/", {}, "<root>/config/", false, "copy/",
        "copy/Renumbra.ini", "copy/" },
    { "an installed program keeps its settings in the configuration folder", "usr/bin/",
        { "usr/lib/renumbra/plugins/jpeg.spi" }, "<root>/config", true, "usr/lib/renumbra/plugins/",
        "config/Renumbra/Renumbra.ini", "home/" },
    { "installed, the plug-in folder counts even when empty", "opt/bin/", { "opt/lib/renumbra/plugins/" },
        "<root>/config/", true, "opt/lib/renumbra/plugins/", "config/Renumbra/Renumbra.ini", "home/" },
    { "installed with a settings file beside the program", "usr/bin/",
        { "usr/lib/renumbra/plugins/jpeg.spi", "usr/bin/Renumbra.ini" }, "<root>/config/", true,
        "usr/lib/renumbra/plugins/", "usr/bin/Renumbra.ini", "home/" },
    { "installed without XDG_CONFIG_HOME: ~/.config", "usr/bin/", { "usr/lib/renumbra/plugins/" }, "", true,
        "usr/lib/renumbra/plugins/", "home/.config/Renumbra/Renumbra.ini", "home/" },
    { "a relative XDG_CONFIG_HOME is ignored", "usr/bin/", { "usr/lib/renumbra/plugins/" }, "config", true,
        "usr/lib/renumbra/plugins/", "home/.config/Renumbra/Renumbra.ini", "home/" },
    { "a lib folder without Renumbra's plug-ins is no installation", "usr/bin/", { "usr/lib/other/" },
        "<root>/config/", false, "usr/bin/", "usr/bin/Renumbra.ini", "usr/bin/" },
};

TEST(ProgramLayout, FollowsFromTheProgramsFolders)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string root = dir.path() + "/";
        MakeFolders(root + c.executableFolder);
        MakeFolders(root + "home");
        for (const std::string file : c.files) {
            if (file.back() == '/') {
                MakeFolders(root + file);
            } else {
                ASSERT_TRUE(MakeParentFolders(root + file));
                dir.write(file);
            }
        }
        std::string configHome = c.configHome;
        if (configHome.rfind("<root>/", 0) == 0)
            configHome = root + configHome.substr(7);

        const ProgramLayout layout = LayoutOf(root + c.executableFolder, { configHome, root + "home" });
        EXPECT_EQ(layout.installed, c.installed);
        EXPECT_EQ(layout.pluginFolder, root + c.pluginFolder);
        EXPECT_EQ(layout.settingsFile, root + c.settingsFile);
        EXPECT_EQ(layout.chooserFolder, root + c.chooserFolder);
        // Working out the layout creates nothing.
        EXPECT_FALSE(testsupport::exists(root + "config/Renumbra"));
        EXPECT_FALSE(testsupport::exists(root + "home/.config"));
    }
}

// The first save of an installed program makes its configuration folder,
// private to the user.
TEST(ProgramLayout, TheFirstSaveMakesTheConfigurationFolder)
{
    TempDir dir;
    const std::string file = dir / "config/Renumbra/Renumbra.ini";
    ASSERT_TRUE(MakeParentFolders(file));
    struct stat st;
    ASSERT_EQ(::stat((dir / "config/Renumbra").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(MakeParentFolders(file)) << "a second time finds it there";

    // A folder that cannot be made: a file stands in its place.
    dir.write("blocked");
    EXPECT_FALSE(MakeParentFolders(dir / "blocked/Renumbra/Renumbra.ini"));
}

} // namespace
