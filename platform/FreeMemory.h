#pragma once

namespace platform {

// Gives the memory the heap holds free back to the system. A large piece of
// work (a conversion of 100,000 rows and its undo) frees most of what it
// took, but the heap keeps the pages; called after it, the program is left
// about as large as it was before.
void ReturnFreeMemory();

} // namespace platform
