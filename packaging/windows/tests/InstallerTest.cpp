// The installer under Wine, run silently as a user would from a script:
// it installs into %LOCALAPPDATA%\Programs\Renumbra with a Start-menu entry
// and an uninstall key, the installed program keeps its settings in
// %APPDATA%\Renumbra, and the uninstaller takes away what the installer put
// in place and nothing of the user's.

#include "platform/win32/WideText.h"
#include "tests/support/TempDir.h"
#include "win32/tests/ProgramDriver.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <vector>

using platform::win32::Narrow;
using platform::win32::Wide;
using testsupport::exists;
using testsupport::NamesIn;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

const wchar_t* const UninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Renumbra";

// Runs the command line until every process it started has ended (the
// uninstaller starts a copy of itself from %TEMP% and ends at once: its
// own end says nothing); the first process's exit code, or -1 when the
// processes were still running after a minute and have been ended.
long RunToEnd(const std::string& commandLine)
{
    // Wine starts the desktop's process (explorer.exe, which stays) for the
    // first program with a window: started here, it stays out of the job.
    GetDesktopWindow();
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    std::wstring line = Wide(commandLine);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    // Suspended until it is in the job, so that nothing it starts escapes.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
            &startup, &process)) {
        ADD_FAILURE() << "cannot start " << commandLine << ": " << GetLastError();
        CloseHandle(job);
        return -1;
    }
    EXPECT_TRUE(AssignProcessToJobObject(job, process.hProcess));
    ResumeThread(process.hThread);
    // Wine posts no "no process left" message to a job's completion port:
    // the job's count of running processes is asked instead.
    const bool ended = wintest::WaitFor([&] {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION counts {};
        return QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &counts, sizeof counts, nullptr)
            && counts.ActiveProcesses == 0;
    }, 60000);
    if (!ended)
        TerminateJobObject(job, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(job);
    return ended ? static_cast<long>(code) : -1;
}

std::string StartMenuEntry()
{
    PWSTR programs = nullptr;
    EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_Programs, 0, nullptr, &programs), S_OK);
    const std::string entry = Narrow(programs ? programs : L"") + "\\Renumbra.lnk";
    CoTaskMemFree(programs);
    return entry;
}

// A value of the uninstall key; blank when the key or the value is missing.
std::string UninstallValue(const wchar_t* name)
{
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, UninstallKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return std::string();
    return Narrow(value);
}

void MakeFolder(const std::string& path)
{
    ASSERT_TRUE(CreateDirectoryW(Wide(path).c_str(), nullptr)) << path;
}

// The user's folders of a fresh account in a temporary folder, seen by this
// process and every process it starts.
class Installer : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : { "Local", "Local\\Programs", "Roaming", "Roaming\\Renumbra", "Temp" })
            MakeFolder(user / folder);
        SetEnvironmentVariableW(L"LOCALAPPDATA", Wide(user / "Local").c_str());
        SetEnvironmentVariableW(L"APPDATA", Wide(user / "Roaming").c_str());
        SetEnvironmentVariableW(L"TEMP", Wide(user / "Temp").c_str());
        SetEnvironmentVariableW(L"TMP", Wide(user / "Temp").c_str());
        // Left over from a run that was cut short.
        RegDeleteTreeW(HKEY_CURRENT_USER, UninstallKey);
        DeleteFileW(Wide(StartMenuEntry()).c_str());
    }

    std::string installed() const { return user / "Local\\Programs\\Renumbra"; }
    std::string settings() const { return user / "Roaming\\Renumbra\\Renumbra.ini"; }

    void install()
    {
        ASSERT_EQ(RunToEnd("\"" RENUMBRA_SETUP_EXE "\" /S"), 0);
        EXPECT_EQ(NamesIn(installed()),
            (std::vector<std::string> { "README.txt", "Renumbra.exe", "Uninstall.exe", "wic.spi" }));
        EXPECT_EQ(readFile(installed() + "\\Renumbra.exe"), readFile(RENUMBRA_STAGED_EXE));
    }

    void uninstall()
    {
        ASSERT_EQ(RunToEnd("\"" + installed() + "\\Uninstall.exe\" /S"), 0);
        EXPECT_FALSE(exists(StartMenuEntry()));
        EXPECT_EQ(UninstallValue(L"UninstallString"), "");
    }

    TempDir user;
};

TEST_F(Installer, InstallsAndUninstallsSilentlyLeavingTheUsersFiles)
{
    // Settings in code page 932 and a journal, as an earlier install left them.
    const std::string kept = "[DIR]\r\n1=C:\\\x8e\xca\x90\x5e\\,\x8e\xca\x90\x5e\r\n";
    writeFile(settings(), kept);
    writeFile(user / "Roaming\\Renumbra\\Renumbra.journal", "journal");

    install();
    EXPECT_TRUE(exists(StartMenuEntry()));
    EXPECT_EQ(UninstallValue(L"InstallLocation"), installed());
    EXPECT_EQ(UninstallValue(L"UninstallString"), "\"" + installed() + "\\Uninstall.exe\"");
    EXPECT_EQ(UninstallValue(L"DisplayVersion"), "1.5a");

    // A plug-in of the user's own beside the program.
    writeFile(installed() + "\\mine.spi", "plug-in");
    uninstall();
    EXPECT_EQ(NamesIn(installed()), std::vector<std::string> { "mine.spi" });
    EXPECT_EQ(readFile(settings()), kept);
    EXPECT_EQ(readFile(user / "Roaming\\Renumbra\\Renumbra.journal"), "journal");
}

TEST_F(Installer, TheInstalledProgramKeepsItsSettingsInAppData)
{
    RemoveDirectoryW(Wide(user / "Roaming\\Renumbra").c_str());
    install();
    {
        wintest::RunningProgram program(installed() + "\\Renumbra.exe", {});
        EXPECT_EQ(program.close(), 0u);
    }
    // The first close made the folder; nothing was written beside the program.
    const std::string written = readFile(settings());
    EXPECT_NE(written.find("[LOCATE]"), std::string::npos) << written;
    EXPECT_FALSE(exists(installed() + "\\Renumbra.ini"));

    uninstall();
    EXPECT_FALSE(exists(installed())) << "an empty program folder goes";
    EXPECT_EQ(readFile(settings()), written);
}

} // namespace
