/*
 * Checks how a path splits into folder, name and extension in the Posix and Windows syntaxes, and
 * how ASCII letters are raised to upper case. Tables of labelled cases feed the tests, and the
 * label shows which case failed. Several names hold Shift-JIS characters whose second byte equals
 * a backslash, which a plain search by byte would take for a separator.
 */
#include "core/PathParts.h"

#include <gtest/gtest.h>

namespace {

using core::PathSyntax;

struct PathCase {
    const char* label;
    PathSyntax syntax;
    std::string path;
    std::string folder;
    std::string name;
};

// Shift-JIS bytes: 表 = 95 5C, ソ = 83 5C (second byte is "\").
const std::string Hyo = "\x95\x5C";
// Hyo and So must stay above the tables: objects at this level are initialised from top to bottom,
// and the tables copy their bytes.
const std::string So = "\x83\x5C";

// In the Windows syntax a backslash byte separates only when it is not the second half of a
// character: "C:\", So, "\a.jpg" splits at the last backslash, not inside So. A slash is part of
// the name there, unlike in WindowsUtf8.
const PathCase PathCases[] = {
    { "posix full path", PathSyntax::Posix, "/photo/a.jpg", "/photo/", "a.jpg" },
    { "posix relative", PathSyntax::Posix, "a.jpg", "", "a.jpg" },
    { "posix folder only", PathSyntax::Posix, "/photo/", "/photo/", "" },
    { "posix root file", PathSyntax::Posix, "/a", "/", "a" },
    { "posix backslash is a name byte", PathSyntax::Posix, "/p/a\\b.jpg", "/p/", "a\\b.jpg" },
    { "posix sjis name", PathSyntax::Posix, "/p/" + Hyo + ".txt", "/p/", Hyo + ".txt" },
    { "windows full path", PathSyntax::Windows, "C:\\photo\\a.jpg", "C:\\photo\\", "a.jpg" },
    { "windows drive relative", PathSyntax::Windows, "C:a.jpg", "C:", "a.jpg" },
    { "windows bare name", PathSyntax::Windows, "a.jpg", "", "a.jpg" },
    { "windows sjis name", PathSyntax::Windows, "C:\\p\\" + Hyo + ".txt", "C:\\p\\", Hyo + ".txt" },
    { "windows sjis folder", PathSyntax::Windows, "C:\\" + So + "\\a.jpg", "C:\\" + So + "\\", "a.jpg" },
    { "windows slash is no separator", PathSyntax::Windows, "C:\\p/a.jpg", "C:\\", "p/a.jpg" },
};

TEST(PathParts, SplitsEachSyntax)
{
    for (const PathCase& c : PathCases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(core::FolderPart(c.path, c.syntax), c.folder);
        EXPECT_EQ(core::NamePart(c.path, c.syntax), c.name);
        // The two parts must join to the exact path again, with no separator lost or doubled.
        EXPECT_EQ(core::FolderPart(c.path, c.syntax) + core::NamePart(c.path, c.syntax), c.path);
    }
}

struct ExtensionCase {
    const char* label;
    PathSyntax syntax;
    std::string path;
    std::string extension;
};

// The dot is included, so "name." gives "." and not an empty string. A dot in a folder such as
// "pics.d" does not count.
const ExtensionCase ExtensionCases[] = {
    { "plain", PathSyntax::Posix, "/p/photo.jpg", ".jpg" },
    { "last dot", PathSyntax::Posix, "/p/a.jpeg.bmp", ".bmp" },
    { "dot only in folder", PathSyntax::Posix, "/p/pics.d/image", "" },
    { "ends in a dot", PathSyntax::Posix, "/p/name.", "." },
    { "no dot", PathSyntax::Posix, "README", "" },
    { "windows dot in folder", PathSyntax::Windows, "C:\\pics.d\\image", "" },
    { "windows sjis before dot", PathSyntax::Windows, "C:\\p\\" + Hyo + ".txt", ".txt" },
};

TEST(PathParts, ExtensionFromTheLastDot)
{
    for (const ExtensionCase& c : ExtensionCases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(core::ExtensionPart(c.path, c.syntax), c.extension);
    }
}

TEST(PathParts, UpperAsciiLeavesOtherBytes)
{
    EXPECT_EQ(core::UpperAscii(".jpg"), ".JPG");
    // The three bytes before the "z" are one UTF-8 character and must pass unchanged.
    EXPECT_EQ(core::UpperAscii("\xe3\x81\x82z"), "\xe3\x81\x82Z");
}

} // namespace
