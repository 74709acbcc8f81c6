#pragma once

#include <string>

// Whether the program's own readers can read a BMP or icon file within the
// decode budget: they hold the whole file and the decoded pixels at once
// (an icon also its mask), so a file whose headers declare more is refused
// before it is read. True for anything these headers do not describe: the
// readers then report the file as they always do.
bool NativeFitsBudget(const std::string& path);
