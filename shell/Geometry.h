#pragma once

namespace shell {

// A size in whole pixels; a side of 0 or less makes it empty.
struct Size {
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Size&) const = default;
};

// A rectangle of the desktop: its top left corner and its size.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Rect&) const = default;
};

} // namespace shell
