/*
 * Checks how the settings file is read into the program's windows and written back from them,
 * without creating a window. LoadSettings and SaveSettings work here on a fake that holds each
 * setting as a plain value. A typical test writes a file, fills a new fake through load(), changes
 * some values, saves through saveMessage() and compares the file's text or a second load. A fake
 * should be loaded before it is saved, because asking it for a place that was never set throws.
 */
#include "app/Settings.h"

#include "core/Errors.h"
#include "tests/support/TempDir.h"

#include <array>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace {

using shell::SettingsTargets;
using shell::WindowPlace;
using testsupport::readFile;

// The windows and controls as plain values. The main window's frame adds 8
// pixels to its client width, as a standard frame does.
class FakeTargets : public SettingsTargets {
public:
    // `set` tells a row that was handed to setDestination from one the load passed over; with
    // empty texts alone the two would look the same.
    struct Destination {
        std::string directory, description;
        bool set = false;
    };

    // The marker differs from "", which is a valid loaded value, so a setter that was never called
    // shows up in a comparison.
    std::string pluginFolder = "<unset>";
    bool preview = true; // the preview window is shown when it is created
    std::string digitCount = "<unset>";
    std::map<WindowPlace, int> places;
    // Ten entries let rows 1 to 9 be used as indexes directly; entry 0 stays unused.
    std::array<Destination, 10> destinations;
    std::string chooserFolder = "<unset>";
    std::string firstRow;

    void setPluginFolder(const std::string& folder) override { pluginFolder = folder; }
    void setPreviewShown(bool shown) override { preview = shown; }
    bool previewShown() const override { return preview; }
    void setDigitCountText(const std::string& text) override { digitCount = text; }
    std::string digitCountText() const override { return digitCount; }
    void setPlace(WindowPlace place, int value) override { places[place] = value; }
    int place(WindowPlace place) const override { return places.at(place); }
    int mainOuterWidth() const override { return places.at(WindowPlace::MainClientWidth) + 8; }
    void setDestination(int row, const std::string& directory, const std::string& description) override
    {
        destinations.at(row) = { directory, description, true };
    }
    std::string destinationDirectory(int row) const override { return destinations.at(row).directory; }
    std::string destinationDescription(int row) const override { return destinations.at(row).description; }
    void setChooserFolder(const std::string& folder) override { chooserFolder = folder; }
    std::string firstRowPath() const override { return firstRow; }
};

class SettingsTest : public testsupport::TempDirTest {
protected:
    std::string iniPath() const { return dir / "Renumbra.ini"; }
    std::string executableFolder() const { return dir.path() + "/"; }

    FakeTargets load()
    {
        FakeTargets targets;
        // Needed before loading, since mainOuterWidth() throws without it. It also exposes a wrong
        // order: an outer width asked for before MAINW is applied would be 390 + 8 = 398, not the
        // 418 that the default width of 410 gives.
        targets.places[WindowPlace::MainClientWidth] = 390; // the window's designed width
        // The same folder is passed twice, so these tests cannot tell the two defaults apart; the
        // last test passes different ones and shows that the second argument is the plug-in
        // default.
        LoadSettings(iniPath(), executableFolder(), executableFolder(), targets);
        return targets;
    }

    std::string saveMessage(const FakeTargets& targets)
    {
        // Turns the user's error message into a value to compare. Any other exception passes
        // through and fails the test.
        try {
            SaveSettings(iniPath(), targets);
        } catch (const core::UserError& error) {
            return error.what();
        }
        return std::string();
    }
};

