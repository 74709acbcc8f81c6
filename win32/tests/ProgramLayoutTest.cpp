// Where the Windows program keeps its settings: beside the executable for a
// portable copy, in %APPDATA%\Renumbra for one the installer put in place.

#include "tests/support/TempDir.h"
#include "win32/ProgramLayout.h"

#include <gtest/gtest.h>

using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// The copies are told apart by the files on disk, so each case builds its own program folder under
// a fresh temporary root.
TEST(WindowsProgramLayout, FollowsFromTheProgramsFolder)
{
    struct Case {
        const char* name;
        // Uninstall.exe marks an installed copy; a Renumbra.ini next to it makes the copy portable
        // again.
        std::vector<const char*> besideExecutable;
        bool appDataKnown;
        bool installed;
    };
    const Case cases[] = {
        { "a portable copy", { "Renumbra.exe", "wic.spi" }, true, false },
        { "an installed copy", { "Renumbra.exe", "wic.spi", "Uninstall.exe" }, true, true },
        { "an installed copy made portable", { "Renumbra.exe", "Uninstall.exe", "Renumbra.ini" }, true, false },
        { "an installed copy without %APPDATA%", { "Renumbra.exe", "Uninstall.exe" }, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const std::string program = root / "Programs\\Renumbra\\";
        // CreateDirectoryW makes one level at a time, so Programs has to exist before Renumbra
        // inside it.
        ASSERT_TRUE(CreateDirectoryW(platform::win32::Wide(root / "Programs").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(platform::win32::Wide(program).c_str(), nullptr));
        for (const char* file : c.besideExecutable)
            writeFile(program + file, "x");
        // The test does not create this folder; the layout is expected to name a settings path in
        // it all the same.
        const std::string appData = root / "Roaming";
        // An unknown %APPDATA% goes in as an empty string, which makes the fourth case portable
        // despite its Uninstall.exe.
        const ProgramLayout layout
            = win32face::LayoutOf(program, { c.appDataKnown ? appData : std::string(), root.path() });
        EXPECT_EQ(layout.installed, c.installed);
        EXPECT_EQ(layout.pluginFolder, program);
        if (c.installed) {
            EXPECT_EQ(layout.settingsFile, appData + "\\Renumbra\\Renumbra.ini");
            EXPECT_EQ(layout.chooserFolder, root.path() + "\\");
        } else {
            // Exactly the portable layout.
            EXPECT_EQ(layout.settingsFile, program + "Renumbra.ini");
            EXPECT_EQ(layout.chooserFolder, program);
        }
    }
}

TEST(WindowsProgramLayout, OnlyAbsoluteUserFoldersCount)
{
    TempDir root;
    const std::string program = root.path() + "\\";
    // With this file and no Renumbra.ini the copy counts as installed, so a portable result below
    // can come only from the folders passed in.
    writeFile(program + "Uninstall.exe", "x");
    struct Case {
        std::string appData;
        std::string settingsFile;
    };
    // A trailing backslash must not be doubled in the result. "C:Roaming" names a drive but no
    // root, so Windows resolves it against that drive's current folder.
    const Case cases[] = {
        { "C:\\Users\\u\\AppData\\Roaming", "C:\\Users\\u\\AppData\\Roaming\\Renumbra\\Renumbra.ini" },
        { "C:\\Users\\u\\AppData\\Roaming\\", "C:\\Users\\u\\AppData\\Roaming\\Renumbra\\Renumbra.ini" },
        { "\\\\server\\home\\Roaming", "\\\\server\\home\\Roaming\\Renumbra\\Renumbra.ini" },
        // A relative folder would move the settings with the working folder.
        { "Roaming", program + "Renumbra.ini" },
        { "C:Roaming", program + "Renumbra.ini" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appData);
        EXPECT_EQ(win32face::LayoutOf(program, { c.appData, "relative" }).settingsFile, c.settingsFile);
        // The chooser folder falls back by itself: even where the settings go to an absolute
        // appData, "relative" gives the program's folder.
        EXPECT_EQ(win32face::LayoutOf(program, { c.appData, "relative" }).chooserFolder, program);
    }
}

} // namespace
