#pragma once

#include "core/BatchJournal.h"
#include "core/Progress.h"

#include <string>

namespace core {

// What the windows add to the file table. Every command calls tableChanged
// once when it has changed the table (never once per row), so a view can
// re-read it. The defaults do nothing, which is what runs without windows.
class ListHooks {
public:
    virtual ~ListHooks() = default;

    // The table's rows or cells changed; re-read them.
    virtual void tableChanged() { }
    // One row's cells changed.
    virtual void rowChanged(int /*row*/) { }
    // The two status panel texts (UTF-8 labels, byte-exact folder).
    virtual void showStatus(const std::string& /*folderPanel*/, const std::string& /*countPanel*/) { }
    // Refresh the preview for the current row.
    virtual void showSelectedImage() { }
    // Put the preview into its no-picture state.
    virtual void clearImage() { }
    // The program moved the current row; raise the grid's click event.
    virtual void currentRowSelected() { }
    // Whether the DarkSide window is shown.
    virtual bool darkSideOn() const { return false; }
    // Whether the preview window is shown.
    virtual bool previewOn() const { return false; }
    // Whether column 2 shows the planned new names (PlanPreview.h).
    virtual bool planShown() const { return false; }
    // Whether the files of one shot (names equal up to the first ".") share
    // one number in a conversion (SharedNumbers.h); an option, off at first.
    virtual bool stemsShareNumbers() const { return false; }
    // Where long commands (conversion, undo, large loads, DarkSide moves)
    // report their progress; the default shows nothing and never stops.
    virtual Progress& progress()
    {
        static Progress none;
        return none;
    }
    // Where the conversion and the undo record their work; the default
    // records nothing.
    virtual BatchJournal& journal()
    {
        static BatchJournal none;
        return none;
    }
};

} // namespace core
