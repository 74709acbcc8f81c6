#pragma once

#include <string>

namespace core {

// What the windows show of the file table. Every command calls tableChanged
// once when it has changed the table (never once per row), so a view can
// re-read it. The defaults do nothing, which is what runs without windows.
class ListView {
public:
    virtual ~ListView() = default;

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
};

} // namespace core
