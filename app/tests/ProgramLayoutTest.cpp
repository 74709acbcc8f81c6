/*
 * Checks how the program's folders follow from the executable's folder and three base folders
 * (configuration home, home, state home), using real directory trees. Each table row names files
 * to create below a temporary root; the test makes them, calls LayoutOf and compares the paths it
 * returns, which the tables hold relative to the root because the root changes from run to run.
 * The trees must stand before LayoutOf runs, since its answers depend on what exists.
 * MakeParentFolders and MoveOldJournal, which do change the disk, have tests of their own for
 * their results and refusals.
 */
#include "app/ProgramLayout.h"

#include "app/Settings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testsupport::TempDir;

// The added "/x" gives MakeParentFolders a last name to leave off, so that `path` itself is made
// too; a path already ending in "/" merely gets a double slash, which POSIX reads as one. A failed
// ASSERT returns from this helper alone, and the calling test goes on.
void MakeFolders(const std::string& path)
{
    ASSERT_TRUE(MakeParentFolders(path + "/x")) << path;
}

// Program folders laid out as each case says, below a fresh folder `root`.
struct Case {
    const char* name;
    const char* executableFolder; // below root
    std::vector<const char*> files; // below root; a name ending in "/" is a folder
    // The trailing slash is optional: "<root>/config" and "<root>/config/" are expected to give
    // the same settings path.
    const char* configHome; // "" for unset; "<root>" is replaced
    bool installed;
    const char* pluginFolder; // below root
    const char* settingsFile; // below root
    const char* chooserFolder; // below root
};

// The deciding sign is a folder lib/renumbra/plugins next to the executable's folder: for usr/bin/
// it is usr/lib/renumbra/plugins/. With it, the chooser starts in the home folder and settings go
// to the configuration folder, unless a Renumbra.ini stands beside the executable, which wins.
// Without it, all three paths stay in the executable's folder.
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
        // Tests for the prefix alone. "<root>/config/" loses its first 7 characters and becomes
        // root + "config/", with the slash supplied by root; "" and the relative "config" reach
        // LayoutOf unchanged.
        if (configHome.rfind("<root>/", 0) == 0)
            configHome = root + configHome.substr(7);

        // The last field, the state home, is left empty because this test compares no journal
        // folders.
        const ProgramLayout layout = LayoutOf(root + c.executableFolder, { configHome, root + "home", "" });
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
    // The mask drops the file type bits. A usual umask such as 022 takes nothing from 0700, so the
    // expected mode is exact.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(MakeParentFolders(file)) << "a second time finds it there";

    // A folder that cannot be made: a file stands in its place.
    dir.write("blocked");
    EXPECT_FALSE(MakeParentFolders(dir / "blocked/Renumbra/Renumbra.ini"));
}

