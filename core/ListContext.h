#pragma once

#include "Dialogs.h"
#include "FileTable.h"
#include "ListHooks.h"
#include "ListState.h"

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
