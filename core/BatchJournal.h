#pragma once

#include "core/RowFailure.h"
#include "platform/DurableFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// Which file a name stands for: device and inode.
using FileId = platform::FileIdentity;

// One row of a conversion as planned: where its file is, where it goes
// (empty when the row is not renamed at all) and which file it is.
struct PlannedRename {
    std::string from;
    std::string to;
    FileId id;
};

// What became of one planned row, or of one row an undo worked on.
enum class RowOutcome : char {
    Done = 'D', // renamed (conversion) or restored (undo)
    Failed = 'F', // the command failed on it
    NotReached = 'N', // the command stopped before it
};

// One row an undo worked on: its loaded path and what became of it.
struct UndoneRow {
    std::string path;
    RowOutcome outcome = RowOutcome::Done;
};

// Where the conversion and the undo record what they do, so that a batch
// cut short by a crash can be put back at the next start and the last batch
// reopened later. The default records nothing, which is what runs without
// a journal; a journal that cannot be written never stops a command.
class BatchJournal {
public:
    virtual ~BatchJournal() = default;

    // Whether begin() wants the plan; without a journal the conversion does
    // not read the files' identities.
    virtual bool active() const { return false; }
    // Whether a journal is wanted but cannot be written anywhere, so that a
    // conversion cut short could not be put back; asked before a conversion.
    virtual bool unwritable() const { return false; }
    // The whole plan, once, before the first rename; on the disk when it returns.
    virtual void begin(const std::vector<PlannedRename>& /*plan*/) { }
    // The end of the batch begun last: one outcome per planned row.
    virtual void close(const std::vector<RowOutcome>& /*outcomes*/) { }
    // The batch closed last goes on (a stopped conversion is finished): it
    // is open again, with the same plan, until the next close(), which
    // gives the outcomes of the whole batch. On the disk when it returns.
    virtual void resume(const std::vector<PlannedRename>& /*plan*/) { }
    // An undo's outcome, the rows in the order it worked on them.
    virtual void undone(const std::vector<UndoneRow>& /*rows*/) { }
};

} // namespace core
