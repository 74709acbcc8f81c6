// GIF pictures with giflib: the first frame only, read record by record so
// that later frames are never loaded. The frame is placed on the logical
// screen (grown to hold the frame when the screen is smaller), which is white,
// as are the frame's transparent pixels.

#include "spi_common.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <vector>

namespace spi {

namespace {

    struct Reader {
        const uint8_t* data;
        size_t size;
        size_t pos;
    };

    int readBytes(GifFileType* gif, GifByteType* out, int count)
    {
        auto* reader = static_cast<Reader*>(gif->UserData);
        const size_t left = reader->size - reader->pos;
        const size_t n = static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left;
        std::memcpy(out, reader->data + reader->pos, n);
        reader->pos += n;
        return static_cast<int>(n);
    }

    struct GifCloser {
        void operator()(GifFileType* gif) const
        {
            int error = 0;
            DGifCloseFile(gif, &error);
        }
    };
    using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

    // The first frame's placement, after its image descriptor has been read.
    struct FirstFrame {
        int canvasWidth = 0;
        int canvasHeight = 0;
        int transparent = -1; // colour index shown as white, -1 for none
    };

    // Opens the GIF and reads records up to the first image descriptor, keeping
    // the transparency index of a graphic control extension before it.
    Result openFirstFrame(Reader& reader, GifHandle& gif, FirstFrame& frame)
    {
        int error = 0;
        gif.reset(DGifOpen(&reader, readBytes, &error));
        if (!gif)
            return BadData;
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif.get(), &type) != GIF_OK)
                return BadData;
            if (type == IMAGE_DESC_RECORD_TYPE)
                break;
            if (type != EXTENSION_RECORD_TYPE)
                return BadData; // the trailer (or junk) before any image
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK)
                return BadData;
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                frame.transparent = (block[1] & 1) ? block[4] : -1;
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK)
                    return BadData;
        }
        if (DGifGetImageDesc(gif.get()) != GIF_OK)
            return BadData;
        const GifImageDesc& desc = gif->Image;
        if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0)
            return BadData;
        const int64_t right = int64_t { desc.Left } + desc.Width;
        const int64_t bottom = int64_t { desc.Top } + desc.Height;
        const int64_t w = gif->SWidth > right ? gif->SWidth : right;
        const int64_t h = gif->SHeight > bottom ? gif->SHeight : bottom;
        if (!sizeAllowed(w, h))
            return TooLarge;
        frame.canvasWidth = static_cast<int>(w);
        frame.canvasHeight = static_cast<int>(h);
        return Ok;
    }

    // Row order of an interlaced frame: four passes over the rows.
    std::vector<int> rowOrder(int height, bool interlaced)
    {
        std::vector<int> order;
        order.reserve(static_cast<size_t>(height));
        if (!interlaced) {
            for (int y = 0; y < height; ++y)
                order.push_back(y);
            return order;
        }
        static const int start[] = { 0, 4, 2, 1 };
        static const int step[] = { 8, 8, 4, 2 };
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < height; y += step[pass])
                order.push_back(y);
        return order;
    }

} // namespace

bool recognise(uint32_t fd)
{
    uint8_t head[6];
    return readHead(fd, head, sizeof head) == sizeof head
        && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0);
}

Result readSize(const uint8_t* data, size_t size, int& width, int& height)
{
    Reader reader { data, size, 0 };
    GifHandle gif;
    FirstFrame frame;
    if (const Result r = openFirstFrame(reader, gif, frame); r != Ok)
        return r;
    width = frame.canvasWidth;
    height = frame.canvasHeight;
    return Ok;
}

Result decode(const uint8_t* data, size_t size, Dib& dib)
{
    Reader reader { data, size, 0 };
    GifHandle gif;
    FirstFrame frame;
    if (const Result r = openFirstFrame(reader, gif, frame); r != Ok)
        return r;
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || !map->Colors)
        return BadData;
    if (const Result r = dib.allocate(frame.canvasWidth, frame.canvasHeight); r != Ok)
        return r;
    dib.fillWhite();
    std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
    for (const int y : rowOrder(desc.Height, desc.Interlace)) {
        if (DGifGetLine(gif.get(), line.data(), desc.Width) != GIF_OK)
            return BadData;
        uint8_t* out = dib.row(desc.Top + y) + static_cast<size_t>(desc.Left) * 3;
        for (const GifPixelType index : line) {
            if (index != frame.transparent) {
                // An index past the colour map is drawn black.
                const GifColorType c
                    = index < map->ColorCount ? map->Colors[index] : GifColorType { 0, 0, 0 };
                out[0] = c.Blue;
                out[1] = c.Green;
                out[2] = c.Red;
            }
            out += 3;
        }
    }
    return Ok;
}

} // namespace spi
