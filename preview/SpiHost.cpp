#include "preview/SpiHost.h"

#include "core/PathParts.h"
#include "platform/BmpReader.h"
#include "platform/GlobalMemory.h"
#include "platform/IcoReader.h"
#include "platform/SetDIBits.h"
#include "preview/DibPicture.h"
#include "preview/NativeBudget.h"
#include "preview/PictureFit.h"
#include "preview/PictureLoader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

template <typename Entry> Entry Bind(const platform::DynamicLibrary& library, const char* name)
{
    return reinterpret_cast<Entry>(library.symbol(name));
}

bool HasSpiSuffix(const std::string& name)
{
    return name.size() >= 4 && core::UpperAscii(name.substr(name.size() - 4)) == ".SPI";
}

// A descriptor of the file for a plug-in's probe: read-only, blocking, at
// offset 0. -1 when the file cannot be opened or is no regular file (opening
// is non-blocking so that a pipe cannot hang the probe).
int OpenForProbe(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, O_RDONLY) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QImage ToImage(platform::Bitmap&& bitmap)
{
    if (bitmap.empty())
        return {};
    auto* pixels = new std::vector<uint32_t>(std::move(bitmap.pixels));
    QImage image(
        reinterpret_cast<uchar*>(pixels->data()), bitmap.width, bitmap.height, qsizetype(bitmap.width) * 4,
        bitmap.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32,
        [](void* owned) { delete static_cast<std::vector<uint32_t>*>(owned); }, pixels);
    if (image.isNull())
        delete pixels;
    return image;
}

// The two blocks that "GetPicture" hands over; unlocked and freed on every path.
class PictureBlocks {
public:
    SpiHandle header = nullptr;
    SpiHandle bits = nullptr;

    ~PictureBlocks()
    {
        platform::GlobalUnlock(bits);
        platform::GlobalUnlock(header);
        platform::GlobalFree(bits);
        platform::GlobalFree(header);
    }

    static platform::Bytes Lock(SpiHandle handle)
    {
        const auto* data = static_cast<const uint8_t*>(platform::GlobalLock(handle));
        return data ? platform::Bytes(data, platform::GlobalSize(handle)) : platform::Bytes();
    }
};

// Whether turning a DIB of `dib` pixels, held in about `blockBytes`, into
// the picture for `box` stays within the decode budget.
bool WithinBudget(uint64_t blockBytes, QSize dib, QSize box)
{
    const QSize out = ReducedSize(dib, picturefit::ReductionFactor(dib, box));
    return blockBytes + uint64_t(out.width()) * uint64_t(out.height()) * 4
        <= uint64_t(SPI_DECODE_BUDGET_BYTES);
}

// The plug-ins' progress callback: `data` is the decode's PictureLoader::Wanted
// (or null, when nothing stops it); non-zero asks the plug-in to stop.
int32_t AnswerProgress(int32_t /*num*/, int32_t /*denom*/, intptr_t data)
{
    const auto* wanted = reinterpret_cast<const PictureLoader::Wanted*>(data);
    return wanted && *wanted && !(*wanted)() ? 1 : 0;
}

// A BMP or icon file read by the program's own readers, which throw
// platform::UserError for a file that is unreadable; null past the budget.
QImage ReadNative(const std::string& path, const std::string& extension)
{
    if (!NativeFitsBudget(path))
        return {};
    // Icons have their own reader; the other native formats go to the BMP
    // reader, which reads a metafile only when it is in fact a BMP.
    return ToImage(extension == ".ICO" ? platform::ReadIcoFile(path) : platform::ReadBmpFile(path));
}

// The block a plug-in's GetPicture will hand over for a picture of this
// size: rows of the colour depth it reports (32 bits when it reports none).
uint64_t ExpectedBlockBytes(int width, int height, int colorDepth)
{
    const uint64_t bits = colorDepth > 0 && colorDepth <= 32 ? uint64_t(colorDepth) : 32;
    return (uint64_t(width) * bits + 31) / 32 * 4 * uint64_t(height);
}

} // namespace

