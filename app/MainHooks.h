#pragma once

#include "app/ProgressRunner.h"
#include "core/ListModes.h"
#include "core/ListView.h"

class TForm1;

// What the main window adds to the commands on the file table: the grid
// and the status line follow the table, the preview shows the current row,
// and the visibility of the preview and DarkSide windows answers the
// commands' "preview on" and "DarkSide on". The Edit menu's row items
// follow every change, so that their key (Delete) obeys the rule the items
// obey when a menu opens.
class MainHooks : public core::ListView, public core::ListModes {
public:
    explicit MainHooks(TForm1& form);

    void tableChanged() override;
    void rowChanged(int row) override;
    void showStatus(const std::string& folderPanel, const std::string& countPanel) override;
    void showSelectedImage() override;
    void clearImage() override;
    void currentRowSelected() override;
    bool darkSideOn() const override;
    bool previewOn() const override;
    bool planShown() const override;
    // The Edit menu's "拡張子違いは同番号" check mark.
    bool stemsShareNumbers() const override;
    // The progress dialog of long commands; its handler prepares it with a
    // ProgressScope.
    app::ProgressRunner& progressRunner() { return m_progress; }

private:
    TForm1& m_form;
    app::ProgressRunner m_progress;
};
