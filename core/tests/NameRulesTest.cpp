/*
 * Checks the Windows naming rules on plain text, without touching a disk: which names are valid,
 * how letter case folds for comparison, and how paths split in the WindowsUtf8 syntax. Each test
 * runs a table of cases and prints the input when one fails. The expected results do not depend on
 * the system the tests run on, as the path functions are told the syntax in each call.
 */
#include "core/NameRules.h"
#include "core/PathParts.h"

#include <gtest/gtest.h>

namespace {

TEST(NameRules, WindowsFileNames)
{
    // A device name is refused in either letter case and with whatever follows its first dot, so
    // "aux.tar.gz" fails as "aux". Spaces before that dot do not help either. COM takes one digit
    // from 1 up, which leaves COM0 and COM10 valid.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        { "photo.jpg", true },
        { "写真 2024.JPG", true },
        { "😀.png", true },
        { ".hidden", true },
        { "CONSOLE.txt", true }, // only the device names themselves
        { "COM0", true },
        { "COM10", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "a<b", false },
        { "a>b", false },
        { "a:b", false },
        { "a\"b", false },
        { "a/b", false },
        { "a\\b", false },
        { "a|b", false },
        { "a?b", false },
        { "a*b", false },
        { "tab\there", false },
        { "\x1f", false },
        { "ends.", false },
        { "ends ", false },
        { "CON", false },
        { "con", false },
        { "Nul.txt", false },
        { "aux.tar.gz", false },
        { "PRN", false },
        { "COM1", false },
        { "lpt9.jpg", false },
        { "NUL .txt", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::IsWindowsFileName(c.name), c.valid) << c.name;
}

TEST(NameRules, LetterCaseFoldsAsWindowsComparesNames)
{
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        { "IMG_0001.JPG", "img_0001.jpg" },
        { "ＡＢＣ写真ｚ.Jpg", "ａｂｃ写真ｚ.jpg" },
        { "表ソ能.jpg", "表ソ能.jpg" }, // kana and kanji have no case
        { "Ω.txt", "Ω.txt" }, // left as it is (Windows would fold it)
        { "\xEF\xBC", "\xEF\xBC" }, // cut short
    };
    for (const auto& c : cases) {
        // A copy, because FoldLetterCase changes the string in place.
        std::string text = c.text;
        core::FoldLetterCase(text);
        EXPECT_EQ(text, c.folded) << c.text;
    }
    // The prefixes are given in lower case already; the text is what gets folded.
    EXPECT_TRUE(core::StartsWithFolded("P001.JPG", "p0"));
    EXPECT_TRUE(core::StartsWithFolded("Ｐ001.JPG", "ｐ"));
    // A text shorter than the prefix is no match, though all of it agrees.
    EXPECT_FALSE(core::StartsWithFolded("P", "p0"));
    EXPECT_FALSE(core::StartsWithFolded("Q001", "p"));
}

TEST(NameRules, WindowsPathsOfTheProgramsOwnSyntax)
{
    using core::PathSyntax;
    // Both slashes separate here. "D:name.txt" has the folder "D:" yet is not absolute, as it
    // depends on the current folder of that drive, while "\root.txt" counts as absolute without a
    // drive.
    const struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
        bool absolute;
    } cases[] = {
        { "C:\\写真\\2024年\\表.jpg", "C:\\写真\\2024年\\", "表.jpg", ".jpg", true },
        { "C:/写真/ソ.jpg", "C:/写真/", "ソ.jpg", ".jpg", true },
        { "\\\\server\\share\\a.b.c", "\\\\server\\share\\", "a.b.c", ".c", true },
        { "D:name.txt", "D:", "name.txt", ".txt", false },
        { "\\root.txt", "\\", "root.txt", ".txt", true },
        { "dir.d\\noext", "dir.d\\", "noext", "", false },
        { "relative\\a.jpg", "relative\\", "a.jpg", ".jpg", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::FolderPart(c.path, PathSyntax::WindowsUtf8), c.folder) << c.path;
        EXPECT_EQ(core::NamePart(c.path, PathSyntax::WindowsUtf8), c.name) << c.path;
        EXPECT_EQ(core::ExtensionPart(c.path, PathSyntax::WindowsUtf8), c.extension) << c.path;
        EXPECT_EQ(core::IsAbsolutePath(c.path, PathSyntax::WindowsUtf8), c.absolute) << c.path;
    }
    EXPECT_TRUE(core::EndsWithSeparator("C:\\写真\\", PathSyntax::WindowsUtf8));
    // The colon ends a folder part but is no separator.
    EXPECT_FALSE(core::EndsWithSeparator("C:", PathSyntax::WindowsUtf8));
    EXPECT_TRUE(core::IsAbsolutePath("/home/a", PathSyntax::Posix));
    EXPECT_FALSE(core::IsAbsolutePath("C:\\a", PathSyntax::Posix));
}

} // namespace
