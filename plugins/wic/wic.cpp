// Renumbra's own plug-in for Windows: JPEG, PNG, GIF, TIFF, BMP and ICO
// decoded by the Windows Imaging Component, handed over in the classic form
// (plugins/abi/spi_abi_win32.h) as a bottom-up 24-bit DIB in LocalAlloc'd
// blocks. Transparent pixels are laid over white, as the Linux plug-ins do,
// and a JPEG is turned upright by its Exif orientation, read from its bytes
// (WIC under Wine shows no JPEG metadata). The picture is read whole into
// memory first: WIC then decodes from a memory stream, and the file, a
// memory source and an offset into a file all take the same path.

#include "plugins/JpegOrientation.h"
#include "plugins/abi/spi_abi_win32.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

extern "C" {
int32_t WINAPI IsSupported(LPCSTR path, uintptr_t dw);
int32_t WINAPI IsSupportedW(LPCWSTR path, uintptr_t dw);
int32_t WINAPI GetPictureInfo(LPCSTR buf, intptr_t len, uint32_t flag, SpiWinPictureInfo* info);
int32_t WINAPI GetPictureInfoW(LPCWSTR buf, intptr_t len, uint32_t flag, SpiWinPictureInfo* info);
int32_t WINAPI GetPicture(LPCSTR buf, intptr_t len, uint32_t flag, SpiWinHandle* bitmapInfo,
    SpiWinHandle* bits, SpiWinProgress progress, intptr_t data);
int32_t WINAPI GetPictureW(LPCWSTR buf, intptr_t len, uint32_t flag, SpiWinHandle* bitmapInfo,
    SpiWinHandle* bits, SpiWinProgress progress, intptr_t data);
int32_t WINAPI GetPluginInfo(int32_t infono, LPSTR buf, int32_t buflen);
int32_t WINAPI GetPluginInfoW(int32_t infono, LPWSTR buf, int32_t buflen);
}

