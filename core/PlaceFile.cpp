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

FailReason ReasonOf(platform::MoveResult result)
{
    switch (result) {
    case platform::MoveResult::TargetExists:
        return FailReason::NameTaken;
    case platform::MoveResult::SourceMissing:
        return FailReason::FileGone;
    case platform::MoveResult::TargetFolderMissing:
        return FailReason::FolderGone;
    case platform::MoveResult::AccessDenied:
        return FailReason::Denied;
    case platform::MoveResult::CrossDeviceFolder:
        return FailReason::FolderAcross;
    default:
        return FailReason::Other;
    }
}

std::optional<FailReason> PlaceFileFailure(const std::string& from, const std::string& to)
{
    if (from == to)
        return IsThere(from) ? std::nullopt : std::optional(FailReason::FileGone);
    const platform::MoveResult result = platform::MoveNoReplace(from, to);
    if (result == platform::MoveResult::Moved)
        return std::nullopt;
    return ReasonOf(result);
}

bool PlaceFile(const std::string& from, const std::string& to)
{
    return !PlaceFileFailure(from, to);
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
