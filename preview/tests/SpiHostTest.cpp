/*
 * Runs TSpiload against real shared libraries: fixture plug-ins are copied into a temporary
 * folder, the host loads them, and small text files such as "SPI 640 480" tell the fixture what
 * picture to produce. Each library counts the calls it gets, and the tests read those counters
 * through a second handle on the same path, so they can tell which plug-in was asked and how
 * often. A test follows the host's order of calls: LoadPlugins, then SetFile to choose a reader,
 * then LoadPicture, then bitmap(). Bitmaps and icons built in memory cover the files the host
 * reads without a plug-in.
 */
#include "preview/SpiHost.h"

#include "core/Errors.h"
#include "preview/tests/FreeWatch.h"
#include "preview/tests/fixtures/FixtureStats.h"
#include "tests/support/DibBuilder.h"

#include "tests/support/TempDir.h"
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// A fixture plug-in copied into the test's folder. Each copy is its own
// library with its own counters.
std::string Install(const testsupport::TempDir& dir, const std::string& fixture, const std::string& as)
{
    return dir.write(as, testsupport::readFile(std::string(FIXTURE_DIR) + "/" + fixture + ".spi"));
}

// A library the process has loaded, looked up without loading it.
class Loaded {
public:
    // RTLD_NOLOAD gives null unless the library is already in the process, so this works as a test
    // of residence. When it succeeds it also adds a reference, which keeps the library in memory
    // while the object lives, even after the host has let it go.
    explicit Loaded(const std::string& path)
        : m_handle(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD))
    {
    }
    ~Loaded()
    {
        // Gives back the reference the constructor took; without this a later check that the host
        // unloaded the library would fail.
        if (m_handle)
            ::dlclose(m_handle);
    }
    explicit operator bool() const { return m_handle != nullptr; }
    void* symbol(const char* name) const { return ::dlsym(m_handle, name); }
    FixtureStats& stats() const { return *reinterpret_cast<FixtureStatsEntry>(symbol("FixtureStats_"))(); }

private:
    void* m_handle;
};

// Walks the host's chain from firstPlugin() and keeps its order, which is also the order in which
// plug-ins are offered a file. The pointers are the host's own nodes.
std::vector<const TSpi_plugin*> List(const TSpiload& host)
{
    std::vector<const TSpi_plugin*> list;
    for (const TSpi_plugin* p = host.firstPlugin(); p; p = p->next())
        list.push_back(p);
    return list;
}

// Tells which file a plug-in came from by comparing the address of its IsSupported function. Two
// copies of one fixture are mapped separately, so their addresses differ although their code is
// the same.
bool IsEntryOf(const TSpi_plugin* plugin, const Loaded& library)
{
    return plugin && reinterpret_cast<void*>(plugin->IsSupported) == library.symbol("IsSupported");
}

// The names of the folder's entries in the order the folder lists them.
std::vector<std::string> Listing(const std::string& folder)
{
    // readdir does not sort, so the order is up to the file system and has to be read, not
    // assumed. The list also holds "." and "..", which callers filter out.
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* entry = ::readdir(dir))
        names.push_back(entry->d_name);
    ::closedir(dir);
    return names;
}

class SpiHostTest : public testsupport::TempDirTest {
protected:
    // One plug-in folder beside the pictures' folder.
    std::string plugins = dir / "plugins";
    std::string pictures = dir / "pictures";

    // Both folders must exist before a test installs a plug-in or writes a picture, so a derived
    // fixture with its own SetUp calls this one first.
    void SetUp() override
    {
        ::mkdir(plugins.c_str(), 0755);
        ::mkdir(pictures.c_str(), 0755);
    }
    std::string Picture(const std::string& name, const std::string& content)
    {
        return dir.write("pictures/" + name, content);
    }
};

