#include "SpiHost.h"

#include "BmpReader.h"
#include "GlobalMemory.h"
#include "IcoReader.h"
#include "PathParts.h"
#include "LargeBlock.h"
#include "SetDIBits.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <typename Entry>
Entry Bind(const platform::DynamicLibrary& library, const char* name)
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

// Wraps decoded pixels in an image without copying them; the image owns them.
// A picture of 32-bit pixels in memory of its own (see LargeBlock.h).
QImage NewPicture(int width, int height, bool alpha)
{
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    void* pixels = spi::AllocateLargeBlock(size_t(bytesPerLine) * size_t(height));
    if (!pixels)
        return {};
    QImage image(static_cast<uchar*>(pixels), width, height, bytesPerLine,
        alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, [](void* block) { std::free(block); }, pixels);
    if (image.isNull())
        std::free(pixels);
    return image;
}

QImage ToImage(platform::Bitmap&& bitmap)
{
    if (bitmap.empty())
        return {};
    auto* pixels = new std::vector<uint32_t>(std::move(bitmap.pixels));
    QImage image(reinterpret_cast<uchar*>(pixels->data()), bitmap.width, bitmap.height,
        qsizetype(bitmap.width) * 4, bitmap.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32,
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
    // Every picture goes through "GetPictureInfo", so a plug-in without it is of no use.
    return IsSupported && GetPictureInfo && GetPicture;
}

TSpiload::~TSpiload()
{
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
    m_extension = core::UpperAscii(core::ExtensionPart(path));
    m_file = path;
    return FindPlugin();
}

bool TSpiload::FindPlugin()
{
    if (IsNativeExtension(m_extension))
        return true;
    for (TSpi_plugin* plugin = m_firstPlugin.get(); plugin; plugin = plugin->next()) {
        const int fd = OpenForProbe(m_file);
        if (fd < 0)
            continue; // a file the plug-in could not read counts as refused
        const bool accepted = plugin->IsSupported(m_file.c_str(), uint32_t(fd)) != 0;
        ::close(fd);
        if (accepted) {
            m_chosenPlugin = plugin;
            return true;
        }
    }
    return false;
}

bool TSpiload::LoadPicture()
{
    m_bitmap = QImage();
    return IsNativeExtension(m_extension) ? LoadNativePicture() : LoadPluginPicture();
}

bool TSpiload::LoadNativePicture()
{
    // Icons have their own reader; the other native formats go to the BMP
    // reader, which reads a metafile only when it is in fact a BMP.
    m_bitmap = ToImage(m_extension == ".ICO" ? platform::ReadIcoFile(m_file) : platform::ReadBmpFile(m_file));
    return !m_bitmap.isNull();
}

bool TSpiload::LoadPluginPicture()
{
    TSpi_plugin* plugin = m_chosenPlugin;
    if (!plugin)
        return false;
    SpiPictureInfo info {};
    if (plugin->GetPictureInfo(m_file.c_str(), 0, SPI_SOURCE_FILE, &info) != 0)
        return false;
    platform::GlobalFree(info.hInfo);
    const int width = info.width;
    const int height = info.height;
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > platform::MaxPixels)
        return false;

    PictureBlocks blocks;
    if (plugin->GetPicture(m_file.c_str(), 0, SPI_SOURCE_FILE, &blocks.header, &blocks.bits, nullptr, 0) != 0) {
        blocks.header = blocks.bits = nullptr; // a failed call hands nothing over
        return false;
    }
    const platform::Bytes bits = PictureBlocks::Lock(blocks.bits);
    const platform::Bytes header = PictureBlocks::Lock(blocks.header);
    // Refuse blocks that cannot fill the picture before setting its memory aside.
    platform::DibLayout layout;
    if (platform::CheckDIBits(width, height, bits, header, &layout) != platform::DibError::None)
        return false;
    QImage image = NewPicture(width, height, layout.hasAlpha());
    if (image.isNull())
        return false;
    // Every pixel of a row-by-row DIB is written by the copy; an RLE stream
    // may skip pixels, which then stay opaque black.
    if (layout.isRle())
        image.fill(0xFF000000u);
    const platform::PixelView view { reinterpret_cast<uint32_t*>(image.bits()), width, height,
        size_t(image.bytesPerLine()) / 4 };
    if (platform::SetDIBits(view, height, bits, header) == 0)
        return false;
    m_bitmap = std::move(image);
    return true;
}
