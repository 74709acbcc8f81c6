/*
 * Checks how app::PathsFromUriList reads the text of a drop into local paths. Whole lists are
 * compared, so the order counts and entries that name no local file must vanish. The paths need
 * not exist.
 */
#include "app/DroppedPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

using app::PathsFromUriList;
using Paths = std::vector<std::string>;

TEST(DroppedPaths, LocalPathsOfAUriList)
{
    // gethostname may leave out the closing zero when it cuts a long name; the zeroed last byte,
    // kept out of the size, supplies it.
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const std::string longName(300, 'n');
    struct Case {
        const char* name;
        // An escape needs two hex digits: %82%A0%20 becomes the bytes 82 A0 20, while %zz and a
        // final %4 stay as typed.
        std::string uriList;
        Paths paths;
    };
    // A closing "/" is dropped, so /tmp/sub/ gives /tmp/sub, but the root keeps its only one.
    const Case cases[] = {
        { "two files, CRLF", "file:///a/b.jpg\r\nfile:///c/d.png\r\n", { "/a/b.jpg", "/c/d.png" } },
        { "no line end after the last", "file:///a/b.jpg", { "/a/b.jpg" } },
        { "bare LF", "file:///a\nfile:///b\n", { "/a", "/b" } },
        { "percent escapes to raw bytes", "file:///tmp/%82%A0%20x.jpg\r\n", { "/tmp/\x82\xa0 x.jpg" } },
        { "UTF-8 escapes", "file:///tmp/%E5%86%99.jpg", { "/tmp/写.jpg" } },
        { "unescaped bytes stay", "file:///tmp/写 真.jpg", { "/tmp/写 真.jpg" } },
        { "stray percent stays", "file:///tmp/100%.jpg\r\nfile:///tmp/%zz", { "/tmp/100%.jpg", "/tmp/%zz" } },
        { "escape cut short at the end", "file:///tmp/a%4\nfile:///tmp/b%", { "/tmp/a%4", "/tmp/b%" } },
        { "escapes back to back", "file:///tmp/%41%42%43", { "/tmp/ABC" } },
        { "localhost", "file://localhost/etc/x", { "/etc/x" } },
        { "this host", std::string("file://") + host + "/etc/x", { "/etc/x" } },
        { "scheme in capitals", "FILE:///etc/x", { "/etc/x" } },
        { "short form", "file:/etc/x", { "/etc/x" } },
        { "comments, blanks, other schemes, other hosts",
            "# a comment\r\n\r\nhttp://example.com/x\r\nfile://elsewhere.invalid/etc/x\r\nfile:///ok\r\n",
            { "/ok" } },
        { "longer than 255 bytes", "file:///" + longName, { "/" + longName } },
        { "a folder with a trailing slash", "file:///tmp/sub/", { "/tmp/sub" } },
        { "the root", "file:///", { "/" } },
        { "empty", "", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathsFromUriList(c.uriList), c.paths) << c.name;
}
