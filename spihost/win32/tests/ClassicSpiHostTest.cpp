#include "spihost/win32/ClassicSpiHost.h"
#include "spihost/win32/tests/WinTestSupport.h"
#include "spihost/win32/tests/fixtures/TestPluginCalls.h"

#include <string>
#include <vector>

namespace {

using spihost::ClassicSpiHost;
using spihost::ClassicSpiPlugin;
using wintest::TestPlugin;

// What a test plug-in records, through its export.
TestPluginCalls& CallsOf(const std::string& pluginPath)
{
    const HMODULE library = GetModuleHandleW(platform::win32::Wide(pluginPath).c_str());
    FARPROC entry = nullptr;
    for (const char* name : { "TestPluginCalls", "TestPluginCalls_@0", "TestPluginCalls_" })
        if (library && !entry)
            entry = GetProcAddress(library, name);
    if (!entry)
        throw std::runtime_error("no TestPluginCalls in " + pluginPath);
    return *reinterpret_cast<TestPluginCallsEntry>(reinterpret_cast<void*>(entry))();
}

std::string Request(int width, int height, const std::string& mode = "ok")
{
    return "RNT " + std::to_string(width) + " " + std::to_string(height) + " " + mode + "\n";
}

// The honest plug-in's picture: pixel (x, y) R 0x80, G y, B x.
void ExpectHonestPicture(const platform::Bitmap& bitmap, int width, int height)
{
    ASSERT_EQ(bitmap.width, width);
    ASSERT_EQ(bitmap.height, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(bitmap.at(x, y), 0xFF800000u | uint32_t(y) << 8 | uint32_t(x)) << x << "," << y;
}

class ClassicSpiHostTest : public wintest::TempFolderTest {
protected:
    ClassicSpiHost host { [this](const std::string& message) { reports.push_back(message); } };
    std::vector<std::string> reports;

    int listed() const
    {
        int n = 0;
        for (const ClassicSpiPlugin* p = host.firstPlugin(); p; p = p->next())
            ++n;
        return n;
    }
};

// The folder's libraries of this build's suffix are loaded; a file that is
// no library, a folder named like one and another suffix are skipped.
TEST_F(ClassicSpiHostTest, LoadsTheUsableLibrariesOfTheFolder)
{
    ASSERT_TRUE(CreateDirectoryW(platform::win32::Wide(dir + "plugins").c_str(), nullptr));
    const std::string folder = dir + "plugins";
    const std::string suffix = ClassicSpiHost::PluginSuffix;
    ASSERT_TRUE(wintest::CopyInto(TestPlugin("honest"), folder + "\\honest" + suffix));
    ASSERT_TRUE(wintest::CopyInto(TestPlugin("wic"), folder + "\\WIC" + suffix));
    ASSERT_TRUE(wintest::CopyInto(TestPlugin("honest"), folder + "\\other.dll"));
    ASSERT_TRUE(wintest::WriteBytes(folder + "\\broken" + suffix, "not a library"));
    ASSERT_TRUE(CreateDirectoryW(platform::win32::Wide(folder + "\\folder" + suffix).c_str(), nullptr));

    // The default folder ends with a separator: the pattern and the paths
    // then hold two in a row, and are used as they are.
    ClassicSpiHost trailing;
    trailing.LoadPlugins(folder + "\\");
    EXPECT_EQ(trailing.folder(), folder + "\\");
    ASSERT_NE(trailing.firstPlugin(), nullptr);
    EXPECT_NE(trailing.firstPlugin()->path().find("plugins\\\\"), std::string::npos);
    ASSERT_NE(trailing.firstPlugin()->next(), nullptr);

    host.LoadPlugins(folder);
    EXPECT_EQ(host.folder(), folder);
    ASSERT_EQ(listed(), 2);
    for (const ClassicSpiPlugin* p = host.firstPlugin(); p; p = p->next()) {
        EXPECT_TRUE(p->IsSupported && p->GetPictureInfo && p->GetPicture);
        EXPECT_FALSE(p->GetPreview || p->GetArchiveInfo || p->GetFile);
        const bool wic = p->path().find("WIC") != std::string::npos;
        // Only wic has the W calls.
        EXPECT_EQ(p->IsSupportedW != nullptr, wic) << p->path();
        EXPECT_EQ(p->GetPictureW != nullptr, wic) << p->path();
    }
    host.LoadPlugins(dir + "missing");
    EXPECT_EQ(listed(), 2);
    EXPECT_TRUE(reports.empty());
}

// Entry points are bound by their plain and by their decorated names.
TEST_F(ClassicSpiHostTest, BindsPlainAndDecoratedNames)
{
    for (const char* name : { "honest", "decorated" }) {
        ClassicSpiHost one;
        ASSERT_TRUE(one.AddPlugin(TestPlugin(name))) << name;
        const std::string path = write(std::string(name) + ".rnt", Request(7, 5));
        ASSERT_TRUE(one.SetFile(path)) << name;
        ASSERT_TRUE(one.LoadPicture()) << name;
        ExpectHonestPicture(one.bitmap(), 7, 5);
    }
}

// A name the ANSI code page holds reaches an A-only plug-in as it is; one
// it cannot hold as its 8.3 name, or, without one, in memory.
TEST_F(ClassicSpiHostTest, NamesAnAOnlyPluginCanOpen)
{
    ASSERT_TRUE(host.AddPlugin(TestPlugin("honest")));
    TestPluginCalls& calls = CallsOf(TestPlugin("honest"));

    const std::string japanese = write("写真.rnt", Request(3, 2));
    ASSERT_TRUE(host.SetFile(japanese));
    ASSERT_TRUE(host.LoadPicture());
    EXPECT_EQ(calls.lastInMemory, 0);
    if (GetACP() == 932) {
        EXPECT_EQ(std::string(calls.lastPath), dir + "\x8e\xca\x90\x5e.rnt"); // 写真 in Shift-JIS
    }

    const std::string korean = write("사진🙂.rnt", Request(6, 4));
    ASSERT_TRUE(host.SetFile(korean));
    ASSERT_TRUE(host.LoadPicture());
    ExpectHonestPicture(host.bitmap(), 6, 4);
    EXPECT_EQ(calls.lastInMemory, 0);
    EXPECT_EQ(std::string(calls.lastPath).find('?'), std::string::npos) << calls.lastPath;
    EXPECT_NE(std::string(calls.lastPath).find('~'), std::string::npos) << calls.lastPath;

    host.SetShortNamesAllowed(false);
    const int probes = calls.isSupported;
    ASSERT_TRUE(host.SetFile(korean));
    EXPECT_EQ(calls.isSupported, probes + 1);
    EXPECT_EQ(calls.lastInMemory, 1); // the 2 KB head in place of the handle
    ASSERT_TRUE(host.LoadPicture());
    EXPECT_EQ(calls.lastInMemory, 1);
    ExpectHonestPicture(host.bitmap(), 6, 4);
}

// A plug-in with the W calls gets every name through them, in UTF-16,
// whatever the code page holds: never an 8.3 name, never the picture in
// memory, and its A calls are not used.
TEST_F(ClassicSpiHostTest, UsesTheWideCallsWhereThePluginHasThem)
{
    ASSERT_TRUE(host.AddPlugin(TestPlugin("wide")));
    TestPluginCalls& calls = CallsOf(TestPlugin("wide"));
    host.SetShortNamesAllowed(false);
    for (const char* name : { "plain.rnt", "写真.rnt", "사진🙂.rnt" }) {
        SCOPED_TRACE(name);
        const int wide = calls.wideCalls;
        const std::string path = write(name, Request(5, 3));
        ASSERT_TRUE(host.SetFile(path));
        ASSERT_TRUE(host.LoadPicture());
        ExpectHonestPicture(host.bitmap(), 5, 3);
        EXPECT_EQ(calls.wideCalls, wide + 3);
        EXPECT_EQ(std::string(calls.lastPath), path);
        EXPECT_EQ(calls.lastInMemory, 0);
    }
    EXPECT_EQ(calls.isSupported + calls.getPictureInfo + calls.getPicture, 0);
}

// Native files are never offered to a plug-in.
TEST_F(ClassicSpiHostTest, NativeFilesAreNotOffered)
{
    ASSERT_TRUE(host.AddPlugin(TestPlugin("honest")));
    TestPluginCalls& calls = CallsOf(TestPlugin("honest"));
    const int probes = calls.isSupported;
    for (const char* name : { "a.bmp", "a.ICO", "a.wmf", "a.Emf" })
        EXPECT_TRUE(host.SetFile(write(name, Request(2, 2)))) << name;
    EXPECT_EQ(calls.isSupported, probes);
    EXPECT_FALSE(host.LoadPicture()); // no native reader given
    EXPECT_FALSE(host.SetFile(write("a.bmp.txt", "plain text")));
}

// A plug-in that faults in any call is dropped with a message, and the
// program goes on with the next one.
TEST_F(ClassicSpiHostTest, APluginThatFaultsIsDropped)
{
    for (const char* mode : { "probe", "info", "picture" }) {
        SCOPED_TRACE(mode);
        reports.clear();
        ClassicSpiHost one { [this](const std::string& message) { reports.push_back(message); } };
        ASSERT_TRUE(one.AddPlugin(TestPlugin("crash")));
        ASSERT_TRUE(one.AddPlugin(TestPlugin("honest")));
        const std::string path = write(std::string(mode) + ".rnt", Request(4, 3, mode));
        const bool accepted = one.SetFile(path);
        ASSERT_TRUE(accepted);
        if (std::string(mode) != "probe") {
            EXPECT_NE(one.chosenPlugin()->path().find("crash"), std::string::npos);
            EXPECT_FALSE(one.LoadPicture());
        }
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("crash"), std::string::npos) << reports[0];
        ASSERT_NE(one.firstPlugin(), nullptr);
        EXPECT_NE(one.firstPlugin()->path().find("honest"), std::string::npos);
        EXPECT_EQ(one.firstPlugin()->next(), nullptr);
        ASSERT_TRUE(one.SetFile(path));
        ASSERT_TRUE(one.LoadPicture());
        ExpectHonestPicture(one.bitmap(), 4, 3);
        EXPECT_EQ(reports.size(), 1u);
    }
}

struct LibraryLoad {
    std::wstring path;
    HMODULE library = nullptr;
};

DWORD WINAPI LoadOnThisThread(void* context)
{
    auto* load = static_cast<LibraryLoad*>(context);
    load->library = LoadLibraryW(load->path.c_str());
    return 0;
}

// A library that faults while it loads is skipped like one that cannot be
// loaded, and leaves the system's loader usable: another thread loads a
// library afterwards (it would wait for ever on a loader still held by a
// load that never finished).
TEST_F(ClassicSpiHostTest, APluginThatFaultsWhileLoadingIsSkipped)
{
    EXPECT_FALSE(host.AddPlugin(TestPlugin("crashload")));
    EXPECT_EQ(listed(), 0);
    LibraryLoad load { platform::win32::Wide(TestPlugin("wide")) };
    const HANDLE thread = CreateThread(nullptr, 0, LoadOnThisThread, &load, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_NE(load.library, nullptr);
    if (load.library)
        FreeLibrary(load.library);
    EXPECT_TRUE(host.AddPlugin(TestPlugin("honest")));
    EXPECT_TRUE(reports.empty());
}

// Success with blocks that do not hold the picture, or an info record out of
// bounds, gives no picture and keeps the plug-in; the budget refuses a huge
// picture before "GetPicture".
TEST_F(ClassicSpiHostTest, GarbageResultsGiveNoPicture)
{
    ASSERT_TRUE(host.AddPlugin(TestPlugin("garbage")));
    TestPluginCalls& calls = CallsOf(TestPlugin("garbage"));
    struct Case {
        const char* mode;
        bool asked; // whether "GetPicture" is called at all
    };
    const Case cases[] = {
        { "nullheader", true },
        { "nullbits", true },
        { "shortbits", true },
        { "shortheader", true },
        { "narrow", true },
        { "wild", true },
        { "overbudget", false },
        { "huge", false },
        { "negative", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const int pictures = calls.getPicture;
        ASSERT_TRUE(host.SetFile(write(std::string(c.mode) + ".rnt", Request(8, 8, c.mode))));
        EXPECT_FALSE(host.LoadPicture());
        EXPECT_TRUE(host.bitmap().empty());
        EXPECT_EQ(calls.getPicture, pictures + c.asked);
    }
    // An hInfo that is no block is given back without harm.
    ASSERT_TRUE(host.SetFile(write("wildinfo.rnt", Request(5, 2, "wildinfo"))));
    ASSERT_TRUE(host.LoadPicture());
    ExpectHonestPicture(host.bitmap(), 5, 2);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(listed(), 1);
}

// A plug-in that answers 2 for a 48-byte file is taken as accepting it (the
// answer is not zero). When its GetPictureInfo or its GetPicture then fails
// with 2, nothing it left in their out-arguments is freed or read.
TEST_F(ClassicSpiHostTest, AnAnswerOfTwoForA48ByteFile)
{
    ASSERT_TRUE(host.AddPlugin(TestPlugin("answer2")));
    TestPluginCalls& calls = CallsOf(TestPlugin("answer2"));
    EXPECT_FALSE(host.SetFile(write("short.dat", std::string(47, 'x'))));
    for (const char* first : { "i", "p" }) {
        SCOPED_TRACE(first);
        const std::string path = write(std::string(first) + ".dat", first + std::string(47, 'x'));
        const int pictures = calls.getPicture;
        ASSERT_TRUE(host.SetFile(path));
        EXPECT_FALSE(host.LoadPicture());
        EXPECT_EQ(calls.getPicture, pictures + (first[0] == 'p'));
        ASSERT_TRUE(host.SetFile(path)); // the plug-in looks at its blocks again
        EXPECT_EQ(calls.blocksIntact, 1);
    }
    EXPECT_TRUE(reports.empty());
}

} // namespace
