#pragma once

#include "core/Journal.h"
#include "core/ListContext.h"

namespace core {

// At the start, before anything else: for a batch that a program ended in
// the middle of, asks whether to put its files back, saying how many files
// that touches and in which folder the first one is. Yes puts back, from
// the bottom up, every file of the batch that still has its new name and is
// the same file (device and inode), never replacing anything, and shows the
// outcome in the table as an undo does: blank where the file is at its old
// name, the undo error mark where it is not. No leaves every file as it is.
// Either way no start asks about that batch again.
void OfferToRestore(ListContext list, Journal& journal);

// The File menu's reopen: the last finished batch into the table as the
// conversion left it, so that the undo can reverse it after a restart. A
// row shows its new name while its file still has it and is the same file,
// blank while the file is back at its old name, and the undo error mark when
// it is at neither. Asks before replacing a non-empty table; says so when
// there is no batch to open, and refuses while DarkSide is on.
void OpenLastBatch(ListContext list, Journal& journal);

} // namespace core