// The journal is state: an installed program keeps it in the state folder
// only, whether or not its settings folder exists; a portable one beside its
// settings file, falling back to the state folder.
TEST(ProgramLayout, TheJournalLivesInTheStateFolderWhenInstalled)
{
    // The last case is installed yet gets the portable order, because its settings file stands
    // beside the executable: usr/bin/ first, then the state folder, and no old folder to move
    // from. An unset or relative XDG_STATE_HOME gives .local/state below the home folder.
    const struct {
        const char* name;
        std::vector<const char*> files; // below root, as in Cases
        const char* stateHome; // "<root>/..." or as given
        // In order of preference, and compared in that order.
        std::vector<const char*> journalFolders; // below root
        const char* oldJournalFolder; // below root; "" for none
    } cases[] = {
        { "portable", {}, "<root>/state", { "usr/bin/", "state/Renumbra/" }, "" },
        { "installed, before the first close", { "usr/lib/renumbra/plugins/" }, "<root>/state",
            { "state/Renumbra/" }, "config/Renumbra/" },
        { "installed, settings folder made", { "usr/lib/renumbra/plugins/", "config/Renumbra/Renumbra.ini" },
            "<root>/state", { "state/Renumbra/" }, "config/Renumbra/" },
        { "installed, XDG_STATE_HOME unset", { "usr/lib/renumbra/plugins/" }, "",
            { "home/.local/state/Renumbra/" }, "config/Renumbra/" },
        { "installed, XDG_STATE_HOME relative", { "usr/lib/renumbra/plugins/" }, "state",
            { "home/.local/state/Renumbra/" }, "config/Renumbra/" },
        { "installed, settings beside the program", { "usr/lib/renumbra/plugins/", "usr/bin/Renumbra.ini" },
            "<root>/state", { "usr/bin/", "state/Renumbra/" }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string root = dir.path() + "/";
        MakeFolders(root + "usr/bin");
        MakeFolders(root + "home");
        for (const std::string file : c.files) {
            if (file.back() == '/') {
                MakeFolders(root + file);
            } else {
                ASSERT_TRUE(MakeParentFolders(root + file));
                dir.write(file);
            }
        }
        std::string stateHome = c.stateHome;
        if (stateHome.rfind("<root>/", 0) == 0)
            stateHome = root + stateHome.substr(7);
        const ProgramLayout layout
            = LayoutOf(root + "usr/bin/", { root + "config", root + "home", stateHome });
        std::vector<std::string> expected;
        for (const char* folder : c.journalFolders)
            expected.push_back(root + folder);
        EXPECT_EQ(layout.journalFolders, expected);
        // The first character of "" is the terminating zero, so the expected text stays empty
        // instead of becoming the bare root.
        EXPECT_EQ(layout.oldJournalFolder, *c.oldJournalFolder ? root + c.oldJournalFolder : "");
        EXPECT_FALSE(testsupport::exists(root + "state")) << "working out the layout made the state folder";
    }
}

// A journal an earlier version kept in the configuration folder moves to
// the state folder, its older part with it, unless one is there already.
TEST(ProgramLayout, AnOldJournalMovesToTheStateFolder)
{
    const struct {
        const char* name;
        std::vector<const char*> oldFiles; // in the old folder
        std::vector<const char*> newFiles; // in the new folder already
        // What MoveOldJournal returns: true also when there was nothing to move, false when a
        // journal in the new folder stopped it.
        bool moved;
    } cases[] = {
        { "nothing to move", {}, {}, true },
        { "the journal", { "Renumbra.journal" }, {}, true },
        { "with its older part", { "Renumbra.journal", "Renumbra.journal.1" }, {}, true },
        { "a journal in the state folder already", { "Renumbra.journal" }, { "Renumbra.journal" }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string oldFolder = dir / "config/Renumbra/";
        const std::string newFolder = dir / "state/Renumbra/";
        MakeFolders(oldFolder);
        // The text names both the side and the file, so a journal swapped with its older part, or
        // one written over, shows up below.
        for (const std::string name : c.oldFiles)
            dir.write("config/Renumbra/" + name, "old " + name);
        for (const std::string name : c.newFiles) {
            // Made just for the case that has files there; in the others MoveOldJournal has to
            // make the folder itself, or leave it unmade when there is nothing to move.
            MakeFolders(newFolder);
            dir.write("state/Renumbra/" + name, "new " + name);
        }
        EXPECT_EQ(MoveOldJournal(oldFolder, newFolder), c.moved);
        for (const std::string name : c.oldFiles) {
            EXPECT_EQ(testsupport::exists(oldFolder + name), !c.moved) << name;
            if (c.moved) {
                EXPECT_EQ(testsupport::readFile(newFolder + name), "old " + name) << name;
            }
        }
        if (c.oldFiles.empty()) {
            EXPECT_FALSE(testsupport::exists(newFolder)) << "made a state folder for nothing";
        }
        for (const std::string name : c.newFiles)
            EXPECT_EQ(testsupport::readFile(newFolder + name), "new " + name) << "replaced";
    }
}

} // namespace
