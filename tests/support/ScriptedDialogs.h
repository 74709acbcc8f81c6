/*
 * Test doubles for the core's dialogs and list view, so commands can run without a window. A test
 * fills the public fields first, runs a command, then reads from the same fields what the command
 * asked, told or changed. Scripted replies are used up front to back, while the mode flags stay as
 * the test set them.
 */
#pragma once

#include "core/Dialogs.h"
#include "core/ListModes.h"
#include "core/ListView.h"

#include <deque>
#include <string>
#include <vector>

namespace coretest {

// Answers questions from a script and records everything asked or told.
class ScriptedDialogs : public core::Dialogs {
public:
    struct Asked {
        std::string kind; // "confirm" or "inform"
        std::string text;
        std::string caption;
    };

    std::deque<bool> answers; // for confirm; No when the script runs out
    std::vector<std::vector<std::string>> choices; // for chooseFiles, in order
    // Questions and messages share this one list, so their order relative to each other can be
    // checked.
    std::vector<Asked> asked;
    int chooserShown = 0;
    std::vector<std::string> chooserFolders;

    bool confirm(const std::string& text, const std::string& caption) override
    {
        // Recorded before the script is looked at, so a question that finds no answer left still
        // shows up here.
        asked.push_back({ "confirm", text, caption });
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void inform(const std::string& text, const std::string& caption) override
    {
        asked.push_back({ "inform", text, caption });
    }
    std::vector<std::string> chooseFiles() override
    {
        // Counts every call, also one that returns no files because the script is empty.
        ++chooserShown;
        if (choices.empty())
            return {};
        auto chosen = choices.front();
        choices.erase(choices.begin());
        return chosen;
    }
    // Only noted: the folder has no effect on what chooseFiles returns.
    void setChooserFolder(const std::string& folder) override { chooserFolders.push_back(folder); }
};

// Records what the commands tell the view, and answers their mode questions
// from its fields.
class RecordingHooks : public core::ListView, public core::ListModes {
public:
    // Counters and row numbers only grow; a test that wants the effect of one command compares
    // with the earlier value or resets them itself.
    int tableChanges = 0;
    int imageShows = 0;
    int imageClears = 0;
    int rowSelections = 0;
    // Rows in the order reported, repeats kept; tableChanged adds nothing here.
    std::vector<int> changedRows;
    std::string folderPanel = "ﾌｫﾙﾀﾞ";
    std::string countPanel = "0ﾌｧｲﾙ";
    bool darkSide = false;
    bool preview = false;
    bool shareStems = false;
    bool planned = false;

    void tableChanged() override { ++tableChanges; }
    void rowChanged(int row) override { changedRows.push_back(row); }
    void showStatus(const std::string& folder, const std::string& count) override
    {
        folderPanel = folder;
        countPanel = count;
    }
    void showSelectedImage() override { ++imageShows; }
    void clearImage() override { ++imageClears; }
    void currentRowSelected() override { ++rowSelections; }
    bool darkSideOn() const override { return darkSide; }
    bool previewOn() const override { return preview; }
    bool stemsShareNumbers() const override { return shareStems; }
    bool planShown() const override { return planned; }
};

} // namespace coretest
