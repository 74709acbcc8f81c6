#pragma once

namespace shell {

// A colour as both faces hand it to their drawing.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

} // namespace shell
