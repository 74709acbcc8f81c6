#pragma once

#include "core/DarkSideMove.h"

namespace shell {

// What a key typed into the table does while DarkSide is on: "1" to "9"
// move the current row's file to that digit's destination, "-" puts it back
// where it was loaded from (core::MoveByKey does the move). Every other key
// is left to the grid, and a face hands only these keys on, so that no
// other key starts a move's busy cursor or progress.
struct DarkSideKey {
    enum class Action { None, MoveTo, PutBack };
    Action action = Action::None;
    int digit = 0; // the destination's digit for MoveTo, 1 to core::DestinationKeys

    bool operator==(const DarkSideKey&) const = default;
};

inline DarkSideKey DarkSideKeyOf(char key)
{
    if (key == '-')
        return { DarkSideKey::Action::PutBack, 0 };
    if (key >= '1' && key < '1' + core::DestinationKeys)
        return { DarkSideKey::Action::MoveTo, key - '0' };
    return {};
}

inline bool IsDarkSideKey(char key)
{
    return DarkSideKeyOf(key).action != DarkSideKey::Action::None;
}

} // namespace shell
