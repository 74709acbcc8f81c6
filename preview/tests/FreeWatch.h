#pragma once

// Tells whether blocks reach free(): this test program puts its own malloc,
// calloc, realloc and free in front of the C library's. While watching, free
// logs the pointers it is given, and an allocation that hands out a logged
// address again strikes it from the log, so a block counts as freed only if
// it was freed after it was last handed out.
namespace freewatch {

// False where a sanitizer owns the allocator; its leak check covers that build.
bool Available();

// Empties the log and starts watching.
void Start();

// Whether `pointer` was freed since Start and not handed out again (the log
// keeps the first 4096 frees).
bool WasFreed(const void* pointer);

} // namespace freewatch
