#include "core/PlaceFile.h"

#include "platform/DurableFile.h"

namespace core {

namespace {

    // The no-replace move would refuse a move onto the file's own path: the
    // target exists, being the file itself.
    bool IsThere(const std::string& path)
    {
        return platform::IdentityOf(path).has_value();
    }

    // The move that never replaces, where a move onto the file's own path
    // finds it there.
    platform::MoveResult Place(
        const std::string& from, const std::string& to, const platform::CopyProgress& progress)
    {
        if (from == to)
            return IsThere(from) ? platform::MoveResult::Moved : platform::MoveResult::SourceMissing;
        return platform::MoveNoReplace(from, to, progress);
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
    const platform::MoveResult result = Place(from, to, {});
    if (result == platform::MoveResult::Moved)
        return std::nullopt;
    return ReasonOf(result);
}

platform::MoveResult PlaceFile(const std::string& from, const std::string& to, Progress& progress)
{
    return Place(from, to, [&](uint64_t copied, uint64_t size) {
        return progress.step(static_cast<std::size_t>(copied), static_cast<std::size_t>(size));
    });
}

} // namespace core
