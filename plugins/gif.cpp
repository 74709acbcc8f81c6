// GIF pictures with giflib: the first frame only, read record by record so
// that later frames are never loaded. The frame is placed on the logical
// screen (grown to hold the frame when the screen is smaller), which is white,
// as are the frame's transparent pixels. The screen is never painted whole:
// its rows go one by one through the reducer, the white ones above and below
// the frame at the cost of one.

#include "plugins/spi_common.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <new>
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

Result decode(const uint8_t* data, size_t size, const Box& box, Dib& dib)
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
    const int factor = coverFactor(frame.canvasWidth, frame.canvasHeight, box);
    const int outWidth = reducedSide(frame.canvasWidth, factor);
    const int outHeight = reducedSide(frame.canvasHeight, factor);
    const auto frameWidth = static_cast<size_t>(desc.Width);
    const auto frameHeight = static_cast<size_t>(desc.Height);
    // An interlaced frame arrives out of row order, so its indices are held whole.
    const int64_t working = static_cast<int64_t>(frameWidth) * (desc.Interlace ? frameHeight : 1)
        + int64_t { frame.canvasWidth } * 3 + int64_t { outWidth } * 48;
    if (const Result r = checkBudget(static_cast<int64_t>(size), working, outWidth, outHeight); r != Ok)
        return r;
    if (const Result r = dib.allocate(outWidth, outHeight); r != Ok)
        return r;
    RowReducer reducer(dib);
    if (const Result r = reducer.start(frame.canvasWidth, factor); r != Ok)
        return r;
    std::vector<GifPixelType> indices;
    std::vector<uint8_t> screenRow;
    try {
        indices.resize(desc.Interlace ? frameWidth * frameHeight : frameWidth);
        screenRow.assign(static_cast<size_t>(frame.canvasWidth) * 3, 0xFF);
    } catch (const std::bad_alloc&) {
        return NoMemory;
    }
    // Checkpoints between rows: an interlaced frame's rows count twice, read and placed.
    const int64_t steps = static_cast<int64_t>(frameHeight) * (desc.Interlace ? 2 : 1);
    int64_t step = 0;
    if (desc.Interlace)
        for (const int y : rowOrder(desc.Height, true))
            if (checkpoint(step++, steps) != Ok
                || DGifGetLine(gif.get(), indices.data() + static_cast<size_t>(y) * frameWidth, desc.Width)
                    != GIF_OK)
                return BadData;
    reducer.pushRepeated(screenRow.data(), desc.Top);
    uint8_t* const span = screenRow.data() + static_cast<size_t>(desc.Left) * 3;
    for (size_t y = 0; y < frameHeight; ++y) {
        const GifPixelType* line = indices.data() + (desc.Interlace ? y * frameWidth : 0);
        if (checkpoint(step++, steps) != Ok)
            return BadData;
        if (!desc.Interlace && DGifGetLine(gif.get(), indices.data(), desc.Width) != GIF_OK)
            return BadData;
        std::memset(span, 0xFF, frameWidth * 3);
        uint8_t* out = span;
        for (size_t x = 0; x < frameWidth; ++x, out += 3) {
            const GifPixelType index = line[x];
            if (index == frame.transparent)
                continue;
            // An index past the colour map is drawn black.
            const GifColorType c = index < map->ColorCount ? map->Colors[index] : GifColorType { 0, 0, 0 };
            out[0] = c.Blue;
            out[1] = c.Green;
            out[2] = c.Red;
        }
        reducer.push(screenRow.data());
    }
    std::memset(span, 0xFF, frameWidth * 3);
    reducer.pushRepeated(screenRow.data(), frame.canvasHeight - desc.Top - desc.Height);
    reducer.finish();
    return Ok;
}

} // namespace spi
