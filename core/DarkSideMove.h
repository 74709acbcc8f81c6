#pragma once

#include "core/ListContext.h"

#include <string>

namespace core {

// The digit keys 1 to DestinationKeys each have a DarkSide destination.
inline constexpr int DestinationKeys = 9;

// The DarkSide destinations: the directory for each digit key 1 to 9,
// read at the moment of the key press; empty when none is set.
class Destinations {
public:
    virtual ~Destinations() = default;
    virtual std::string directory(int digit) const = 0;
};

// A key typed into the table while DarkSide is on. "1" to "9" move the
// current row's file into that digit's directory, "-" puts it back into the
// folder it was loaded from; the target is the directory followed directly
// by the file's name, after a "/" that a directory naming an existing folder
// was typed without. Column 2 gets the new full path, or the move error
// mark; after "-" it is always empty. A row whose file has no known place
// (a mark, an empty row) moves nothing. Then the next row, if any, becomes
// current. Every other key, a digit without a directory and "-" on an
// empty row do nothing. No message is ever shown. A copy to another device
// reports through the context's progress; stopped there, the file stays where
// it was and so do the row and the selection.
void MoveByKey(ListContext list, const Destinations& destinations, char key); // SG1KeyPress

} // namespace core