TEST_F(SpiHostTest, KeepsOnlyLibrariesWithTheThreeRequiredEntryPoints)
{
    const std::string required = Install(dir, "required", "plugins/required.spi");
    const std::string full = Install(dir, "full", "plugins/Full.SPI");
    const std::string noPicture = Install(dir, "nopicture", "plugins/nopicture.spi");
    const std::string noInfo = Install(dir, "noinfo", "plugins/noinfo.Spi");
    const std::string otherName = Install(dir, "required", "plugins/required.so");
    // Has the right extension but cannot be loaded as a library; the folder made next has the
    // right extension but is no file. Neither may add an entry or stop the others from loading.
    dir.write("plugins/broken.spi", "not a library");
    ::mkdir((plugins + "/folder.spi").c_str(), 0755);

    TSpiload host;
    host.LoadPlugins(plugins);
    EXPECT_EQ(host.folder(), plugins);
    const Loaded keptRequired(required), keptFull(full);
    ASSERT_TRUE(keptRequired);
    ASSERT_TRUE(keptFull);
    // The handle is a temporary, gone at the end of the statement, so the check itself leaves no
    // reference behind.
    EXPECT_FALSE(Loaded(noPicture)) << "a library without GetPicture is unloaded";
    EXPECT_FALSE(Loaded(noInfo)) << "a library without GetPictureInfo is unloaded";
    EXPECT_FALSE(Loaded(otherName)) << "only .spi names are loaded";

    const auto list = List(host);
    ASSERT_EQ(list.size(), 2u);
    // The two may come in either order, so each entry is first matched to its library and then
    // checked for the optional functions, which only the "full" fixture exports.
    for (const TSpi_plugin* plugin : list) {
        ASSERT_TRUE(IsEntryOf(plugin, keptRequired) || IsEntryOf(plugin, keptFull));
        const bool optional = IsEntryOf(plugin, keptFull);
        EXPECT_EQ(plugin->GetPreview != nullptr, optional);
        EXPECT_EQ(plugin->GetArchiveInfo != nullptr, optional);
        EXPECT_EQ(plugin->GetFile != nullptr, optional);
    }
}

TEST_F(SpiHostTest, FirstListedOfTwoAcceptingPluginsWins)
{
    Install(dir, "required", "plugins/one.spi");
    Install(dir, "required", "plugins/two.spi");
    // The expected order is taken from the folder itself, since the names alone do not tell which
    // copy is listed first.
    std::vector<std::string> order;
    for (const std::string& name : Listing(plugins))
        if (name.ends_with(".spi"))
            order.push_back(plugins + "//" + name);
    ASSERT_EQ(order.size(), 2u);

    TSpiload host;
    host.LoadPlugins(plugins + "/"); // a trailing separator gives "//" in the paths
    const Loaded first(order[0]), second(order[1]);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    const auto list = List(host);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(IsEntryOf(list[0], first));
    EXPECT_TRUE(IsEntryOf(list[1], second));

    ASSERT_TRUE(host.SetFile(Picture("pic.jpg", "SPI 4 3\n")));
    EXPECT_EQ(host.chosenPlugin(), list[0]);
    // Both copies would accept this file, so a count of 0 in the second shows that the search
    // stops at the first acceptance.
    EXPECT_EQ(second.stats().isSupported, 0) << "the plug-ins behind the first taker are not asked";
    ASSERT_TRUE(host.LoadPicture());
    EXPECT_EQ(first.stats().getPicture, 1);
    EXPECT_EQ(second.stats().getPicture, 0);
}

TEST_F(SpiHostTest, MissingOrEmptyFolderGivesAnEmptyList)
{
    TSpiload missing;
    missing.LoadPlugins(dir / "nowhere");
    EXPECT_EQ(missing.firstPlugin(), nullptr);

    TSpiload root; // the empty text names the root folder
    root.LoadPlugins("");
    EXPECT_EQ(root.folder(), "");
    // An empty .bmp is accepted because SetFile goes by the extension here and leaves the content
    // to LoadPicture. The .jpg below needs a plug-in that takes it, and there is none.
    EXPECT_TRUE(root.SetFile(Picture("a.bmp", ""))) << "native files need no plug-in";
    EXPECT_FALSE(root.SetFile(Picture("a.jpg", "SPI 1 1\n")));
}

