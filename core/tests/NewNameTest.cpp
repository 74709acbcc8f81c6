/*
 * Checks how a new file name is put together from a fixed string, a number cut or padded to a
 * digit count, and the extension of the old name. One table holds the inputs and results, and a
 * single test runs through it.
 */
#include "core/NewName.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct NameCase {
    const char* fixed;
    int32_t number;
    int32_t digitCount;
    const char* oldName;
    const char* newName;
};

// The digits are the last digitCount characters of "00000" plus the number: 1234 with 3 gives
// "234", -5 with 3 gives "0-5", and 7 with 8 gives all of "000007". A count of zero or less gives
// none. The extension runs from the first dot, so "archive.tar.gz" keeps ".tar.gz".
const NameCase NameCases[] = {
    { "IMG", 1, 3, "DSC01.JPG", "IMG001.JPG" }, { "IMG", 42, 3, "photo.jpeg", "IMG042.jpeg" },
    { "IMG", 1234, 3, "x.bmp", "IMG234.bmp" }, { "IMG", 1000, 3, "x.bmp", "IMG000.bmp" },
    { "IMG", 7, 8, "x.bmp", "IMG000007.bmp" }, { "IMG", 7, 0, "x.bmp", "IMG.bmp" },
    { "IMG", -5, 3, "x.bmp", "IMG0-5.bmp" }, { "IMG", 3, 3, "README", "IMG003" },
    { "IMG", 3, 3, "archive.tar.gz", "IMG003.tar.gz" }, { "P", 9, 2, "c.txt", "P09.txt" },
    { "P", 100, 2, "a.jpg", "P00.jpg" }, { "", 5, 2, "a.jpg", "05.jpg" }, { "x", 7, -1, "a.jpg", "x.jpg" },
    { "x", 1, 5, ".bashrc", "x00001.bashrc" }, { "x", 1, 2, "name.", "x01." },
    { "x", 1, INT32_MAX, "a", "x000001" }, { "x", 1, INT32_MIN, "a", "x" },
    { "x", INT32_MIN, 20, "a", "x00000-2147483648" },
    { "ａ/", 1, 2, "\x95\x5C.jpg", "ａ/01.jpg" }, // bytes pass through; checks on the result are the caller's
};

TEST(MakeNewName, FormsFixedStringDigitsAndExtension)
{
    for (const NameCase& c : NameCases) {
        SCOPED_TRACE(
            std::string(c.oldName) + " #" + std::to_string(c.number) + " D" + std::to_string(c.digitCount));
        EXPECT_EQ(core::MakeNewName(c.fixed, c.number, c.digitCount, c.oldName), c.newName);
    }
}

} // namespace
