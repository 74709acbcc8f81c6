// An on/off option against the settings file on disk: what reads as on,
// and that a save of "off" leaves the file of someone who never turned it
// on as it was.
#include "shell/OnOffSetting.h"

#include "platform/IniFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using testsupport::readFile;

// Runs LoadOnOff and SaveOnOff on a real settings file, with SameNumberSetting as the option. Each
// case puts the file into a known state, calls the function and then looks at the value read back,
// and after a save also at the file's bytes. Both tests work on the one path that iniPath() gives,
// so every case has to set up that file anew.
class OnOffSettingTest : public testsupport::TempDirTest {
protected:
    std::string iniPath() const { return dir / "Renumbra.ini"; }
};

TEST_F(OnOffSettingTest, OnlyAnIntegerOtherThanZeroUnderItsKeyReadsAsOn)
{
    const struct {
        const char* name;
        const char* file; // nullptr: no file
        bool on;
    } cases[] = {
        { "no file", nullptr, false },
        { "no section", "[SCALE]\r\nSCALE=3\r\n", false },
        { "no key", "[SAME NUMBER]\r\nOTHER=1\r\n", false },
        { "on", "[SAME NUMBER]\r\nSHARE=1\r\n", true },
        { "any other integer", "[SAME NUMBER]\r\nSHARE=-2\r\n", true },
        { "off", "[SAME NUMBER]\r\nSHARE=0\r\n", false },
        { "no integer", "[SAME NUMBER]\r\nSHARE=yes\r\n", false },
        { "another option's key", "[PLAN VIEW]\r\nSHARE=1\r\n", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before wrote, so that the nullptr case finds no file; removing a
        // file that is not there is no error.
        std::filesystem::remove(iniPath());
        if (c.file)
            testsupport::writeFile(iniPath(), c.file);
        EXPECT_EQ(shell::LoadOnOff(platform::IniFile(iniPath()), shell::SameNumberSetting), c.on);
    }
}

TEST_F(OnOffSettingTest, OffIsWrittenOnlyWhereTheFileHoldsTheOption)
{
    const std::string untouched = "[SCALE]\r\nSCALE=3\r\n";
    const struct {
        const char* name;
        std::string before;
        bool on;
        bool changed;
    } cases[] = {
        { "off, never set", untouched, false, false },
        { "on, never set", untouched, true, true },
        { "off, set before", "[SAME NUMBER]\r\nSHARE=1\r\n", false, true },
        { "on, set before", "[SAME NUMBER]\r\nSHARE=1\r\n", true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(iniPath(), c.before);
        {
            // The block ends this object before the checks, which then read from disk what
            // commit() wrote.
            platform::IniFile file(iniPath());
            shell::SaveOnOff(file, shell::SameNumberSetting, c.on);
            ASSERT_TRUE(file.commit());
        }
        // Compares the whole text: saving "on" over SHARE=1 must leave every byte as it was.
        EXPECT_EQ(readFile(iniPath()) != c.before, c.changed) << readFile(iniPath());
        EXPECT_EQ(shell::LoadOnOff(platform::IniFile(iniPath()), shell::SameNumberSetting), c.on);
    }
}

} // namespace