TEST_F(SettingsTest, AFirstStartTakesEveryDefaultAndCreatesNothing)
{
    const FakeTargets targets = load();
    EXPECT_EQ(targets.pluginFolder, executableFolder());
    EXPECT_FALSE(targets.preview);
    EXPECT_EQ(targets.digitCount, "3");
    // Comparing the whole map also catches a place that was left out or set in excess.
    const std::map<WindowPlace, int> expected {
        { WindowPlace::MainLeft, 200 },
        { WindowPlace::MainTop, 200 },
        { WindowPlace::MainClientHeight, 295 },
        { WindowPlace::MainClientWidth, 410 },
        { WindowPlace::PreviewLeft, 100 },
        { WindowPlace::PreviewTop, 100 },
        { WindowPlace::PreviewWidth, 418 },
        { WindowPlace::DarkSideLeft, 300 },
        { WindowPlace::DarkSideTop, 300 },
        { WindowPlace::DarkSideWidth, 418 },
    };
    EXPECT_EQ(targets.places, expected);
    for (int row = 1; row <= 9; ++row)
        EXPECT_FALSE(targets.destinations[row].set) << row;
    EXPECT_EQ(targets.chooserFolder, executableFolder());
    EXPECT_FALSE(testsupport::exists(iniPath()));
}

TEST_F(SettingsTest, AFirstRunWritesTheWholeFile)
{
    FakeTargets targets = load();
    targets.preview = true;
    targets.destinations[1] = { "/photos/cats/", "ねこ" };
    targets.destinations[2] = { "/photos/dogs/", "" };
    targets.firstRow = "/camera/IMG_0001.JPG";
    EXPECT_EQ(saveMessage(targets), "");
    // The exact text fixes the order of sections and keys. A destination with an empty description
    // keeps its comma ("2=/photos/dogs/,"), a row without one is written as a bare key, and DIR is
    // the first row's path cut after its last slash. There is no [SPI PASS] section.
    EXPECT_EQ(readFile(iniPath()),
        "[IMG VIEW]\nIMGFLG=1\n"
        "[SCALE]\nSCALE=3\n"
        "[LOCATE]\nMAINX=200\nMAINY=200\nMAINH=295\nMAINW=410\n"
        "IMGX=100\nIMGY=100\nIMGW=418\nDIRX=300\nDIRY=300\nDIRW=418\n"
        "[DIR]\n1=/photos/cats/,ねこ\n2=/photos/dogs/,\n3=\n4=\n5=\n6=\n7=\n8=\n9=\n"
        "[LAST DIR]\nDIR=/camera/\n");
}

// A flag other than 0 means shown, so 2 and -1 both load as true and are saved as 1; an empty one
// means hidden. A digit count that is no number, or is empty, falls back to 3, while " -4 " loses
// its blanks and is taken without a range check. Section and key names match in either case.
TEST_F(SettingsTest, ReadsFlagsAndIntegersAsTheFileHoldsThem)
{
    const struct {
        const char* file;
        bool preview;
        const char* digitCount;
        const char* savedFlag;
    } cases[] = {
        { "[IMG VIEW]\nIMGFLG=2\n[SCALE]\nSCALE=9\n", true, "9", "IMGFLG=1" },
        { "[IMG VIEW]\nIMGFLG=-1\n[SCALE]\nSCALE=abc\n", true, "3", "IMGFLG=1" },
        { "[img view]\nimgflg=0\n[scale]\nscale= -4 \n", false, "-4", "imgflg=0" }, // spelling kept
        { "[IMG VIEW]\nIMGFLG=\n[SCALE]\nSCALE=\n", false, "3", "IMGFLG=0" },
    };
    for (const auto& c : cases) {
        dir.write("Renumbra.ini", c.file);
        const FakeTargets targets = load();
        EXPECT_EQ(targets.preview, c.preview) << c.file;
        EXPECT_EQ(targets.digitCount, c.digitCount) << c.file;
        EXPECT_EQ(saveMessage(targets), "");
        EXPECT_NE(readFile(iniPath()).find(std::string(c.savedFlag) + "\n"), std::string::npos) << c.file;
    }
}

TEST_F(SettingsTest, PlacesAreTakenAsTheyStandAndWidthsDefaultToTheMainWindow)
{
    dir.write("Renumbra.ini", "[LOCATE]\nMAINX=-50\nMAINW=600\nIMGY=x\nDIRW=77\n");
    const FakeTargets targets = load();
    EXPECT_EQ(targets.places.at(WindowPlace::MainLeft), -50);
    EXPECT_EQ(targets.places.at(WindowPlace::MainClientWidth), 600);
    EXPECT_EQ(targets.places.at(WindowPlace::PreviewTop), 100);
    // IMGW is absent, so the preview takes 600 + 8; DIRW is present and keeps its 77.
    EXPECT_EQ(targets.places.at(WindowPlace::PreviewWidth), 608) << "the outer width after MAINW";
    EXPECT_EQ(targets.places.at(WindowPlace::DarkSideWidth), 77);
}

