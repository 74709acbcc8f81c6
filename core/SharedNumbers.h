#pragma once

#include "core/FileTable.h"
#include "core/RenamePlan.h"

namespace core {

// The numbering in which the files of one shot share a number (IMG_0001.CR2,
// IMG_0001.JPG and IMG_0001.CR2.xmp): data rows of one folder whose names
// are equal up to their first "." (the part before the extension, as
// MakeNewName takes it) take the step of the first of them in table order,
// wherever the others stand; each new name starts the next step. A name
// that begins with "." has no such part and, like a row without a file,
// takes a step of its own.
NumberSteps SharedStemSteps(const FileTable& table);

// The steps a conversion of `table` uses: shared stems, or plain numbering.
NumberSteps NumberingSteps(const FileTable& table, bool shareStems);

} // namespace core
