#include "platform/IniFile.h"

#include "platform/win32/WideText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

// The settings file on Windows is code page 932 byte for byte: what the
// program writes, the system's own private-profile calls read, and the other
// way round; the program's texts stay UTF-8.
namespace {

using platform::win32::Wide;
using testsupport::readFile;

// Texts whose code page 932 forms hold 0x5C ("\") as a second byte (表, ソ,
// 能), half-width katakana (single bytes) and a path with its separators.
const char* const Values[] = {
    "C:\\写真\\2024年\\",
    "表ソ能",
    "ﾌｫﾙﾀﾞ",
    "D:\\ｿﾌﾄ\\表示\\",
    "plain ascii",
};

class Win32IniFileTest : public testsupport::TempDirTest {
protected:
    std::string path = dir / "Renumbra.ini";

    // What the ANSI private-profile call reads (in code page 932, the
    // prefix's ANSI code page), as UTF-8.
    std::string systemRead(const char* section, const char* key) const
    {
        char buffer[2048] = {};
        ::GetPrivateProfileStringA(platform::win32::Cp932FromUtf8(section).c_str(),
            platform::win32::Cp932FromUtf8(key).c_str(), "<none>", buffer, sizeof buffer,
            platform::win32::Cp932FromUtf8(path).c_str());
        return platform::win32::Utf8FromCp932(buffer);
    }
};

TEST_F(Win32IniFileTest, TheAnsiCodePageIs932)
{
    // Every other test here leans on it (scripts/wine-env sets the locale).
    ASSERT_EQ(::GetACP(), 932u);
}

TEST_F(Win32IniFileTest, WritesShiftJisThatTheSystemReads)
{
    platform::IniFile file(path);
    for (size_t i = 0; i < std::size(Values); ++i)
        ASSERT_TRUE(file.writeString("場所", "Key" + std::to_string(i), Values[i]));
    const std::string bytes = readFile(path);
    EXPECT_NE(bytes.find("C:\\\x8e\xca\x90\x5e\\2024\x94\x4e\\"), std::string::npos) << "not code page 932";
    EXPECT_NE(bytes.find("\x95\x5c\x83\x5c\x94\x5c"), std::string::npos);
    for (size_t i = 0; i < std::size(Values); ++i) {
        SCOPED_TRACE(Values[i]);
        const std::string key = "Key" + std::to_string(i);
        EXPECT_EQ(file.readString("場所", key, ""), Values[i]);
        EXPECT_EQ(systemRead("場所", key.c_str()), Values[i]);
    }
}

TEST_F(Win32IniFileTest, ReadsWhatTheSystemWrote)
{
    for (size_t i = 0; i < std::size(Values); ++i) {
        const std::string key = "Key" + std::to_string(i);
        ASSERT_TRUE(::WritePrivateProfileStringA(platform::win32::Cp932FromUtf8("場所").c_str(), key.c_str(),
            platform::win32::Cp932FromUtf8(Values[i]).c_str(), platform::win32::Cp932FromUtf8(path).c_str()));
    }
    const platform::IniFile file(path);
    for (size_t i = 0; i < std::size(Values); ++i)
        EXPECT_EQ(file.readString("場所", "Key" + std::to_string(i), "<none>"), Values[i]) << Values[i];
    // A later write of the program keeps the system's other lines as bytes.
    const std::string before = readFile(path);
    platform::IniFile(path).writeString("Other", "x", "1");
    EXPECT_EQ(readFile(path).substr(0, before.size()), before);
}

TEST_F(Win32IniFileTest, AnExistingShiftJisFileKeepsWorking)
{
    // As an old version of the program left it: CRLF lines, Shift-JIS.
    testsupport::writeFile(path, "[Locate]\r\nMainX=120\r\n[Path]\r\nLast=C:\\\x8e\xca\x90\x5e\\\x95\x5c\\\r\n");
    platform::IniFile file(path);
    EXPECT_EQ(file.readInteger("Locate", "MainX", 0), 120);
    EXPECT_EQ(file.readString("Path", "Last", ""), "C:\\写真\\表\\");
    ASSERT_TRUE(file.writeString("Locate", "MainX", "130"));
    EXPECT_EQ(readFile(path), "[Locate]\r\nMainX=130\r\n[Path]\r\nLast=C:\\\x8e\xca\x90\x5e\\\x95\x5c\\\r\n");
}

TEST_F(Win32IniFileTest, AValueIsCutWithoutSplittingACharacter)
{
    // 1,022 bytes of ASCII and then 表 (two bytes): the cut at 1,023 bytes
    // would fall inside it.
    testsupport::writeFile(path, "[S]\r\nK=" + std::string(1022, 'a') + "\x95\x5c" + "\r\n");
    EXPECT_EQ(platform::IniFile(path).readString("S", "K", ""), std::string(1022, 'a'));
}

TEST_F(Win32IniFileTest, AReadOnlyFileIsRefusedAndLeftAsItWas)
{
    testsupport::writeFile(path, "[S]\r\nK=1\r\n");
    ASSERT_TRUE(::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(platform::IniFile(path).writeString("S", "K", "2"));
    EXPECT_EQ(readFile(path), "[S]\r\nK=1\r\n");
    EXPECT_EQ(testsupport::NamesIn(dir.path()), std::vector<std::string> { "Renumbra.ini" });
}

} // namespace
