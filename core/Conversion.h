#pragma once

#include "core/BatchJournal.h"
#include "core/ListContext.h"
#include "core/RenamePlan.h"

#include <string>
#include <vector>

namespace core {

// The side-panel fields the conversion reads, handed over by the window.
class SidePanel {
public:
    virtual ~SidePanel() = default;
    virtual std::string fixedString() const = 0; // Edit1
    virtual std::string startNumber() const = 0; // Edit2
    virtual void setStartNumber(const std::string& text) = 0;
    virtual std::string digitCount() const = 0; // Edit3
};

// Renames every listed file in its own folder to fixed string + padded
// number + extension, top to bottom, after one confirmation on row 1's new
// name. Refuses (with a notice) an empty list, a converted list and DarkSide.
// Each row's column 2 gets its new name or the conversion error mark; the
// number advances for failed rows too. A new name that is not a name in the
// file's folder (empty, "." or "..", or holding "/" or NUL) is not used: the
// row gets the mark. A file that already bears its new name counts as done.
// A failed row keeps why it failed. A digit count that is not an integer
// throws UserError before the confirmation. After the confirmation the whole
// plan goes to the journal before the first rename, and the outcome after
// the last; progress is reported before each file, and a stop leaves the
// rows not reached blank. With the planned names shown, the confirmation
// also says how many rows will fail; when no journal can be written, that
// a stop cannot be put back.
// A stopped conversion can be finished: while the table is as the stop left
// it, the button asks whether to convert the rows not reached, with the
// numbers and the journal batch of the first part.
void Convert(ListContext list, SidePanel& panel);

// What the rest of a stopped conversion needs.
struct StoppedConversion {
    NamingScheme scheme;
    NumberSteps steps;
    bool journaled = false;
    std::vector<PlannedRename> planned; // the journal's plan, when journaled
    std::vector<RowOutcome> outcomes; // the whole batch's, when journaled
    size_t next = 0; // the first row not reached, counted from 0
    uint64_t tableVersion = 0; // the table as the stop left it
};

} // namespace core
