#pragma once

#include <string>
#include <string_view>

namespace core {

// The rules a file name must keep to on Windows, whatever the file system
// would take: none of <>:"/\|?* and no control character (below 0x20), not
// blank, not "." or "..", not ending with a dot or a space, and not a device
// name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9), in any letter case
// and also with an extension ("nul.txt"). The name is UTF-8.
bool IsWindowsFileName(std::string_view name);

// Folds what Windows takes for one letter in two cases to one form, in
// place: ASCII letters and the full-width Latin letters (Ａ to Ｚ) become
// lower case, keeping the text's length. Windows folds more (Greek,
// Cyrillic...): a name this leaves apart may still collide there, never
// the other way round.
void FoldLetterCase(std::string& utf8);

// Whether `name` starts with `prefix` as Windows compares names.
bool StartsWithFolded(std::string_view name, std::string_view prefix);

} // namespace core
