#pragma once

#include "app/ProgramLayout.h"

#include <string>
#include <vector>

namespace app {

// What the command line asks for. Every argument is a file path, except
// the options below before a "--"; a lone "-" is a file name too.
struct CommandLine {
    enum class Action {
        Run, // open the windows with `files`
        Help, // -h, --help: print the usage and end
        Version, // --version: print the version and end
        Unknown, // an option this program does not know: `unknown`
    };
    Action action = Action::Run;
    std::vector<std::string> files; // byte for byte, in their order
    std::string unknown;
};

// Reads the arguments after the program's own path. Never needs a display.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

// The usage, in English, for the program laid out as `layout` and started
// as `command`: what it does, its synopsis and options, where its settings
// file and journal live, and the environment it reads.
std::string UsageText(const std::string& command, const ProgramLayout& layout);

// The one line for an unknown option and the hint to the usage.
std::string UnknownOptionText(const std::string& command, const std::string& option);

// "renumbra 1.5a"
inline constexpr const char* VersionLine = "renumbra 1.5a";

// How the user can start this program from the folder they are in: the
// bare name when it is the one the search path finds, a path below the
// working folder ("build/bin/renumbra"), or else its full path.
std::string CommandAsRunHere();

} // namespace app