bool TSpi_plugin::Load(const std::string& path)
{
    if (!m_library.open(path))
        return false;
    IsSupported = Bind<SpiIsSupported>(m_library, "IsSupported");
    GetPictureInfo = Bind<SpiGetPictureInfo>(m_library, "GetPictureInfo");
    GetPicture = Bind<SpiGetPicture>(m_library, "GetPicture");
    GetPreview = Bind<SpiOtherEntry>(m_library, "GetPreview");
    GetArchiveInfo = Bind<SpiOtherEntry>(m_library, "GetArchiveInfo");
    GetFile = Bind<SpiOtherEntry>(m_library, "GetFile");
    GetPictureScaled = Bind<SpiGetPictureScaled>(m_library, "GetPictureScaled");
    // Every picture goes through "GetPictureInfo", so a plug-in without it is of no use.
    return IsSupported && GetPictureInfo && GetPicture;
}

TSpiload::TSpiload() = default;

TSpiload::~TSpiload()
{
    // The worker may be inside a plug-in: it ends before any is unloaded.
    m_loader.reset();
    m_bitmap = QImage();
    m_chosenPlugin = nullptr;
    // One entry at a time, first to last, so that a long list does not recurse.
    while (m_firstPlugin) {
        std::unique_ptr<TSpi_plugin> rest = std::move(m_firstPlugin->m_next);
        m_firstPlugin = std::move(rest);
    }
}

void TSpiload::LoadPlugins(const std::string& folder)
{
    const std::lock_guard lock(m_pluginCalls); // the list is read by decodes on the worker
    m_folder = folder;
    // An empty folder text names the root folder, as the paths "/" + name do.
    DIR* dir = ::opendir(m_folder.empty() ? "/" : m_folder.c_str());
    if (!dir)
        return;
    std::unique_ptr<TSpi_plugin>* tail = &m_firstPlugin;
    while (*tail)
        tail = &(*tail)->m_next;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!HasSpiSuffix(name))
            continue;
        auto plugin = std::make_unique<TSpi_plugin>();
        if (!plugin->Load(m_folder + "/" + name))
            continue;
        *tail = std::move(plugin);
        tail = &(*tail)->m_next;
    }
    ::closedir(dir);
}

bool TSpiload::IsNativeExtension(const std::string& extension)
{
    return extension == ".BMP" || extension == ".ICO" || extension == ".WMF" || extension == ".EMF";
}

bool TSpiload::SetFile(const std::string& path)
{
    NameFile(path);
    return FindPlugin();
}

void TSpiload::NameFile(const std::string& path)
{
    m_extension = core::UpperAscii(core::ExtensionPart(path));
    m_file = path;
}

bool TSpiload::FindPlugin()
{
    if (IsNativeExtension(m_extension))
        return true;
    const std::lock_guard lock(m_pluginCalls);
    if (TSpi_plugin* plugin = Probe(m_file)) {
        m_chosenPlugin = plugin;
        return true;
    }
    return false;
}

TSpi_plugin* TSpiload::Probe(const std::string& path) const
{
    for (TSpi_plugin* plugin = m_firstPlugin.get(); plugin; plugin = plugin->next()) {
        const int fd = OpenForProbe(path);
        if (fd < 0)
            continue; // a file the plug-in could not read counts as refused
        const bool accepted = plugin->IsSupported(path.c_str(), uint32_t(fd)) != 0;
        ::close(fd);
        if (accepted)
            return plugin;
    }
    return nullptr;
}

bool TSpiload::LoadPicture()
{
    m_bitmap = QImage();
    m_pictureSize = QSize();
    const bool loaded = IsNativeExtension(m_extension) ? LoadNativePicture() : LoadPluginPicture();
    if (loaded && m_pictureSize.isEmpty())
        m_pictureSize = m_bitmap.size();
    return loaded;
}

bool TSpiload::LoadNativePicture()
{
    m_bitmap = ReadNative(m_file, m_extension);
    return !m_bitmap.isNull();
}