TEST_F(SpiHostTest, NativeExtensionsInAnyCaseAreNeverOffered)
{
    const std::string path = Install(dir, "full", "plugins/full.spi");
    TSpiload host;
    host.LoadPlugins(plugins);
    const Loaded plugin(path);
    // Every file holds text the fixture would accept, so a count of 0 shows that the extension
    // alone kept it from the plug-in. In "e.jpeg.BmP" only the last extension counts.
    for (const char* name : { "a.bmp", "b.Ico", "c.WMF", "d.eMf", "e.jpeg.BmP" }) {
        SCOPED_TRACE(name);
        const std::string file = Picture(name, "SPI 2 2\n");
        ASSERT_TRUE(host.SetFile(file));
        EXPECT_EQ(plugin.stats().isSupported, 0);
        // Caught by hand because the message is compared too. The text is no bitmap, so the host's
        // own reader raises an error, unlike an empty file, for which LoadPicture returns false.
        try {
            host.LoadPicture();
            ADD_FAILURE() << "no error";
        } catch (const core::UserError& error) {
            EXPECT_STREQ(error.what(), "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です");
        }
        EXPECT_TRUE(host.bitmap().isNull());
    }
}

TEST_F(SpiHostTest, ExtensionDecidesBetweenNativeReadingAndThePlugins)
{
    const std::string path = Install(dir, "required", "plugins/required.spi");
    TSpiload host;
    host.LoadPlugins(plugins);
    const Loaded plugin(path);
    ::mkdir((pictures + "/pics.d").c_str(), 0755);
    ::mkdir((pictures + "/a.b").c_str(), 0755);
    // The extension runs from the last dot of the file's name, dot included, in capitals. A dot in
    // a folder's name does not count, so "pics.d/image" has none, while "name." has just ".". The
    // long name shows that nothing is cut off.
    struct {
        const char* name;
        const char* extension;
        bool offered;
    } cases[] = {
        { "pics.d/image", "", true },
        { "a.jpeg.bmp", ".BMP", false },
        { "name.", ".", true },
        { "photo.jpg", ".JPG", true },
        { "a.b/c.Tiff", ".TIFF", true },
        { "long.abcdefghijklmnopqrstuvwxyz0123456789", ".ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on through all cases, so each case looks at the difference: 1 when the
        // plug-in was offered the file, 0 when it was not.
        const int asked = plugin.stats().isSupported;
        const std::string file = Picture(c.name, "SPI 1 1\n");
        EXPECT_TRUE(host.SetFile(file));
        EXPECT_EQ(host.file(), file);
        EXPECT_EQ(host.extension(), c.extension);
        EXPECT_EQ(plugin.stats().isSupported - asked, c.offered ? 1 : 0);
    }
}

TEST_F(SpiHostTest, ProbeGetsAFreshReadOnlyDescriptorThatIsClosedAfterwards)
{
    const std::string path = Install(dir, "required", "plugins/required.spi");
    TSpiload host;
    host.LoadPlugins(plugins);
    const Loaded plugin(path);
    const std::string file = Picture("pic.png", "SPI 1 1\n");
    // The second round sets the same file again and must probe again from offset 0, so neither the
    // earlier answer nor the earlier descriptor may be reused.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(host.SetFile(file));
        EXPECT_EQ(plugin.stats().isSupported, round);
        EXPECT_EQ(plugin.stats().lastFdAccess, O_RDONLY);
        EXPECT_EQ(plugin.stats().lastOffset, 0);
        // F_GETFD fails on a closed descriptor. The check must come before anything else is
        // opened, since the system hands out the lowest free number again.
        EXPECT_EQ(::fcntl(plugin.stats().lastFd, F_GETFD), -1) << "descriptor left open";
    }
    // Here the plug-in is asked and says no, in contrast to the files below, which must not reach
    // it.
    EXPECT_FALSE(host.SetFile(Picture("other.png", "GIF89a")));

    // Files that cannot be opened, or are no regular files, are refused
    // without asking the plug-in (and a pipe does not hang the probe).
    const std::string pipe = pictures + "/pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Read after the refused probe above, so the three paths that follow must leave the count
    // exactly here.
    const int asked = plugin.stats().isSupported;
    EXPECT_FALSE(host.SetFile(pictures + "/gone.png"));
    EXPECT_FALSE(host.SetFile(pipe));
    EXPECT_FALSE(host.SetFile(pictures));
    EXPECT_EQ(plugin.stats().isSupported, asked);
}

