#pragma once

namespace core {

// The windows' switches that change what a command does. The defaults are
// the switches as a start without windows has them: all off.
class ListModes {
public:
    virtual ~ListModes() = default;

    // Whether the DarkSide window is shown.
    virtual bool darkSideOn() const { return false; }
    // Whether the preview window is shown.
    virtual bool previewOn() const { return false; }
    // Whether column 2 shows the planned new names (PlanPreview.h).
    virtual bool planShown() const { return false; }
    // Whether the files of one shot (names equal up to the first ".") share
    // one number in a conversion (SharedNumbers.h); an option, off at first.
    virtual bool stemsShareNumbers() const { return false; }
};

} // namespace core
