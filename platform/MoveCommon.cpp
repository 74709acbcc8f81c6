/*
 * Keeps the injected faults in one record per thread. SetMoveFaults replaces that record whole,
 * and a move on the same thread reads it back through CurrentMoveFaults and FailsAt. Describe is
 * independent of it and returns string literals, so its result never needs freeing.
 */
#include "platform/Move.h"

// What moves share on both systems: the results' texts and the faults a
// test injects.
namespace platform {

namespace detail {

    namespace {
        // Starts with no faults in each new thread.
        thread_local MoveFaults t_faults;
    }

    void SetMoveFaults(const MoveFaults& faults)
    {
        t_faults = faults;
    }

    const MoveFaults& CurrentMoveFaults()
    {
        return t_faults;
    }

    bool FailsAt(MoveStep step)
    {
        return t_faults.failAt == step;
    }

} // namespace detail

const char* Describe(MoveResult result)
{
    switch (result) {
    case MoveResult::Moved:
        return "moved";
    case MoveResult::TargetExists:
        return "target exists";
    case MoveResult::SourceMissing:
        return "source missing";
    case MoveResult::TargetFolderMissing:
        return "target folder missing";
    case MoveResult::AccessDenied:
        return "access denied";
    case MoveResult::CrossDeviceFolder:
        return "folder cannot move across devices";
    case MoveResult::Cancelled:
        return "cancelled";
    case MoveResult::Failed:
        // Shares the final return with any value outside the enum.
        break;
    }
    return "failed";
}

} // namespace platform