// Adds a host that already has the "required" fixture as its only plug-in, so each test can go
// straight to SetFile and LoadPicture.
class SpiPictureTest : public SpiHostTest {
protected:
    std::string pluginPath;
    TSpiload host;

    void SetUp() override
    {
        SpiHostTest::SetUp();
        pluginPath = Install(dir, "required", "plugins/required.spi");
        host.LoadPlugins(plugins);
    }
    // Loads a picture, then tells whether every block the plug-in handed out was freed.
    bool LoadAndCheckBlocks(const std::string& content, bool& loaded)
    {
        // Held for the whole method so that the reference to the counters stays valid.
        const Loaded plugin(pluginPath);
        FixtureStats& stats = plugin.stats();
        // Clears blocks left from earlier loads; otherwise a stale address would be looked up
        // among the frees of this load.
        std::fill(std::begin(stats.handedOut), std::end(stats.handedOut), nullptr);
        EXPECT_TRUE(host.SetFile(Picture("pic.xyz", content)));
        // Started after SetFile, just before the load whose frees are to be checked.
        freewatch::Start();
        loaded = host.LoadPicture();
        bool allFreed = true;
        // Empty slots are skipped. Where freewatch is not available the check passes without
        // having looked, and the tests then rest on their other expectations.
        for (void* block : stats.handedOut)
            if (block && freewatch::Available() && !freewatch::WasFreed(block))
                allFreed = false;
        return allFreed;
    }
};

TEST_F(SpiPictureTest, ReportedSizeGivesTheBitmapAndEveryBlockIsFreed)
{
    bool loaded = false;
    EXPECT_TRUE(LoadAndCheckBlocks("SPI 640 480\n", loaded));
    ASSERT_TRUE(loaded);
    const QImage& bitmap = host.bitmap();
    ASSERT_EQ(bitmap.width(), 640);
    ASSERT_EQ(bitmap.height(), 480);
    // The four corners would show a picture that is upside down, mirrored or shifted by a wrong
    // row length. At (639, 479) the expected colour is qRgb(128, 223, 127), as 479 & 0xFF is 223
    // and 639 & 0xFF is 127.
    for (auto [x, y] : { std::pair { 0, 0 }, { 639, 0 }, { 0, 479 }, { 639, 479 }, { 300, 200 } }) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_EQ(bitmap.pixel(x, y), qRgb(0x80, y & 0xFF, x & 0xFF));
    }
    const Loaded plugin(pluginPath);
    EXPECT_EQ(plugin.stats().getPictureInfo, 1);
    EXPECT_EQ(plugin.stats().getPicture, 1);
}

// The host keeps no decoded picture for a path it has seen: setting the same file again costs a
// full round of calls, so both counters reach 2.
TEST_F(SpiPictureTest, SameFileTwiceIsDecodedTwice)
{
    const std::string file = Picture("twice.xyz", "SPI 3 2\n");
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(host.SetFile(file));
        ASSERT_TRUE(host.LoadPicture());
    }
    const Loaded plugin(pluginPath);
    EXPECT_EQ(plugin.stats().getPictureInfo, 2);
    EXPECT_EQ(plugin.stats().getPicture, 2);
}

