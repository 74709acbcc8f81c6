/*
 * Answers questions about folders without throwing file system errors: the error_code overloads
 * turn a failure into a blank string or false.
 */
#include "platform/Places.h"

#include <cstdlib>
#include <filesystem>

namespace platform {

std::string WorkingFolder()
{
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).native();
    if (error || folder.empty())
        return std::string();
    // The root folder already ends with a slash and must not get a second one.
    if (!folder.ends_with('/'))
        folder += '/';
    return folder;
}

std::string ResolvedFolder(const std::string& folder)
{
    std::error_code error;
    std::string real = std::filesystem::canonical(folder, error).native();
    return error ? std::string() : real;
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::string StateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_STATE_HOME is ignored, falling through to HOME, which only has to be
    // non-empty.
    if (state && *state == '/')
        return std::string(state) + "/Renumbra";
    if (home && *home)
        return std::string(home) + "/.local/state/Renumbra";
    return std::string();
}

} // namespace platform
