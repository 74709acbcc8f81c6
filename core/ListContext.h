#pragma once

#include "core/BatchJournal.h"
#include "core/Dialogs.h"
#include "core/FileTable.h"
#include "core/ListModes.h"
#include "core/ListState.h"
#include "core/ListView.h"
#include "core/Progress.h"

namespace core {

// Everything a command works on: the table and its state, the windows that
// show it and their switches, the way to the user, and the services of long
// work: where it reports its progress (conversion, undo, large loads,
// DarkSide moves) and where the conversion and the undo record their work.
// A caller without a dialog or a journal passes the base classes, which
// show nothing, never stop and record nothing.
struct ListContext {
    FileTable& table;
    ListState& state;
    ListView& view;
    ListModes& modes;
    Dialogs& dialogs;
    Progress& progress;
    BatchJournal& journal;
};

} // namespace core