// In row 4 the directory holds a comma, so "/a,b/,old" loads as "/a" and "b/,old"; joining them
// with a comma on saving gives the same line again. Row 2 has no comma, counts as not set and is
// saved empty. Row 7 is not UTF-8 and has to come back byte for byte.
TEST_F(SettingsTest, DestinationsSplitAtTheFirstComma)
{
    dir.write("Renumbra.ini",
        "[DIR]\n"
        "1=/a/,x,y\n"
        "2=/a/\n"
        "3=,memo\n"
        "4=/a,b/,old\n"
        "5=/a/,\n"
        "6=/写真/猫/,ねこ\n"
        "7=\x95\x5c\\,\x83\x5c\x83\x74\x83\x67\n"
        "8=\n");
    const struct {
        int row;
        bool set;
        const char* directory;
        const char* description;
        const char* saved;
    } cases[] = {
        { 1, true, "/a/", "x,y", "1=/a/,x,y" },
        { 2, false, "", "", "2=" },
        { 3, true, "", "memo", "3=" }, // an empty directory drops the description
        { 4, true, "/a", "b/,old", "4=/a,b/,old" },
        { 5, true, "/a/", "", "5=/a/," },
        { 6, true, "/写真/猫/", "ねこ", "6=/写真/猫/,ねこ" },
        { 7, true, "\x95\x5c\\", "\x83\x5c\x83\x74\x83\x67", "7=\x95\x5c\\,\x83\x5c\x83\x74\x83\x67" },
        { 8, false, "", "", "8=" },
        { 9, false, "", "", "9=" },
    };
    const FakeTargets targets = load();
    EXPECT_EQ(saveMessage(targets), "");
    const std::string saved = readFile(iniPath());
    for (const auto& c : cases) {
        EXPECT_EQ(targets.destinations[c.row].set, c.set) << c.row;
        EXPECT_EQ(targets.destinations[c.row].directory, c.directory) << c.row;
        EXPECT_EQ(targets.destinations[c.row].description, c.description) << c.row;
        // The line breaks on both sides make this match a whole line, so "2=" cannot be found
        // inside a longer entry.
        EXPECT_NE(saved.find(std::string("\n") + c.saved + "\n"), std::string::npos) << c.saved;
    }
}

TEST_F(SettingsTest, TheLastFolderIsThatOfTheFirstRow)
{
    FakeTargets targets = load();
    // The byte 0x5c is a backslash in ASCII; the folder must still end at the last "/", not there.
    targets.firstRow = "/photos/\x95\x5c/IMG.JPG";
    EXPECT_EQ(saveMessage(targets), "");
    EXPECT_EQ(load().chooserFolder, "/photos/\x95\x5c/");

    targets.firstRow = ""; // an empty table
    EXPECT_EQ(saveMessage(targets), "");
    // The key is written with an empty value rather than left out, so the next load gives ""
    // instead of the default folder.
    EXPECT_NE(readFile(iniPath()).find("[LAST DIR]\nDIR=\n"), std::string::npos);
    EXPECT_EQ(load().chooserFolder, "") << "no initial folder";
}

