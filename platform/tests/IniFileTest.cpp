/*
 * Checks how platform::IniFile finds sections and keys and reads their values, and what a write
 * does to the rest of the text and to the file on disk. ini puts a text into the fixture's
 * temporary folder and gives the path on which an IniFile is made. Results are checked through the
 * read methods as well as by the raw bytes, modes and folder contents. The last test replays
 * stored inputs through initest::CheckWrite.
 */
#include "platform/IniFile.h"
#include "tests/support/IniWriteCheck.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using testsupport::readFile;

class IniFileTest : public testsupport::TempDirTest {
protected:
    std::string ini(const std::string& content) { return dir.write("Renumbra.ini", content); }

    std::vector<std::string> folderNames(const std::string& folder) const { return testsupport::NamesIn(folder); }

#ifndef _WIN32
    static mode_t modeOf(const std::string& path)
    {
        struct stat st;
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }
#endif
};

TEST_F(IniFileTest, ReadsKeysWithoutRegardToCaseAndTrimsValues)
{
    // Repeated sections act as one, whatever their spelling, and the first of equal keys wins: dup
    // gives first, not second or third. Blanks inside the brackets and CRLF line ends are not part
    // of a name or value.
    const platform::IniFile file(ini("Top=before any section\n"
                                     "[Locate]\n"
                                     "  MainX =  150 \t\n"
                                     ";MAINY=1\n"
                                     "odd line without equals\n"
                                     "EMPTY=\n"
                                     "dup=first\n"
                                     "Dup=second\n"
                                     "Path=a=b,c\n"
                                     "[ Other ]\r\n"
                                     "key=crlf value\r\n"
                                     "[LOCATE]\n"
                                     "late=in a repeated section\n"
                                     "dup=third\n"));
    // The text <default> shows that a key was not found, which an empty value must not be mistaken
    // for. Top can't be reached even by an empty section name, and only the first equals sign
    // splits a line, so Path gives a=b,c.
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        { "LOCATE", "MAINX", "150" },
        { "locate", "mainx", "150" },
        { "LOCATE", "MAINY", "<default>" }, // a comment line is no key
        { "LOCATE", "EMPTY", "" }, // present but empty: not the default
        { "LOCATE", "DUP", "first" },
        { "LOCATE", "LATE", "in a repeated section" },
        { "LOCATE", "PATH", "a=b,c" },
        { "OTHER", "KEY", "crlf value" },
        { "", "Top", "<default>" },
        { "LOCATE", "Top", "<default>" },
        { "MISSING", "MAINX", "<default>" },
        { "OTHER", "MAINX", "<default>" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(file.readString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
}

TEST_F(IniFileTest, ReadsAtMostTheFirst1023BytesOfAValue)
{
    // K is 1026 bytes long and loses bcd; J has exactly 1023 and stays whole, which pins the limit
    // from both sides.
    const std::string longValue = std::string(1023, 'a') + "bcd";
    const platform::IniFile file(ini("[S]\nK=" + longValue + "\nJ=" + std::string(1023, 'x') + "\n"));
    EXPECT_EQ(file.readString("S", "K", ""), std::string(1023, 'a'));
    EXPECT_EQ(file.readString("S", "J", ""), std::string(1023, 'x'));
}

TEST_F(IniFileTest, ReadsWholeIntegersAndOtherwiseTheDefault)
{
    // The whole value has to be a decimal number within 32 bits: 3x and 0x10 give the default
    // rather than 3 or 0, and 2147483648, one above INT32_MAX, gives it rather than a clamped or
    // wrapped number.
    const platform::IniFile file(ini("[N]\nplain=42\nblanks=  -7  \nplus=+5\nword=abc\nempty=\n"
                                     "tail=3x\nhuge=2147483648\nsmallest=-2147483648\nhex=0x10\n"));
    const struct {
        const char* key;
        int32_t expected;
    } cases[] = {
        { "plain", 42 },
        { "blanks", -7 },
        { "plus", 5 },
        { "word", 99 },
        { "empty", 99 },
        { "tail", 99 },
        { "huge", 99 },
        { "smallest", INT32_MIN },
        { "hex", 99 },
        { "missing", 99 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(file.readInteger("N", c.key, 99), c.expected) << c.key;
}

TEST_F(IniFileTest, AMissingFileReadsAsEmptyAndIsNotCreated)
{
    const platform::IniFile file(dir / "Renumbra.ini");
    EXPECT_EQ(file.readString("S", "K", "default"), "default");
    EXPECT_EQ(file.readInteger("S", "K", 7), 7);
    EXPECT_FALSE(testsupport::exists(file.path()));
}

// On Windows the file's texts are code page 932 (win32/tests/IniFileTest.cpp):
// the tests below write UTF-8 or other bytes as they are, and ask for POSIX
// modes, links and permission bits.
#ifndef _WIN32
TEST_F(IniFileTest, WritesChangeOnlyTheKeysLineOrAddOne)
{
    // Holds what a careless rewrite would lose: comments, blank lines, CRLF, a line that is no
    // key, blanks round a value, an unknown section and a last line without a line end.
    const std::string kept = "; written by hand\r\n"
                             "\r\n"
                             "[SPI PASS]\r\n"
                             "PASS=/opt/spi/\r\n"
                             "[LOCATE]\r\n"
                             "  mainx = 5   \r\n"
                             "???\r\n"
                             "MAINY=\r\n"
                             "; trailing comment\r\n"
                             "\r\n"
                             "[unknown]\r\n"
                             "x=1";
    // IMGX goes after MAINY= and before the comment that trails the section. A key added after x=1
    // first needs the missing line end, and added lines use the file's own CRLF.
    const struct {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    } cases[] = {
        { "existing key keeps its spelling and blanks", "LOCATE", "MAINX", "200",
            "; written by hand\r\n\r\n[SPI PASS]\r\nPASS=/opt/spi/\r\n[LOCATE]\r\n  mainx = 200   \r\n"
            "???\r\nMAINY=\r\n; trailing comment\r\n\r\n[unknown]\r\nx=1" },
        { "empty value filled after the equals sign", "locate", "mainy", "7",
            "; written by hand\r\n\r\n[SPI PASS]\r\nPASS=/opt/spi/\r\n[LOCATE]\r\n  mainx = 5   \r\n"
            "???\r\nMAINY=7\r\n; trailing comment\r\n\r\n[unknown]\r\nx=1" },
        { "new key after the last key line of its section", "LOCATE", "IMGX", "100",
            "; written by hand\r\n\r\n[SPI PASS]\r\nPASS=/opt/spi/\r\n[LOCATE]\r\n  mainx = 5   \r\n"
            "???\r\nMAINY=\r\nIMGX=100\r\n; trailing comment\r\n\r\n[unknown]\r\nx=1" },
        { "new key in the last section, which has no final line end", "UNKNOWN", "y", "2",
            kept + "\r\ny=2\r\n" },
        { "new section at the end", "DIR", "1", "/photos/,ねこ", kept + "\r\n[DIR]\r\n1=/photos/,ねこ\r\n" },
    };
    for (const auto& c : cases) {
        platform::IniFile file(ini(kept));
        ASSERT_TRUE(file.writeString(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(readFile(file.path()), c.expected) << c.name;
    }
}

TEST_F(IniFileTest, FirstWritesBuildAFileInOrder)
{
    // The umask belongs to the whole process, so it is put back at the end. The expected modes are
    // 0666 without the masked bits: 0644 under 022, 0600 under 077.
    const mode_t oldMask = ::umask(022);
    platform::IniFile file(dir / "Renumbra.ini");
    EXPECT_TRUE(file.writeString("IMG VIEW", "IMGFLG", "1"));
    // Each write is on disk before the next one.
    EXPECT_EQ(readFile(file.path()), "[IMG VIEW]\nIMGFLG=1\n");
    EXPECT_TRUE(file.writeString("SCALE", "SCALE", "3"));
    // The same key in another spelling: its line is changed in place and keeps the old spelling.
    EXPECT_TRUE(file.writeString("img view", "imgflg", "0"));
    EXPECT_TRUE(file.writeString("SCALE", "empty", ""));
    EXPECT_EQ(readFile(file.path()), "[IMG VIEW]\nIMGFLG=0\n[SCALE]\nSCALE=3\nempty=\n");
    EXPECT_EQ(modeOf(file.path()), 0644u);
    ::umask(077);
    platform::IniFile second(dir / "second.ini");
    EXPECT_TRUE(second.writeString("S", "K", "v"));
    EXPECT_EQ(modeOf(second.path()), 0600u);
    ::umask(oldMask);
}

TEST_F(IniFileTest, ValuesRoundTripByteForByte)
{
    platform::IniFile file(dir / "Renumbra.ini");
    // Bytes that a text-aware writer could spoil: 0x5C trail bytes and backslashes, bytes that are
    // no valid UTF-8, and signs that have a meaning elsewhere in an INI file.
    const std::string values[] = {
        "\x83\x5c\x83\x74\x83\x67,\x95\x5c", // Shift-JIS ソフト,表: trail bytes 0x5C
        "D:\\写真\\猫\\,ねこ",
        "\xff\xfe\x80",
        "a;b#c[d]=e",
    };
    for (const std::string& value : values) {
        ASSERT_TRUE(file.writeString("DIR", "1", value));
        EXPECT_EQ(file.readString("DIR", "1", ""), value);
        EXPECT_NE(readFile(file.path()).find("1=" + value + "\n"), std::string::npos);
    }
    // A line end kept inside a value would start a new line in the file. The inner one reads back
    // as a blank and the last is gone; key 1 still holds the final value of the loop.
    ASSERT_TRUE(file.writeString("DIR", "2", "two\nlines\r"));
    EXPECT_EQ(file.readString("DIR", "2", ""), "two lines");
    EXPECT_EQ(file.readString("DIR", "1", ""), values[3]);
}

TEST_F(IniFileTest, AWriteKeepsPermissionsAndLeavesNoTemporaryFile)
{
    platform::IniFile file(ini("[S]\nK=old\n"));
    // A new file under the common umask 022 would get 0644, so 0640 shows that the mode is carried
    // over from the old file.
    ASSERT_EQ(::chmod(file.path().c_str(), 0640), 0);
    struct stat before;
    ::stat(file.path().c_str(), &before);
    ASSERT_TRUE(file.writeString("S", "K", "new"));
    struct stat after;
    ::stat(file.path().c_str(), &after);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_NE(after.st_ino, before.st_ino) << "a whole new file is renamed over the old one";
    EXPECT_EQ(folderNames(dir.path()), std::vector<std::string> { "Renumbra.ini" });
}

TEST_F(IniFileTest, ALinkIsFollowedToTheFileItNames)
{
    const std::string target = dir.write("real.ini", "[S]\nK=old\n");
    // The link is relative, so its target counts from the link's folder. Renaming a new file over
    // the link itself would leave real.ini old, which lstat and the target's content rule out.
    ASSERT_EQ(::symlink("real.ini", (dir / "Renumbra.ini").c_str()), 0);
    platform::IniFile file(dir / "Renumbra.ini");
    ASSERT_TRUE(file.writeString("S", "K", "new"));
    struct stat st;
    ASSERT_EQ(::lstat(file.path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(target), "[S]\nK=new\n");
}

// Root ignores permission bits, so the refusal rests on the bits alone and
// holds for every user.
TEST_F(IniFileTest, AReadOnlyFileOrFolderIsRefusedAndLeftAsItWas)
{
    const std::string content = "[S]\nK=old\n";
    // With the folder at 0555 the file itself is writable, yet the write is refused, as it has to
    // put a new file into the folder.
    const struct {
        const char* name;
        mode_t fileMode;
        mode_t folderMode;
    } cases[] = {
        { "read-only file", 0444, 0755 },
        { "file without any permission", 0000, 0755 },
        { "read-only folder", 0644, 0555 },
    };
    for (const auto& c : cases) {
        testsupport::TempDir folder;
        const std::string path = folder.write("Renumbra.ini", content);
        ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.path().c_str(), c.folderMode), 0);
        platform::IniFile file(path);
        EXPECT_FALSE(file.writeString("S", "K", "new")) << c.name;
        EXPECT_FALSE(file.writeString("T", "K", "new")) << c.name;
        ::chmod(folder.path().c_str(), 0755);
        ::chmod(path.c_str(), 0644);
        // The modes are opened up again first: an ordinary user couldn't read a file of mode 0000,
        // nor empty a folder of mode 0555.
        EXPECT_EQ(readFile(path), content) << c.name;
        EXPECT_EQ(folderNames(folder.path()), std::vector<std::string> { "Renumbra.ini" }) << c.name;
    }
    // A read-only folder also refuses to hold a first file.
    testsupport::TempDir empty;
    ASSERT_EQ(::chmod(empty.path().c_str(), 0555), 0);
    platform::IniFile missing(empty / "Renumbra.ini");
    EXPECT_FALSE(missing.writeString("S", "K", "v"));
    EXPECT_FALSE(testsupport::exists(missing.path()));
}

TEST_F(IniFileTest, AFolderInPlaceOfTheFileIsRefused)
{
    ASSERT_EQ(::mkdir((dir / "Renumbra.ini").c_str(), 0755), 0);
    platform::IniFile file(dir / "Renumbra.ini");
    EXPECT_FALSE(file.writeString("S", "K", "v"));
    // Reading takes a folder like a missing file.
    EXPECT_EQ(file.readString("S", "K", "default"), "default");
}

// Inputs the fuzz target found against broken versions of the writer, in
// its input form (a first byte that chooses the key, then the file), each
// replayed with every checked key and value.
TEST_F(IniFileTest, ReplaysTheKeptFuzzInputs)
{
    const std::string folder = RENUMBRA_INI_REGRESSIONS;
    const std::vector<std::string> names = folderNames(folder);
    // An empty folder has to fail, or the test would pass without replaying anything.
    ASSERT_FALSE(names.empty()) << folder;
    for (const std::string& name : names) {
        // The first byte is dropped, as the inner loop tries every choice itself. A kept file
        // needs at least that byte: substr(1) throws on an empty text.
        const std::string content = readFile(folder + "/" + name).substr(1);
        // One number stands for a pair of key and value, so the count is the product; 3 keys and 4
        // values, say, would give choices 0 to 11.
        const unsigned choices = std::size(initest::CheckedKeys) * std::size(initest::CheckedValues);
        for (unsigned choice = 0; choice < choices; ++choice)
            EXPECT_EQ(initest::CheckWrite(dir / "check.ini", content, choice), "")
                << name << " choice " << choice;
    }
}

#endif

} // namespace