bool TSpiload::LoadPluginPicture()
{
    if (!m_chosenPlugin)
        return false;
    const std::lock_guard lock(m_pluginCalls);
    DecodedPicture picture = DecodeWith(*m_chosenPlugin, m_file, m_box, nullptr);
    m_bitmap = std::move(picture.pixels);
    m_pictureSize = m_bitmap.isNull() ? QSize() : picture.size;
    return !m_bitmap.isNull();
}

DecodedPicture TSpiload::Decode(const std::string& path, QSize box, const PictureLoader::Wanted& wanted) const
{
    const std::string extension = core::UpperAscii(core::ExtensionPart(path));
    if (IsNativeExtension(extension)) {
        // Read whole, so the pixels have the picture's own size.
        try {
            QImage pixels = ReadNative(path, extension);
            const QSize size = pixels.size();
            return { std::move(pixels), size, nullptr };
        } catch (const std::exception&) {
            return { QImage(), QSize(), std::current_exception() };
        }
    }
    const std::lock_guard lock(m_pluginCalls);
    const TSpi_plugin* plugin = Probe(path);
    return plugin ? DecodeWith(*plugin, path, box, wanted ? &wanted : nullptr) : DecodedPicture {};
}

DecodedPicture TSpiload::DecodeWith(
    const TSpi_plugin& plugin, const std::string& path, QSize box, const PictureLoader::Wanted* wanted)
{
    const SpiProgress progress = wanted ? AnswerProgress : nullptr;
    const intptr_t data = reinterpret_cast<intptr_t>(wanted);
    SpiPictureInfo info {};
    if (plugin.GetPictureInfo(path.c_str(), 0, SPI_SOURCE_FILE, &info) != 0)
        return {};
    platform::GlobalFree(info.hInfo);
    const int width = info.width;
    const int height = info.height;
    if (width <= 0 || height <= 0 || int64_t(width) * int64_t(height) > picturegeometry::MaxPixels)
        return {};

    PictureBlocks blocks;
    // The picture's extent in the blocks: GetPictureInfo's for GetPicture,
    // the header's for a picture made for the box.
    int dibWidth = width;
    int lines = height;
    if (plugin.GetPictureScaled && !box.isEmpty()) {
        if (plugin.GetPictureScaled(path.c_str(), 0, SPI_SOURCE_FILE, box.width(), box.height(),
                &blocks.header, &blocks.bits, progress, data)
            != 0) {
            blocks.header = blocks.bits = nullptr; // a failed call hands nothing over
            return {};
        }
        platform::DibLayout layout;
        if (platform::ReadDibLayout(PictureBlocks::Lock(blocks.header), layout) != platform::DibError::None)
            return {};
        dibWidth = layout.width;
        lines = layout.height;
        // Never larger than the picture itself, and no more memory than the budget.
        if (dibWidth > width || lines > height
            || !WithinBudget(platform::GlobalSize(blocks.bits), { dibWidth, lines }, box))
            return {};
    } else {
        // Refused before the plug-in sets aside a single pixel.
        if (!WithinBudget(ExpectedBlockBytes(width, height, info.colorDepth), { width, height }, box))
            return {};
        if (plugin.GetPicture(path.c_str(), 0, SPI_SOURCE_FILE, &blocks.header, &blocks.bits, progress, data)
            != 0) {
            blocks.header = blocks.bits = nullptr;
            return {};
        }
    }
    const platform::Bytes bits = PictureBlocks::Lock(blocks.bits);
    const platform::Bytes header = PictureBlocks::Lock(blocks.header);
    const int factor = picturefit::ReductionFactor({ dibWidth, lines }, box);
    QImage pixels = DibPicture(dibWidth, lines, bits, header, factor);
    if (pixels.isNull())
        return {};
    return { std::move(pixels), QSize(width, height), nullptr };
}

PictureLoader& TSpiload::loader()
{
    if (!m_loader)
        m_loader = std::make_unique<PictureLoader>(
            [this](const std::string& path, QSize box, const PictureLoader::Wanted& wanted) {
                return Decode(path, box, wanted);
            });
    return *m_loader;
}