TEST_F(SpiPictureTest, FailuresGiveNoPictureAndFreeEveryBlock)
{
    struct {
        const char* content;
        bool pictureAsked;
    } cases[] = {
        { "SPI 640 480 infofail\n", false },
        { "SPI 640 480 picfail\n", true },
        { "SPI 640 480 shortbits\n", true },
        { "SPI 640 480 badheader\n", true },
        { "SPI 640 480 nullbits\n", true },
        { "SPI 0 480\n", false },
        { "SPI 640 0\n", false },
        { "SPI -4 10\n", false },
        { "SPI 10 -4\n", false },
        { "SPI 100000 100000\n", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const int asked = Loaded(pluginPath).stats().getPicture;
        // A good picture is loaded first so that there is a bitmap to lose; without it the null
        // check below would pass even if a failure left the old bitmap in place.
        ASSERT_TRUE(host.SetFile(Picture("ok.xyz", "SPI 2 2\n")));
        ASSERT_TRUE(host.LoadPicture());
        // Starts as true so that the expectation of false proves the load wrote it.
        bool loaded = true;
        EXPECT_TRUE(LoadAndCheckBlocks(c.content, loaded));
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(host.bitmap().isNull()) << "the previous picture is dropped";
        // The good picture accounts for one call. A failure after the size was accepted adds a
        // second, giving 2; a failed info call or a refused size stops before GetPicture and
        // leaves 1.
        EXPECT_EQ(Loaded(pluginPath).stats().getPicture - asked, c.pictureAsked ? 2 : 1);
    }
}

TEST_F(SpiPictureTest, NativeFilesAreReadByTheProgram)
{
    using namespace dibtest;
    // Pixels are stored blue first, so the bytes 33 22 11 must come out as 0xFF112233, with full
    // alpha since the file has none.
    const Data bmp
        = BmpFile(InfoHeader({ .width = 2, .height = 1 }), Rows({ { 0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA } }));
    ASSERT_TRUE(host.SetFile(Picture("a.bmp", Text(bmp))));
    ASSERT_TRUE(host.LoadPicture());
    EXPECT_EQ(host.bitmap().format(), QImage::Format_RGB32);
    EXPECT_EQ(host.bitmap().pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(host.bitmap().pixel(1, 0), 0xFFAABBCCu);

    Data ico { 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 32, 0 };
    // An icon's header counts the colour rows and the mask rows together, so a height of 2
    // describes a picture one row high: one colour row, then one mask row.
    const Data image = InfoHeader({ .width = 1, .height = 2, .bitCount = 32 })
        + Rows({ { 0x33, 0x22, 0x11, 0x80 } }) + Rows({ { 0 } });
    Put32(ico, uint32_t(image.size()));
    // The image starts at byte 22: the 14 bytes above plus two 32-bit values of 4 bytes each, this
    // one included.
    Put32(ico, 22);
    ASSERT_TRUE(host.SetFile(Picture("a.ico", Text(ico + image))));
    ASSERT_TRUE(host.LoadPicture());
    EXPECT_EQ(host.bitmap().format(), QImage::Format_ARGB32);
    // The alpha byte 0x80 from the file survives, which is why the format must be ARGB32 here.
    EXPECT_EQ(host.bitmap().pixel(0, 0), 0x80112233u);

    // An empty file is a quiet failure, and the icon loaded before it must be gone.
    ASSERT_TRUE(host.SetFile(Picture("empty.BMP", "")));
    EXPECT_FALSE(host.LoadPicture());
    EXPECT_TRUE(host.bitmap().isNull());

    // This file does not exist. SetFile still accepts it by its extension without opening it, so
    // the error only comes from LoadPicture.
    ASSERT_TRUE(host.SetFile(pictures + "/moved.bmp"));
    EXPECT_THROW(host.LoadPicture(), core::UserError);
}

TEST_F(SpiHostTest, DestructionUnloadsEveryPlugin)
{
    const std::string one = Install(dir, "required", "plugins/one.spi");
    const std::string two = Install(dir, "full", "plugins/two.spi");
    {
        TSpiload host;
        host.LoadPlugins(plugins);
        // Temporaries again: a named handle would hold the library in memory past the host's end
        // and make the checks after the block fail.
        ASSERT_TRUE(Loaded(one));
        ASSERT_TRUE(Loaded(two));
    }
    EXPECT_FALSE(Loaded(one));
    EXPECT_FALSE(Loaded(two));
}

} // namespace

namespace {

// The fixture's pixel (x, y) of the full picture, and of the picture reduced
// to every k-th pixel (what a plug-in's own scaling hands over) or averaged
// over k x k blocks (what the host makes of a full picture).
QRgb FullPixel(int x, int y)
{
    return qRgb(0x80, y & 0xFF, x & 0xFF);
}
QRgb SampledPixel(int k, int x, int y)
{
    // With k = 2, pixel (130, 101) is the full picture's pixel (260, 202).
    return FullPixel(x * k, y * k);
}
QRgb AveragedPixel(int k, int x, int y)
{
    // Mean of the k coordinates from `start` on, each counted k times, with half the divisor added
    // to round to nearest. For k = 2 and start = 260 this is (1040 + 2 + 2) / 4 = 261, then 261 &
    // 0xFF = 5. Masking after the mean needs blocks that do not cross a multiple of 256, which
    // holds for k = 2.
    const auto mean
        = [k](int start) { return (start * k * k + k * k * (k - 1) / 2 + k * k / 2) / (k * k) & 0xFF; };
    return qRgb(0x80, mean(y * k), mean(x * k));
}

class BoxTest : public SpiHostTest {
protected:
    // A new host with one fixture as its only plug-in (a folder of its own
    // each time, so every case starts with fresh counters), and the picture
    // loaded for the box.
    bool Load(const char* fixture, QSize box, const std::string& content)
    {
        // The previous host goes first, and its library with it, before the next case's copy is
        // installed and loaded.
        host.reset();
        const std::string folder = plugins + "/" + std::to_string(++cases);
        ::mkdir(folder.c_str(), 0755);
        pluginPath = Install(dir, fixture, "plugins/" + std::to_string(cases) + "/" + fixture + ".spi");
        host = std::make_unique<TSpiload>();
        host->LoadPlugins(folder);
        // The box has to be known before LoadPicture, which picks the call and the reduction by
        // it.
        host->SetBox(box);
        EXPECT_TRUE(host->SetFile(Picture("pic.xyz", content)));
        return host->LoadPicture();
    }
    // The handle is gone when this returns; the reference stays valid because `host` still has the
    // library loaded.
    FixtureStats& stats() { return Loaded(pluginPath).stats(); }

    int cases = 0;
    std::string pluginPath;
    std::unique_ptr<TSpiload> host;
};

TEST_F(BoxTest, ScaledExportServesABoxAndTheOldCallsServeTheRest)
{
    enum Pixels { Full, Sampled, Averaged };
    // Fitted into 300 x 300, the picture would be 300 x 225. Halving gives 320 x 240, which still
    // covers that, while a third would give 213 x 160, so 2 is the divisor. A box larger than the
    // picture never enlarges it.
    struct {
        const char* fixture;
        QSize box;
        bool scaledCall;
        QSize bitmap;
        Pixels pixels;
    } const cases[] = {
        { "required", {}, false, { 640, 480 }, Full },
        { "required", { 300, 300 }, false, { 320, 240 }, Averaged }, // reduced by the host
        { "required", { 2000, 2000 }, false, { 640, 480 }, Full },
        { "scaled", {}, false, { 640, 480 }, Full }, // no box: the full picture
        { "scaled", { 300, 300 }, true, { 320, 240 }, Sampled }, // reduced by the plug-in
        { "scaled", { 2000, 2000 }, true, { 640, 480 }, Full },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixture << " " << c.box.width());
        ASSERT_TRUE(Load(c.fixture, c.box, "SPI 640 480\n"));
        EXPECT_EQ(stats().getPictureInfo, 1);
        EXPECT_EQ(stats().getPictureScaled, c.scaledCall ? 1 : 0);
        EXPECT_EQ(stats().getPicture, c.scaledCall ? 0 : 1);
        // Only the scaled call receives the box, and it must arrive unchanged.
        if (c.scaledCall) {
            EXPECT_EQ((QSize(stats().lastBox[0], stats().lastBox[1])), c.box);
        }
        EXPECT_EQ(host->pictureSize(), QSize(640, 480))
            << "the window's proportions follow the picture itself";
        const QImage& bitmap = host->bitmap();
        ASSERT_EQ(bitmap.size(), c.bitmap);
        // 1 for a full bitmap and 2 for one 320 wide.
        const int k = 640 / c.bitmap.width();
        // The third point tells the two reductions apart: at (130, 101) with k = 2, sampling gives
        // green 202 and blue 4, averaging gives 203 and 5.
        for (auto [x, y] :
            { std::pair { 0, 0 }, { c.bitmap.width() - 1, c.bitmap.height() - 1 }, { 130, 101 } }) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const QRgb want = c.pixels == Full ? FullPixel(x, y)
                : c.pixels == Sampled          ? SampledPixel(k, x, y)
                                               : AveragedPixel(k, x, y);
            EXPECT_EQ(bitmap.pixel(x, y), want);
        }
    }
}

