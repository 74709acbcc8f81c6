// The command line read into files and options, before any window exists.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Action = app::CommandLine::Action;

// Only the first -- ends the options: of "--", "--help", "-", "--", "--version" the second --
// comes out as a file like the rest.
TEST(CommandLine, OptionsEndAtTwoDashesAndTheRestAreFiles)
{
    const struct {
        const char* name;
        // The program's own name is not among them: the first entry already counts as a file or an
        // option.
        std::vector<std::string> arguments;
        Action action;
        // Empty for every action but Run: "a.jpg", "--help" gives Help and drops a.jpg.
        std::vector<std::string> files;
        // The first option not understood, as typed. In "a.jpg", "--bogus", "--help" reading stops
        // at --bogus, so the later --help does not win.
        std::string unknown;
    } cases[] = {
        { "files only", { "a.jpg", "sub/b.jpg" }, Action::Run, { "a.jpg", "sub/b.jpg" }, "" },
        { "nothing", {}, Action::Run, {}, "" },
        { "help", { "a.jpg", "--help" }, Action::Help, {}, "" },
        { "short help", { "-h" }, Action::Help, {}, "" },
        { "version, never a row", { "--version", "photo.jpg" }, Action::Version, {}, "" },
        { "unknown", { "a.jpg", "--bogus", "--help" }, Action::Unknown, {}, "--bogus" },
        { "one dash and a letter", { "-v" }, Action::Unknown, {}, "-v" },
        { "a lone dash is a file", { "-", "a.jpg" }, Action::Run, { "-", "a.jpg" }, "" },
        { "after --, options are files", { "--", "--help", "-", "--", "--version" }, Action::Run,
            { "--help", "-", "--", "--version" }, "" },
        { "files before -- too", { "a.jpg", "--", "-x" }, Action::Run, { "a.jpg", "-x" }, "" },
        { "bytes kept", { "\x95\x5C.jpg", "" }, Action::Run, { "\x95\x5C.jpg", "" }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const app::CommandLine line = app::ReadCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(line.unknown, c.unknown);
    }
}

} // namespace
