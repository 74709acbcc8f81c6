#pragma once

#include "core/Conversion.h"
#include "core/DarkSideMove.h"
#include "core/ListContext.h"
#include "core/Loading.h"
#include "core/PathParts.h"
#include "platform/DurableFile.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace coretest {

// Whether two existing paths lie on different file systems (devices, or
// volumes on Windows).
inline bool OnAnotherDevice(const std::string& a, const std::string& b)
{
    const auto ia = platform::IdentityOf(a), ib = platform::IdentityOf(b);
    return ia && ib && ia->device != ib->device;
}

// Side-panel fields as plain texts.
class Panel : public core::SidePanel {
public:
    std::string fixed, start, digits;
    Panel(std::string f, std::string s, std::string d)
        : fixed(std::move(f))
        , start(std::move(s))
        , digits(std::move(d))
    {
    }
    std::string fixedString() const override { return fixed; }
    std::string startNumber() const override { return start; }
    void setStartNumber(const std::string& text) override { start = text; }
    std::string digitCount() const override { return digits; }
};

// DarkSide destinations by digit; index 0 is unused.
class Directories : public core::Destinations {
public:
    std::array<std::string, 10> dirs;
    std::string directory(int digit) const override { return dirs.at(static_cast<size_t>(digit)); }
};

// A table of real files in a fresh folder, with scripted dialogs and
// recording hooks, for the commands that rename and move files.
class CommandTest : public testsupport::TempDirTest {
protected:
    core::FileTable table;
    core::ListState state;
    RecordingHooks hooks;
    ScriptedDialogs dialogs;
    core::Progress noProgress;
    core::BatchJournal noJournal;

    core::ListContext list() { return { table, state, hooks, hooks, dialogs, noProgress, noJournal }; }

    // Writes each file into the folder with its own name as content, so a
    // test can tell later which file went where, and enters them as rows.
    void load(const std::vector<std::string>& names)
    {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(dir.write(name, name));
        core::LoadCommandLine(table, hooks, noProgress, paths);
        hooks = RecordingHooks {};
    }

    std::vector<std::string> column(int c) const
    {
        std::vector<std::string> cells;
        for (int r = 1; r < table.rowCount(); ++r)
            cells.push_back(table.cell(c, r));
        return cells;
    }

    // The names in a folder (the test's own by default), sorted by bytes.
    std::vector<std::string> filesIn(const std::string& folder = "") const
    {
        return testsupport::NamesIn(folder.empty() ? dir.path() : folder);
    }

    // "name: content" for every file of the folder, to check names and contents at once.
    std::vector<std::string> contentsIn(const std::string& folder = "") const
    {
        const std::string base = folder.empty() ? dir.path() : folder;
        std::vector<std::string> lines;
        for (const std::string& name : filesIn(base))
            if (testsupport::IsRegularFile(base + testsupport::Separator + name))
                lines.push_back(name + ": " + testsupport::readFile(base + testsupport::Separator + name));
        return lines;
    }
};

using Names = std::vector<std::string>;

// A table of the given paths with their names, as a load enters them; no
// file is touched.
inline core::FileTable TableOfPaths(const Names& paths)
{
    core::FileTable table;
    table.setRowCount(static_cast<int>(paths.size()) + 1);
    for (size_t i = 0; i < paths.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        table.setCell(core::FileTable::Path, r, paths[i]);
        table.setCell(core::FileTable::Name, r, core::NamePart(paths[i]));
    }
    return table;
}

} // namespace coretest
