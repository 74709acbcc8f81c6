#pragma once

#include <cstddef>

namespace core {

// How a long command reports how far it is and learns that the user wants
// it to stop. Commands call step() before each file (never from more than
// one thread) and finish() once when they end, stopped or not. The default
// never stops and shows nothing, which is what runs without windows.
class Progress {
public:
    virtual ~Progress() = default;

    // `done` of `total` files are finished. False asks the command to stop
    // before the next file; the files done keep their outcome.
    virtual bool step(std::size_t /*done*/, std::size_t /*total*/) { return true; }

    // The command is over.
    virtual void finish() { }
};

} // namespace core