TEST_F(BoxTest, PictureBeyondTheBudgetIsReducedOrRefusedBeforeAnyPixel)
{
    // Without a scaled call the full block would have to exist first, so the size from the info
    // call is enough to refuse it and no picture is made. The 6000 x 4000 photo is divided by 5,
    // as 6000 / 1024 is 5.86. The oversize case can only be noticed after the call, hence a count
    // of 1 with no bitmap.
    struct {
        const char* fixture;
        QSize box;
        const char* content;
        QSize bitmap; // empty: refused
        int picturesMade;
    } const cases[] = {
        // 16384 x 16384 would be 768 MiB in the plug-in's block alone.
        { "required", { 1024, 1024 }, "SPI 16384 16384\n", {}, 0 },
        { "required", {}, "SPI 16384 16384\n", {}, 0 },
        { "scaled", { 1024, 1024 }, "SPI 16384 16384\n", { 1024, 1024 }, 1 },
        // A 24-megapixel photo fits when only the reduced picture is kept.
        { "required", { 1024, 1024 }, "SPI 6000 4000\n", { 1200, 800 }, 1 },
        // A plug-in that hands over more than the picture it declared.
        { "scaled", { 30, 30 }, "SPI 64 64 oversize\n", {}, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const bool loaded = Load(c.fixture, c.box, c.content);
        EXPECT_EQ(loaded, !c.bitmap.isEmpty());
        // A default QSize is -1 x -1, while a null QImage reports 0 x 0, so the refused cases are
        // translated.
        EXPECT_EQ(host->bitmap().size(), c.bitmap.isEmpty() ? QSize(0, 0) : c.bitmap);
        // Summed because a case may use either call, and it only matters how many pictures were
        // made.
        EXPECT_EQ(stats().getPicture + stats().getPictureScaled, c.picturesMade);
        EXPECT_LE(host->bitmap().sizeInBytes(), SPI_DECODE_BUDGET_BYTES);
    }

    // Native files that declare as much are refused quietly, as an
    // unreadable plug-in picture is, before their pixels are decoded: a
    // run-length bitmap of two bytes, and an icon whose 1-bit image (32 MB
    // of rows, 1 GB of pixels) is cut off after its header.
    using namespace dibtest;
    const Data bmp = BmpFile(
        InfoHeader({ .width = 16384, .height = 16384, .bitCount = 8, .compression = 1 }), Data { 0, 1 });
    Data ico { 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0 };
    const Data image = InfoHeader({ .width = 16384, .height = 2 * 16384, .bitCount = 1 });
    Put32(ico, uint32_t(image.size()));
    Put32(ico, 22);
    // These use the host left from the last case above; its plug-in plays no part, as both
    // extensions are read natively.
    for (const auto& [name, content] :
        { std::pair { "huge.bmp", Text(bmp) }, { "huge.ico", Text(ico + image) } }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(host->SetFile(Picture(name, content)));
        EXPECT_FALSE(host->LoadPicture());
        EXPECT_TRUE(host->bitmap().isNull());
    }
    // A small icon of the same kind is still read.
    Data small { 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 0 };
    // Has the same layout as the huge icon but with its palette and both rows present, so the
    // refusal above is due to size and not to the 1-bit format.
    const Data smallImage = InfoHeader({ .width = 1, .height = 2, .bitCount = 1, .palette = { 0xFFFFFF, 0 } })
        + Rows({ { 0 } }) + Rows({ { 0 } });
    Put32(small, uint32_t(smallImage.size()));
    Put32(small, 22);
    ASSERT_TRUE(host->SetFile(Picture("small.ico", Text(small + smallImage))));
    EXPECT_TRUE(host->LoadPicture());
}

} // namespace
