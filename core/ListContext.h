#pragma once

#include "core/Dialogs.h"
#include "core/FileTable.h"
#include "core/ListHooks.h"
#include "core/ListState.h"

namespace core {

// Everything a command works on: the table, its state, the windows' hooks
// and the way to the user.
struct ListContext {
    FileTable& table;
    ListState& state;
    ListHooks& hooks;
    Dialogs& dialogs;
};

} // namespace core
