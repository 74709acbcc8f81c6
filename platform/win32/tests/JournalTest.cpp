#include "core/Conversion.h"
#include "core/Journal.h"
#include "core/JournalRestore.h"
#include "core/Loading.h"
#include "core/tests/CommandTest.h"
#include "platform/DurableFile.h"
#include "platform/win32/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

// The journal on Windows: a program killed half-way through a conversion
// (TerminateProcess, as the task manager ends it) leaves its plan behind,
// and the next start puts every name back, finding each file by its volume
// serial number and file index. The program is this test binary run again
// as a child, with the folders in its environment.
namespace {

using coretest::Names;

constexpr int Files = 500;
constexpr const char* ChildFolders = "RENUMBRA_JOURNAL_CHILD"; // "<files>|<journal>|<event name>"

Names TheNames()
{
    Names names;
    for (int i = 0; i < Files; ++i)
        names.push_back("IMG_" + std::to_string(100000 + i) + "写真.jpg");
    return names;
}

// Says through the event when half the files are done, then waits to be
// killed there.
class HalfWay : public core::Progress {
public:
    explicit HalfWay(HANDLE event)
        : m_event(event)
    {
    }
    bool step(size_t done, size_t) override
    {
        if (done == Files / 2) {
            ::SetEvent(m_event);
            ::Sleep(60000);
        }
        return true;
    }

private:
    HANDLE m_event;
};

// The program that is killed: converts the files of the folder it is given.
TEST(Win32JournalChild, ConvertsUntilKilled)
{
    const char* folders = std::getenv(ChildFolders);
    if (!folders)
        GTEST_SKIP() << "runs only as the child of Win32JournalTest";
    const std::string text = folders;
    const size_t bar = text.find('|'), bar2 = text.find('|', bar + 1);
    const std::string files = text.substr(0, bar), journalFolder = text.substr(bar + 1, bar2 - bar - 1);
    const HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, platform::win32::Wide(text.substr(bar2 + 1)).c_str());
    ASSERT_NE(event, nullptr);

    core::FileTable table;
    core::ListState state;
    coretest::RecordingHooks hooks;
    coretest::ScriptedDialogs dialogs;
    core::Journal journal({ journalFolder });
    core::Progress quiet; // the load reports its steps too
    HalfWay halfWay(event);
    std::vector<std::string> paths;
    for (const std::string& name : TheNames())
        paths.push_back(files + "\\" + name);
    core::LoadCommandLine(table, hooks, quiet, paths);
    coretest::Panel panel("P", "1", "4");
    dialogs.answers = { true };
    core::Convert({ table, state, hooks, hooks, dialogs, halfWay, journal }, panel);
}

class Win32JournalTest : public coretest::CommandTest {
protected:
    testsupport::TempDir journalDir;
};

TEST_F(Win32JournalTest, KilledHalfWayEveryNameComesBackByFileIndex)
{
    const Names names = TheNames();
    load(names);
    const std::string bystander = dir.write("notes.txt", "not listed");
    std::map<std::string, platform::FileIdentity> identities;
    for (const std::string& name : names)
        identities[name] = platform::IdentityOf(dir / name).value();

    const std::wstring eventName = L"renumbra-journal-test-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(event, nullptr);
    const std::wstring folders
        = platform::win32::Wide(dir.path() + "|" + journalDir.path() + "|") + eventName;
    ASSERT_TRUE(::SetEnvironmentVariableW(platform::win32::Wide(ChildFolders).c_str(), folders.c_str()));
    wchar_t self[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=Win32JournalChild.ConvertsUntilKilled";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child {};
    const bool started
        = ::CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child);
    ::SetEnvironmentVariableW(platform::win32::Wide(ChildFolders).c_str(), nullptr);
    ASSERT_TRUE(started);
    const DWORD waited = ::WaitForSingleObject(event, 90000);
    ::TerminateProcess(child.hProcess, 9);
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(child.hProcess, &code);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    ::CloseHandle(event);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the child never got half-way";
    ASSERT_EQ(code, 9u) << "the conversion ended before it was killed";
    const Names halfWay = filesIn();
    const size_t renamed = static_cast<size_t>(std::count_if(names.begin(), names.end(),
        [&](const std::string& name) { return !std::binary_search(halfWay.begin(), halfWay.end(), name); }));
    ASSERT_EQ(renamed, size_t(Files / 2)) << halfWay.front();

    // A fresh start of the program.
    table = core::FileTable();
    core::Journal fresh({ journalDir.path() });
    dialogs.answers = { true };
    core::OfferToRestore(list(), fresh);
    ASSERT_EQ(dialogs.asked.size(), 1u);

    Names expected = names;
    expected.push_back("notes.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(), expected);
    for (const std::string& name : names)
        ASSERT_EQ(platform::IdentityOf(dir / name), identities[name]) << name;
    EXPECT_EQ(testsupport::readFile(bystander), "not listed");
    EXPECT_EQ(column(core::FileTable::Result), Names(Files, ""));
}

} // namespace