TEST_F(SettingsTest, HandWrittenSectionsAndKeysSurviveASave)
{
    const std::string handWritten = "; my settings\r\n[SPI PASS]\r\nPASS=/opt/susie/\r\n"
                                    "[LOCATE]\r\nMAINX=1\r\nCOLOR=blue\r\n[MINE]\r\nx=1\r\n";
    dir.write("Renumbra.ini", handWritten);
    FakeTargets targets = load();
    EXPECT_EQ(targets.pluginFolder, "/opt/susie/");
    EXPECT_EQ(saveMessage(targets), "");
    const std::string saved = readFile(iniPath());
    for (const char* kept : { "; my settings\r\n[SPI PASS]\r\nPASS=/opt/susie/\r\n[LOCATE]\r\nMAINX=1\r\n",
             "COLOR=blue\r\n", "[MINE]\r\nx=1\r\n" })
        EXPECT_NE(saved.find(kept), std::string::npos) << kept;
    // The first "[SPI PASS]" begins at offset 15, after the 13 characters of the comment and its
    // line break. A search from 20 starts inside it and can find only a second one.
    EXPECT_EQ(saved.find("[SPI PASS]", 20), std::string::npos) << "the plug-in folder is never written";

    dir.write("Renumbra.ini", "[SPI PASS]\nPASS=\n");
    EXPECT_EQ(load().pluginFolder, "") << "a present empty text is not the default";
}

// A save needs a writable folder as well as a writable file: the second case fails although the
// file itself is 0644.
TEST_F(SettingsTest, AnUnwritableFileStopsTheSaveAndStaysAsItWas)
{
    const std::string content = "[IMG VIEW]\nIMGFLG=0\n[SCALE]\nSCALE=4\n";
    const struct {
        const char* name;
        mode_t fileMode;
        mode_t folderMode;
    } cases[] = {
        { "read-only file", 0444, 0755 },
        { "read-only folder", 0644, 0555 },
    };
    for (const auto& c : cases) {
        dir.write("Renumbra.ini", content);
        FakeTargets targets = load();
        targets.preview = true;
        targets.digitCount = "abc"; // the write error comes first
        ASSERT_EQ(::chmod(iniPath().c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
        EXPECT_EQ(saveMessage(targets), iniPath() + " に書き込めません") << c.name;
        ::chmod(dir.path().c_str(), 0755);
        ::chmod(iniPath().c_str(), 0644);
        // Read after the modes are restored. The changed preview flag must not have reached the
        // file either.
        EXPECT_EQ(readFile(iniPath()), content) << c.name;
    }
}

// The error is reported, yet the other values changed here are in the file afterwards, and SCALE
// keeps its old 4.
TEST_F(SettingsTest, ADigitCountThatIsNoIntegerKeepsItsKeyAndLosesNothingElse)
{
    dir.write("Renumbra.ini", "[SCALE]\nSCALE=4\n");
    FakeTargets targets = load();
    targets.preview = true;
    targets.digitCount = "4a";
    targets.places[WindowPlace::DarkSideWidth] = 500;
    targets.destinations[9] = { "/sorted/", "best" };
    targets.firstRow = "/camera/a.jpg";
    EXPECT_EQ(saveMessage(targets), "'4a' は整数ではありません");

    const FakeTargets reloaded = load();
    EXPECT_EQ(reloaded.digitCount, "4");
    EXPECT_TRUE(reloaded.preview);
    EXPECT_EQ(reloaded.places.at(WindowPlace::DarkSideWidth), 500);
    EXPECT_EQ(reloaded.destinations[9].description, "best");
    EXPECT_EQ(reloaded.chooserFolder, "/camera/");

    // A leading blank and a plus sign are accepted, and the number reads back as plain 5.
    targets.digitCount = " +5";
    EXPECT_EQ(saveMessage(targets), "");
    EXPECT_EQ(load().digitCount, "5");
}

// An installed program's first close: its settings folder does not exist yet.
TEST_F(SettingsTest, TheFirstSaveMakesAMissingFolderAndReadsBack)
{
    FakeTargets targets = load();
    targets.digitCount = "4";
    targets.firstRow = "/camera/a.jpg";
    const std::string file = dir / "config/Renumbra/Renumbra.ini";
    SaveSettings(file, targets);
    FakeTargets reloaded;
    // Set by hand because load() reads another file; the outer width depends on it.
    reloaded.places[WindowPlace::MainClientWidth] = 390;
    LoadSettings(file, "/plugins/", "/home/", reloaded);
    EXPECT_EQ(reloaded.digitCount, "4");
    EXPECT_EQ(reloaded.chooserFolder, "/camera/");
    EXPECT_EQ(reloaded.pluginFolder, "/plugins/") << "the default given, never written";
}

} // namespace
