#include "PlaceFile.h"

#include "Move.h"

#include <filesystem>

namespace core {

namespace {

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
    case platform::MoveResult::Moved:
    case platform::MoveResult::Failed:
        break;
    }
    return FailReason::Other;
}

} // namespace

std::optional<FailReason> PlaceFileFailure(const std::string& from, const std::string& to)
{
    if (from == to) {
        // The no-replace move would refuse: the target exists, being the file itself.
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(from, error)))
            return std::nullopt;
        return FailReason::FileGone;
    }
    const platform::MoveResult result = platform::MoveNoReplace(from, to);
    if (result == platform::MoveResult::Moved)
        return std::nullopt;
    return ReasonOf(result);
}

bool PlaceFile(const std::string& from, const std::string& to)
{
    return !PlaceFileFailure(from, to);
}

} // namespace core
