#include "core/Loading.h"

#include "core/DateKey.h"
#include "core/PathParts.h"
#include "core/Status.h"

#include "platform/Places.h"

#include <algorithm>
#include <type_traits>

namespace core {

namespace {

    // Replaces the rows with one per path. Column 2 of every filled row is
    // blank, so a new list never inherits a mark of the old one.
    // A list handed over moves into the cells, so a large list is never held
    // twice; a borrowed one is copied path by path. Each file's status is read
    // (its date key), so a long list reports its progress; stopped there, the
    // list keeps the rows entered so far.
    template <typename Paths> void EnterPaths(FileTable& table, Progress& progress, Paths&& paths)
    {
        const size_t total = paths.size();
        table.setRowCount(static_cast<int>(total) + 1);
        size_t entered = 0;
        for (; entered < total && progress.step(entered, total); ++entered) {
            const int r = static_cast<int>(entered) + 1;
            if constexpr (std::is_rvalue_reference_v<Paths&&>)
                FillRow(table, r, std::move(paths[entered]));
            else
                FillRow(table, r, paths[entered]);
        }
        progress.finish();
        if (entered < total)
            table.setRowCount(static_cast<int>(entered) + 1);
    }

    // A relative path put after the working folder, its bytes kept; a leading
    // "./" (or ".\\" on Windows) goes, as the shell's "./*.jpg" gives it. An
    // empty path, an absolute one, and any without a working folder stay as
    // they are.
    std::string Absolute(const std::string& path, const std::string& workingFolder)
    {
        // A path on another drive ("D:name") depends on that drive's own
        // working folder: it stays as it is.
        const bool onDrive = HostSyntax != PathSyntax::Posix && path.size() >= 2 && path[1] == ':';
        if (path.empty() || IsAbsolutePath(path) || onDrive || workingFolder.empty())
            return path;
        constexpr std::string_view slashes = HostSyntax == PathSyntax::Posix ? "/" : "\\/";
        std::string_view relative = path;
        while (relative.size() >= 2 && relative[0] == '.' && slashes.find(relative[1]) != std::string_view::npos) {
            const size_t next = relative.find_first_not_of(slashes, 1);
            relative = next == std::string_view::npos ? std::string_view() : relative.substr(next);
        }
        return workingFolder + std::string(relative);
    }

} // namespace

void FillRow(FileTable& table, int r, std::string path)
{
    std::string name = NamePart(path);
    std::string dateKey = ReadDateKey(path);
    table.setRow(r, { std::string(), std::move(name), std::string(), std::move(path), std::move(dateKey) });
}

void LoadFromOpenDialog(ListContext list)
{
    if (!list.table.isEmpty()) {
        if (!list.dialogs.confirm("現在の選択ファイルをクリアしてもよろしいですか？", "確認"))
            return;
        ClearTable(list.table, list.hooks);
        list.hooks.tableChanged();
        RefreshStatus(list.table, list.state, list.hooks);
    }
    std::vector<std::string> paths = list.dialogs.chooseFiles();
    if (paths.empty())
        return;
    list.dialogs.setChooserFolder("");
    EnterPaths(list.table, list.hooks.progress(), std::move(paths));
    list.hooks.tableChanged();
    RefreshStatus(list.table, list.state, list.hooks);
}

void LoadDroppedPaths(ListContext list, std::vector<std::string> paths)
{
    if (!paths.empty()) {
        ClearTable(list.table, list.hooks);
        EnterPaths(list.table, list.hooks.progress(), std::move(paths));
        list.hooks.tableChanged();
    }
    RefreshStatus(list.table, list.state, list.hooks);
}

void LoadCommandLine(FileTable& table, ListHooks& hooks, const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return;
    const bool anyRelative = std::any_of(arguments.begin(), arguments.end(),
        [](const std::string& argument) { return !argument.empty() && !IsAbsolutePath(argument); });
    const std::string workingFolder = anyRelative ? platform::WorkingFolder() : std::string();
    std::vector<std::string> paths;
    paths.reserve(arguments.size());
    for (const std::string& argument : arguments)
        paths.push_back(Absolute(argument, workingFolder));
    EnterPaths(table, hooks.progress(), std::move(paths));
    hooks.tableChanged();
}

} // namespace core