namespace {

// Caps on a picture, as the Linux plug-ins have them.
constexpr uint64_t MaxSide = 30000;
constexpr uint64_t MaxPixels = uint64_t(1) << 28;
constexpr uint64_t Budget = uint64_t(SPI_DECODE_BUDGET_BYTES);

// WIC's factory, its interface and the pixel format asked for, spelled out
// so that no import library is needed for them.
constexpr CLSID FactoryClass
    = { 0xcacaf262, 0x9370, 0x4615, { 0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a } };
constexpr IID FactoryInterface
    = { 0xec5ec8a9, 0xc395, 0x4314, { 0x9c, 0x77, 0x54, 0xd7, 0xa9, 0x35, 0xff, 0x70 } };
constexpr GUID Bgra32 = { 0x6fddc324, 0x4e03, 0x4bfe, { 0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0f } };

const char* const PluginTexts[] = {
    "00IN",
    "Renumbra WIC plug-in",
    "*.jpg;*.jpeg;*.jpe;*.jfif",
    "JPEG",
    "*.png",
    "PNG",
    "*.gif",
    "GIF",
    "*.tif;*.tiff",
    "TIFF",
    "*.bmp;*.dib",
    "BMP",
    "*.ico",
    "ICO",
};

bool Recognise(const uint8_t* p, size_t n)
{
    struct Magic {
        const char* bytes;
        size_t size;
    };
    static const Magic magics[] = {
        { "\xFF\xD8\xFF", 3 },
        { "\x89PNG\r\n\x1A\n", 8 },
        { "GIF87a", 6 },
        { "GIF89a", 6 },
        { "II*\0", 4 },
        { "MM\0*", 4 },
        { "BM", 2 },
        { "\0\0\1\0", 4 },
    };
    for (const Magic& m : magics)
        if (n >= m.size && std::memcmp(p, m.bytes, m.size) == 0)
            return true;
    return false;
}

int32_t Probe(uintptr_t dw)
{
    uint8_t head[16] = {};
    DWORD got = 0;
    if ((dw & ~uintptr_t(0xFFFF)) != 0) {
        std::memcpy(head, reinterpret_cast<const void*>(dw), sizeof head); // the host's 2 KB head
        got = sizeof head;
    } else {
        OVERLAPPED at {}; // from the start, wherever the handle stands
        if (!ReadFile(reinterpret_cast<HANDLE>(dw), head, sizeof head, &got, &at))
            return 0;
    }
    return Recognise(head, got) ? 1 : 0;
}

// The picture's bytes: borrowed from a memory source, read from a file.
struct Source {
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::vector<uint8_t> owned;
};

int32_t ReadFileSource(HANDLE file, intptr_t offset, Source& source)
{
    if (file == INVALID_HANDLE_VALUE)
        return SPI_WIN_READ_ERROR;
    LARGE_INTEGER size {};
    int32_t result = SPI_WIN_OK;
    if (!GetFileSizeEx(file, &size) || offset < 0 || offset > size.QuadPart)
        result = SPI_WIN_READ_ERROR;
    else if (uint64_t(size.QuadPart - offset) > Budget)
        result = SPI_WIN_NO_MEMORY;
    if (result == SPI_WIN_OK) {
        try {
            source.owned.resize(size_t(size.QuadPart - offset));
        } catch (const std::bad_alloc&) {
            result = SPI_WIN_NO_MEMORY;
        }
    }
    size_t done = 0;
    while (result == SPI_WIN_OK && done < source.owned.size()) {
        OVERLAPPED at {};
        const uint64_t position = uint64_t(offset) + done;
        at.Offset = DWORD(position);
        at.OffsetHigh = DWORD(position >> 32);
        const DWORD chunk = DWORD(std::min<size_t>(source.owned.size() - done, 1u << 24));
        DWORD got = 0;
        if (!ReadFile(file, source.owned.data() + done, chunk, &got, &at) || got == 0)
            result = SPI_WIN_READ_ERROR;
        done += got;
    }
    CloseHandle(file);
    source.data = source.owned.data();
    source.size = source.owned.size();
    return result;
}

HANDLE OpenShared(LPCSTR path)
{
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE OpenShared(LPCWSTR path)
{
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

template <typename Char> int32_t OpenSource(const Char* buf, intptr_t len, uint32_t flag, Source& source)
{
    if (!buf)
        return SPI_WIN_INTERNAL_ERROR;
    switch (flag & SPI_WIN_SOURCE_MASK) {
    case SPI_WIN_SOURCE_FILE:
        return ReadFileSource(OpenShared(buf), len, source);
    case SPI_WIN_SOURCE_MEMORY:
        if (len <= 0)
            return SPI_WIN_BAD_DATA;
        source.data = reinterpret_cast<const uint8_t*>(buf);
        source.size = size_t(len);
        return SPI_WIN_OK;
    default:
        return SPI_WIN_NOT_IMPLEMENTED;
    }
}

// An interface pointer released when it goes.
template <typename T> class Com {
public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com()
    {
        if (m_p)
            m_p->Release();
    }
    T** put() { return &m_p; }
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }

private:
    T* m_p = nullptr;
};

// COM for the length of one call, on whatever thread the host calls from.
class ComApartment {
public:
    ComApartment()
        : m_result(CoInitializeEx(nullptr, COINIT_MULTITHREADED))
    {
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment()
    {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    // A thread already in another apartment still has COM.
    bool ready() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

// A TIFF's orientation tag as the Linux TIFF plug-in shows it (libtiff's
// RGBA reader): mirrored and upside down as the tag says, but never turned
// on its side, the four transposed orientations taken for their unturned
// kin. Given as the Exif orientation of the same flips.
int TiffFlips(int orientation)
{
    const bool mirrored = orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
    const bool upsideDown = orientation == 3 || orientation == 4 || orientation == 7 || orientation == 8;
    return mirrored && upsideDown ? 3 : mirrored ? 2 : upsideDown ? 4 : 1;
}

// Where the first frame of a GIF sits on its logical screen: the screen's
// size and the frame's corner, read from the bytes up to the frame's image
// descriptor. Nothing when they end before it.
struct GifPlacement {
    UINT screenWidth = 0;
    UINT screenHeight = 0;
    UINT left = 0;
    UINT top = 0;
};

bool ReadGifPlacement(const uint8_t* p, size_t n, GifPlacement& at)
{
    const auto le16 = [p](size_t i) { return UINT(p[i] | p[i + 1] << 8); };
    if (n < 13)
        return false;
    at.screenWidth = le16(6);
    at.screenHeight = le16(8);
    size_t i = 13;
    if (p[10] & 0x80) // the global colour table
        i += size_t(3) << ((p[10] & 7) + 1);
    while (i < n) {
        if (p[i] == 0x2C) {
            if (n - i < 10)
                return false;
            at.left = le16(i + 1);
            at.top = le16(i + 3);
            return true;
        }
        if (p[i] != 0x21 || n - i < 3)
            return false; // the trailer, or junk, before any frame
        i += 2; // the introducer and the label; then the sub-blocks up to an empty one
        while (i < n && p[i] != 0)
            i += size_t(1) + p[i];
        ++i;
    }
    return false;
}

// The first frame of the picture, as WIC decodes it; the size as stored,
// where it sits on the canvas shown (a GIF's logical screen, grown to hold
// the frame, as the Linux GIF plug-in shows it; white around it) and the
// turn (a JPEG's Exif orientation, a TIFF's flips).
struct Frame {
    ComApartment apartment;
    Com<IWICImagingFactory> factory;
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    UINT width = 0;
    UINT height = 0;
    UINT left = 0;
    UINT top = 0;
    UINT canvasWidth = 0;
    UINT canvasHeight = 0;
    int orientation = 1;

    int32_t open(const Source& source)
    {
        if (!apartment.ready() || source.size > MAXDWORD)
            return SPI_WIN_INTERNAL_ERROR;
        if (!Recognise(source.data, source.size))
            return SPI_WIN_UNKNOWN_FORMAT;
        if (FAILED(CoCreateInstance(FactoryClass, nullptr, CLSCTX_INPROC_SERVER, FactoryInterface,
                reinterpret_cast<void**>(factory.put())))
            || FAILED(factory->CreateStream(stream.put()))
            || FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(source.data), DWORD(source.size))))
            return SPI_WIN_INTERNAL_ERROR;
        if (FAILED(factory->CreateDecoderFromStream(
                stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put()))
            || FAILED(decoder->GetFrame(0, frame.put())) || FAILED(frame->GetSize(&width, &height)))
            return SPI_WIN_BAD_DATA;
        if (width == 0 || height == 0 || width > MaxSide || height > MaxSide)
            return SPI_WIN_NO_MEMORY;
        canvasWidth = width;
        canvasHeight = height;
        GifPlacement placement;
        if (source.data[0] == 'G' && ReadGifPlacement(source.data, source.size, placement)) {
            left = placement.left;
            top = placement.top;
            canvasWidth = std::max(placement.screenWidth, left + width);
            canvasHeight = std::max(placement.screenHeight, top + height);
        }
        if (canvasWidth > MaxSide || canvasHeight > MaxSide || uint64_t(canvasWidth) * canvasHeight > MaxPixels)
            return SPI_WIN_NO_MEMORY;
        if (source.data[0] == 0xFF)
            orientation = spi::exifOrientation(source.data, source.size);
        else if (source.data[0] == 'I' || source.data[0] == 'M')
            orientation = TiffFlips(spi::tiffOrientation(source.data, source.size));
        return SPI_WIN_OK;
    }

    bool turned() const { return orientation >= 5; }
    bool framed() const { return canvasWidth != width || canvasHeight != height; }
    UINT shownWidth() const { return turned() ? canvasHeight : canvasWidth; }
    UINT shownHeight() const { return turned() ? canvasWidth : canvasHeight; }
};

uint64_t Stride24(uint64_t width)
{
    return (width * 3 + 3) & ~uint64_t(3);
}

// Where stored pixel (x, y) of a w x h picture is shown, turned by the Exif
// orientation.
void Place(int orientation, UINT w, UINT h, UINT x, UINT y, UINT& sx, UINT& sy)
{
    switch (orientation) {
    case 2:
        sx = w - 1 - x, sy = y;
        break;
    case 3:
        sx = w - 1 - x, sy = h - 1 - y;
        break;
    case 4:
        sx = x, sy = h - 1 - y;
        break;
    case 5:
        sx = y, sy = x;
        break;
    case 6:
        sx = h - 1 - y, sy = x;
        break;
    case 7:
        sx = h - 1 - y, sy = w - 1 - x;
        break;
    case 8:
        sx = y, sy = w - 1 - x;
        break;
    default:
        sx = x, sy = y;
        break;
    }
}

uint8_t OverWhite(unsigned channel, unsigned alpha)
{
    return uint8_t((channel * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

// A LocalAlloc'd movable block, freed unless handed over.
class LocalBlock {
public:
    explicit LocalBlock(size_t size)
        : m_handle(LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, size))
    {
    }
    LocalBlock(const LocalBlock&) = delete;
    LocalBlock& operator=(const LocalBlock&) = delete;
    ~LocalBlock()
    {
        if (m_handle)
            LocalFree(m_handle);
    }
    HLOCAL get() const { return m_handle; }
    HLOCAL release()
    {
        HLOCAL handle = m_handle;
        m_handle = nullptr;
        return handle;
    }

private:
    HLOCAL m_handle;
};

int32_t Decode(const Source& source, SpiWinHandle* bitmapInfo, SpiWinHandle* bits)
{
    Frame frame;
    if (const int32_t r = frame.open(source); r != SPI_WIN_OK)
        return r;
    const UINT w = frame.width;
    const UINT h = frame.height;
    const UINT shownW = frame.shownWidth();
    const UINT shownH = frame.shownHeight();
    const uint64_t converted = uint64_t(w) * h * 4;
    const uint64_t dibBytes = Stride24(shownW) * shownH;
    // The file, WIC's 32-bit copy, the DIB and the host's 32-bit copy of it.
    if (source.size + converted + dibBytes + uint64_t(shownW) * shownH * 4 > Budget)
        return SPI_WIN_NO_MEMORY;

    Com<IWICFormatConverter> converter;
    if (FAILED(frame.factory->CreateFormatConverter(converter.put()))
        || FAILED(converter->Initialize(
            frame.frame.get(), Bgra32, WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom)))
        return SPI_WIN_BAD_DATA;
    std::vector<uint8_t> bgra;
    try {
        bgra.resize(size_t(converted));
    } catch (const std::bad_alloc&) {
        return SPI_WIN_NO_MEMORY;
    }
    if (FAILED(converter->CopyPixels(nullptr, w * 4, UINT(converted), bgra.data())))
        return SPI_WIN_BAD_DATA;

    LocalBlock header(sizeof(BITMAPINFOHEADER));
    LocalBlock pixels { size_t(dibBytes) };
    if (!header.get() || !pixels.get())
        return SPI_WIN_NO_MEMORY;
    auto* info = static_cast<BITMAPINFOHEADER*>(LocalLock(header.get()));
    auto* out = static_cast<uint8_t*>(LocalLock(pixels.get()));
    if (!info || !out)
        return SPI_WIN_MEMORY_ERROR;
    *info = {};
    info->biSize = sizeof(BITMAPINFOHEADER);
    info->biWidth = LONG(shownW);
    info->biHeight = LONG(shownH); // bottom-up
    info->biPlanes = 1;
    info->biBitCount = 24;
    info->biCompression = BI_RGB;
    info->biSizeImage = DWORD(dibBytes);
    const uint64_t stride = Stride24(shownW);
    if (frame.framed())
        std::memset(out, 0xFF, size_t(dibBytes)); // the white screen around the frame
    for (UINT y = 0; y < h; ++y) {
        const uint8_t* in = bgra.data() + uint64_t(y) * w * 4;
        for (UINT x = 0; x < w; ++x, in += 4) {
            UINT sx = 0;
            UINT sy = 0;
            Place(frame.orientation, w, h, x, y, sx, sy);
            sx += frame.left;
            sy += frame.top;
            uint8_t* at = out + (shownH - 1 - sy) * stride + uint64_t(sx) * 3;
            at[0] = OverWhite(in[0], in[3]);
            at[1] = OverWhite(in[1], in[3]);
            at[2] = OverWhite(in[2], in[3]);
        }
    }
    LocalUnlock(pixels.get());
    LocalUnlock(header.get());
    *bitmapInfo = header.release();
    *bits = pixels.release();
    return SPI_WIN_OK;
}

template <typename Char>
int32_t PictureInfo(const Char* buf, intptr_t len, uint32_t flag, SpiWinPictureInfo* info)
{
    if (!info)
        return SPI_WIN_INTERNAL_ERROR;
    Source source;
    if (const int32_t r = OpenSource(buf, len, flag, source); r != SPI_WIN_OK)
        return r;
    Frame frame;
    if (const int32_t r = frame.open(source); r != SPI_WIN_OK)
        return r;
    *info = {};
    info->width = int32_t(frame.shownWidth());
    info->height = int32_t(frame.shownHeight());
    info->colorDepth = 24;
    return SPI_WIN_OK;
}

template <typename Char>
int32_t Picture(const Char* buf, intptr_t len, uint32_t flag, SpiWinHandle* bitmapInfo, SpiWinHandle* bits,
    SpiWinProgress progress, intptr_t data)
{
    if (!bitmapInfo || !bits)
        return SPI_WIN_INTERNAL_ERROR;
    if (progress && progress(0, 1, data) != 0)
        return SPI_WIN_ABORTED;
    Source source;
    if (const int32_t r = OpenSource(buf, len, flag, source); r != SPI_WIN_OK)
        return r;
    const int32_t r = Decode(source, bitmapInfo, bits);
    if (r == SPI_WIN_OK && progress)
        progress(1, 1, data);
    return r;
}

template <typename Char> int32_t PluginInfo(int32_t infono, Char* buf, int32_t buflen)
{
    if (infono < 0 || size_t(infono) >= sizeof PluginTexts / sizeof PluginTexts[0] || !buf || buflen <= 0)
        return 0;
    const char* text = PluginTexts[infono]; // ASCII, the same in both forms
    int32_t n = 0;
    for (; text[n] && n < buflen - 1; ++n)
        buf[n] = Char(text[n]);
    buf[n] = 0;
    return n;
}

} // namespace

int32_t WINAPI IsSupported(LPCSTR, uintptr_t dw)
{
    return Probe(dw);
}

int32_t WINAPI IsSupportedW(LPCWSTR, uintptr_t dw)
{
    return Probe(dw);
}

int32_t WINAPI GetPictureInfo(LPCSTR buf, intptr_t len, uint32_t flag, SpiWinPictureInfo* info)
{
    return PictureInfo(buf, len, flag, info);
}

int32_t WINAPI GetPictureInfoW(LPCWSTR buf, intptr_t len, uint32_t flag, SpiWinPictureInfo* info)
{
    return PictureInfo(buf, len, flag, info);
}

int32_t WINAPI GetPicture(LPCSTR buf, intptr_t len, uint32_t flag, SpiWinHandle* bitmapInfo,
    SpiWinHandle* bits, SpiWinProgress progress, intptr_t data)
{
    return Picture(buf, len, flag, bitmapInfo, bits, progress, data);
}

int32_t WINAPI GetPictureW(LPCWSTR buf, intptr_t len, uint32_t flag, SpiWinHandle* bitmapInfo,
    SpiWinHandle* bits, SpiWinProgress progress, intptr_t data)
{
    return Picture(buf, len, flag, bitmapInfo, bits, progress, data);
}

int32_t WINAPI GetPluginInfo(int32_t infono, LPSTR buf, int32_t buflen)
{
    return PluginInfo(infono, buf, buflen);
}

int32_t WINAPI GetPluginInfoW(int32_t infono, LPWSTR buf, int32_t buflen)
{
    return PluginInfo(infono, buf, buflen);
}
