#include "PlaceFile.h"

#include <filesystem>

namespace core {

namespace {

// The no-replace move would refuse a move onto the file's own path: the
// target exists, being the file itself.
bool IsThere(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

} // namespace

bool PlaceFile(const std::string& from, const std::string& to)
{
    if (from == to)
        return IsThere(from);
    return platform::MoveNoReplace(from, to) == platform::MoveResult::Moved;
}

platform::MoveResult PlaceFile(const std::string& from, const std::string& to, Progress& progress)
{
    if (from == to)
        return IsThere(from) ? platform::MoveResult::Moved : platform::MoveResult::SourceMissing;
    return platform::MoveNoReplace(from, to, [&](uint64_t copied, uint64_t size) {
        return progress.step(static_cast<std::size_t>(copied), static_cast<std::size_t>(size));
    });
}

} // namespace core
