/*
 * Reads the program's arguments and builds the texts for the usage and for an unknown option.
 * ReadCommandLine prints nothing: it returns an action for its caller to carry out.
 * CommandAsRunHere compares the executable with the search path and the working folder to find a
 * short way to start it, in the form that the text functions take as their command.
 */
#include "app/CommandLine.h"

#include "platform/ExecutablePath.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace app {

namespace {

    const char* const ProgramName = "renumbra";

    // The real path of `path`, or blank when it names nothing.
    std::string RealPath(const std::string& path)
    {
        std::error_code error;
        // Resolves every link and needs the path to exist. The error_code overload reports a
        // missing file through its argument instead of throwing.
        const std::filesystem::path real = std::filesystem::canonical(path, error);
        return error ? std::string() : real.native();
    }

    // The first "renumbra" on the search path, as a real path.
    std::string FoundOnSearchPath()
    {
        const char* search = std::getenv("PATH");
        // An unset PATH is read as an empty one, so the loop below does not run.
        std::istringstream folders(search ? search : "");
        for (std::string folder; std::getline(folders, folder, ':');) {
            if (folder.empty())
                continue; // the working folder: a bare name never means it here
            const std::string candidate = folder + "/" + ProgramName;
            if (std::string real = RealPath(candidate); !real.empty())
                return real;
        }
        return std::string();
    }

} // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    bool options = true;
    for (const std::string& argument : arguments) {
        // Only the first "--" is dropped. After it options is false, so "-- -h --" yields the
        // files "-h" and "--".
        if (options && argument == "--") {
            options = false;
        } else if (!options || argument.size() < 2 || argument.front() != '-') {
            // An empty argument and a lone "-" also come here, both being shorter than two
            // characters.
            line.files.push_back(argument);
        } else if (argument == "-h" || argument == "--help") {
            // Returns at once and drops the files gathered so far, so the first option decides:
            // "a.jpg --version -h" gives Version.
            return { CommandLine::Action::Help, {}, {} };
        } else if (argument == "--version") {
            return { CommandLine::Action::Version, {}, {} };
        } else {
            return { CommandLine::Action::Unknown, {}, argument };
        }
    }
    return line;
}

// Calls the copy portable when the layout has no oldJournalFolder, and installed otherwise.
std::string UsageText(const std::string& command, const ProgramLayout& layout)
{
    std::string journal;
    // The first folder stands alone and each later one is added as a fallback on its own line. The
    // file name is appended without a separator, so each folder must end in a slash.
    for (size_t i = 0; i < layout.journalFolders.size(); ++i)
        journal += std::string(i == 0 ? "" : "\n             or, where that cannot be written, ")
            + layout.journalFolders[i] + "Renumbra.journal";
    if (journal.empty())
        journal = "none (no folder for it)";
    return "Usage: " + command
        + " [--] [FILE...]\n"
          "\n"
          "Renumbra renames a batch of files in one step: each file of the list\n"
          "becomes a fixed string, a zero-padded sequence number and its own\n"
          "extension, in its own folder, after one confirmation, and one command\n"
          "undoes it all. It never replaces an existing file. Each FILE becomes one\n"
          "row of the list; more can be chosen or dropped onto the window, whose\n"
          "texts are in Japanese.\n"
          "\n"
          "Options:\n"
          "  -h, --help   show this help and exit\n"
          "  --version    show the version and exit\n"
          "  --           end of options: every later argument is a file, even one\n"
          "               that begins with \"-\" (a lone \"-\" is always a file)\n"
          "\n"
          "Files (this copy is "
        + std::string(layout.oldJournalFolder.empty() ? "portable" : "installed")
        + "):\n"
          "  settings   "
        + layout.settingsFile
        + "\n"
          "  journal    "
        + journal
        + "\n"
          "\n"
          "Environment:\n"
          "  XDG_CONFIG_HOME  where an installed program keeps its settings\n"
          "                   (default ~/.config)\n"
          "  XDG_STATE_HOME   where an installed program keeps its journal\n"
          "                   (default ~/.local/state)\n"
          "  HOME             the defaults above and the file dialog's first folder\n"
          "  LANG, LC_ALL, LC_CTYPE\n"
          "                   the encoding in which file names are shown\n"
          "  DISPLAY, WAYLAND_DISPLAY\n"
          "                   the graphical session the windows open on\n";
}

std::string UnknownOptionText(const std::string& command, const std::string& option)
{
    // The hint offers the "--" form because ReadCommandLine takes everything after it as a file.
    return std::string(ProgramName) + ": unknown option '" + option + "'\n" + "Try '" + command
        + " --help' for the usage; '" + command + " -- " + option + "' opens a file of that name.\n";
}

std::string CommandAsRunHere()
{
    const std::string executable = platform::ExecutablePath();
    if (executable.empty())
        return ProgramName;
    // Both sides have their links resolved, so a link on the search path that leads to this
    // executable counts as a match.
    if (FoundOnSearchPath() == RealPath(executable))
        return ProgramName;
    std::error_code error;
    std::string here = std::filesystem::current_path(error).native();
    if (!error && !here.empty()) {
        // The closing slash keeps /home/ab from matching /home/abc/renumbra. The root folder
        // already ends in one.
        if (here.back() != '/')
            here += '/';
        if (executable.starts_with(here)) {
            const std::string below = executable.substr(here.size());
            // A shell looks up a name without a slash on the search path, so a program directly in
            // the working folder needs "./" before it.
            return below.find('/') == std::string::npos ? "./" + below : below;
        }
    }
    return executable;
}

} // namespace app
