#include "core/Loading.h"

#include "core/DateKey.h"
#include "core/PathParts.h"
#include "core/Status.h"

#include "platform/Places.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>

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

    // The separators of a relative path on this system.
    constexpr std::string_view Slashes = HostSyntax == PathSyntax::Posix ? "/" : "\\/";

    // Makes relative command-line paths absolute as the shell reaches them:
    // the folder part resolved (symbolic links and ".." followed), the name
    // kept byte for byte, as a link or an odd name must stay what it is. A
    // leading "./" (or ".\\" on Windows) goes, as the shell's "./*.jpg" gives
    // it. An empty path, an absolute one, one on another drive ("D:name",
    // which depends on that drive's own working folder), and any without a
    // working folder stay as they are; a folder that cannot be resolved (it
    // names nothing) is put after the working folder unchanged. Each folder
    // is resolved once.
    class Absolutes {
    public:
        explicit Absolutes(std::string workingFolder)
            : m_workingFolder(std::move(workingFolder))
        {
        }

        std::string operator()(const std::string& path)
        {
            const bool onDrive = HostSyntax != PathSyntax::Posix && path.size() >= 2 && path[1] == ':';
            if (path.empty() || IsAbsolutePath(path) || onDrive || m_workingFolder.empty())
                return path;
            std::string_view relative = path;
            while (relative.size() >= 2 && relative[0] == '.' && Slashes.find(relative[1]) != std::string_view::npos) {
                const size_t next = relative.find_first_not_of(Slashes, 1);
                relative = next == std::string_view::npos ? std::string_view() : relative.substr(next);
            }
            const size_t slash = relative.find_last_of(Slashes);
            if (slash == std::string_view::npos)
                return m_workingFolder + std::string(relative);
            return resolved(std::string(relative.substr(0, slash + 1)))
                + std::string(relative.substr(slash + 1));
        }

    private:
        // `folder` (relative, ending with a separator) as an absolute folder
        // ending with one.
        const std::string& resolved(const std::string& folder)
        {
            auto [place, added] = m_resolved.try_emplace(folder);
            if (!added)
                return place->second;
            std::string real = platform::ResolvedFolder(m_workingFolder + folder);
            if (real.empty())
                real = m_workingFolder + folder;
            else if (!EndsWithSeparator(real))
                real += SeparatorOf(HostSyntax);
            place->second = std::move(real);
            return place->second;
        }

        std::string m_workingFolder;
        std::unordered_map<std::string, std::string> m_resolved;
    };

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
        ClearTable(list.table, list.view);
        list.view.tableChanged();
        RefreshStatus(list.table, list.state, list.view);
    }
    std::vector<std::string> paths = list.dialogs.chooseFiles();
    if (paths.empty())
        return;
    list.dialogs.setChooserFolder("");
    EnterPaths(list.table, list.progress, std::move(paths));
    list.view.tableChanged();
    RefreshStatus(list.table, list.state, list.view);
}

void LoadDroppedPaths(ListContext list, std::vector<std::string> paths)
{
    if (!paths.empty()) {
        ClearTable(list.table, list.view);
        EnterPaths(list.table, list.progress, std::move(paths));
        list.view.tableChanged();
    }
    RefreshStatus(list.table, list.state, list.view);
}

void LoadCommandLine(
    FileTable& table, ListView& view, Progress& progress, const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return;
    const bool anyRelative = std::any_of(arguments.begin(), arguments.end(),
        [](const std::string& argument) { return !argument.empty() && !IsAbsolutePath(argument); });
    const std::string workingFolder = anyRelative ? platform::WorkingFolder() : std::string();
    std::vector<std::string> paths;
    paths.reserve(arguments.size());
    Absolutes absolute(workingFolder);
    for (const std::string& argument : arguments)
        paths.push_back(absolute(argument));
    EnterPaths(table, progress, std::move(paths));
    view.tableChanged();
}

} // namespace core
