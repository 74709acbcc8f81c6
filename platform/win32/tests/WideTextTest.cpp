#include "platform/win32/WideText.h"

#include <gtest/gtest.h>

using namespace platform::win32;

namespace {

struct Cp932Case {
    const char* utf8;
    const char* cp932;
};

// The trail bytes 0x5C ("\") of 表 and ソ are half of a character, never a
// separator; half-width katakana are single bytes.
const Cp932Case Cp932Cases[] = {
    { "C:\\写真\\2024年\\", "C:\\\x8e\xca\x90\x5e\\2024\x94\x4e\\" },
    { "表ソ", "\x95\x5c\x83\x5c" },
    { "ﾌｧｲﾙ", "\xcc\xa7\xb2\xd9" },
    { "abc", "abc" },
    { "", "" },
};

TEST(WideText, Cp932RoundTripsByteForByte)
{
    for (const Cp932Case& c : Cp932Cases) {
        EXPECT_EQ(Cp932FromUtf8(c.utf8), c.cp932) << c.utf8;
        EXPECT_EQ(Utf8FromCp932(c.cp932), c.utf8) << c.utf8;
        EXPECT_TRUE(FitsCp932(c.utf8)) << c.utf8;
    }
}

TEST(WideText, NamesThatCp932CannotHold)
{
    for (const char* name : { "😀.jpg", "한국.png" }) {
        EXPECT_FALSE(FitsCp932(name)) << name;
        EXPECT_NE(Cp932FromUtf8(name).find('?'), std::string::npos) << name;
        // The wide form holds every character.
        EXPECT_EQ(Narrow(Wide(name)), name);
    }
    EXPECT_EQ(Wide("😀"), std::wstring(L"\xD83D\xDE00"));
}

} // namespace
