#pragma once

#include <string_view>

namespace core {

// The rules a file name must keep to on Windows, whatever the file system
// would take: none of <>:"/\|?* and no control character (below 0x20), not
// blank, not "." or "..", not ending with a dot or a space, and not a device
// name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9), in any letter case
// and also with an extension ("nul.txt"). The name is UTF-8.
bool IsWindowsFileName(std::string_view name);

} // namespace core
