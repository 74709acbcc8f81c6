#pragma once

#include "ListContext.h"

#include <string>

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
// number advances for failed rows too. A digit count that is not an integer
// throws UserError before the confirmation.
void Convert(ListContext list, SidePanel& panel);

// Whether a new name can be given to a file in its own folder: not empty,
// not "." or "..", and free of "/" and NUL, so it names an entry of that
// folder and nothing outside it.
bool IsNameInFolder(const std::string& name);

} // namespace core
