#include "PlaceFile.h"

#include "Move.h"

#include <filesystem>

namespace core {

bool PlaceFile(const std::string& from, const std::string& to)
{
    if (from == to) {
        // The no-replace move would refuse: the target exists, being the file itself.
        std::error_code error;
        return std::filesystem::exists(std::filesystem::symlink_status(from, error));
    }
    return platform::MoveNoReplace(from, to) == platform::MoveResult::Moved;
}

} // namespace core
