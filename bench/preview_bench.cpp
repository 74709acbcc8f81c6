// The preview of large pictures, each figure against the fastest honest way
// to do the same work in the same run:
// - the JPEG plug-in's full decode, a row change to a 6000 x 4000 JPEG not
//   read ahead (1,000-pixel preview) and the host's load for that preview,
//   against TurboJPEG decoding the whole file, read with one pread into a
//   buffer that is reused;
// - the host's load of a 4000 x 3000 PNG against libpng alone;
// - a row change to a picture read ahead, and the last of 30 Down keys
//   40 ms apart, against the time a user notices (16 ms, 200 ms);
// - the peak resident growth of previewing 16384 x 16384 GIF, WebP, PNG and
//   JPEG files of a few bytes to a few megabytes, and of the 6000 x 4000 JPEG,
//   each in a child process of its own, against 256 MB and 64 MB; and of a
//   HEIF whose grid canvas is larger than its stated size and a DNG whose
//   preview is a progressive 16384 x 16384 JPEG, against 256 MB;
// - a row change to a camera JPEG with an MPF large preview (1920 x 1280)
//   against the full decode, and against the decoder's own quarter scale;
// - the CPU time of files that cost far more than their size (progressive
//   JPEGs of 500 scans, alone and as a DNG's preview) against the decode's
//   CPU budget.
// The photo is photo-like where it matters to a decoder: edges, texture and
// noise at quality 90, not a smooth gradient.
//
//   preview_bench                 all figures
//   preview_bench --peak FILE     (a child) prints the peak growth in bytes
#include "bench/BenchReport.h"
#include "bench/PreviewWindow.h"
#include "bench/ProcessMemory.h"

#include "preview/IMG.h"
#include "preview/ImagePreview.h"
#include "preview/PictureLoader.h"
#include "preview/SpiHost.h"
#include "preview/SpiPictureSource.h"
#include "preview/StretchImage.h"

#include "plugins/tests/Encoders.h"
#include "tests/support/DngFile.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include "plugins/abi/spi_abi.h"

#include <jpeglib.h>
#include <png.h>
#include <turbojpeg.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr int PreviewWidth = 1000;
constexpr int Rounds = 7;
constexpr int Huge = 16384;

using Clock = std::chrono::steady_clock;

// A picture with what photos have: hard edges between regions of different
// colour, fine texture inside them and sensor-like noise on every pixel.
std::vector<unsigned char> PhotoPixels()
{
    std::vector<unsigned char> rgb(size_t(Width) * Height * 3);
    uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            // Regions: tiles of varying size, each with its own colour.
            const uint32_t tile = uint32_t(x / (37 + (y / 211) % 53)) * 2654435761u
                ^ uint32_t(y / (29 + (x / 173) % 41)) * 40503u;
            const int texture = ((x * 7 + y * 3) % 23) - 11 + ((x ^ y) & 15);
            unsigned char* p = &rgb[(size_t(y) * Width + x) * 3];
            for (int c = 0; c < 3; ++c) {
                const int base = int((tile >> (c * 8)) & 0xFF);
                const int noise = int(next() >> 27) - 16;
                p[c] = static_cast<unsigned char>(std::clamp(base + texture + noise, 0, 255));
            }
        }
    return rgb;
}

std::string MakePhoto()
{
    const std::vector<unsigned char> rgb = PhotoPixels();
    tjhandle compressor = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(compressor, rgb.data(), Width, 0, Height, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0) != 0)
        throw std::runtime_error(tjGetErrorStr2(compressor));
    std::string bytes(reinterpret_cast<char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(compressor);
    return bytes;
}

// The baseline: the whole file read with one pread into a buffer kept from
// call to call, decoded by TurboJPEG into pixels kept as well.
class DecodeAlone {
public:
    DecodeAlone()
        : m_decompressor(tjInitDecompress())
    {
    }
    ~DecodeAlone() { tjDestroy(m_decompressor); }

    // `scale` 4 decodes to a quarter of each side with the decoder's own
    // scaling: what a preview of a quarter of the photo's width needs at least.
    void operator()(const std::string& path, int scale = 1)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st { };
        if (fd < 0 || ::fstat(fd, &st) != 0)
            throw std::runtime_error("cannot open " + path);
        const size_t size = size_t(st.st_size);
        if (size > m_inputSize) {
            m_input.reset(new unsigned char[size]); // no zero-fill: the read writes every byte
            m_inputSize = size;
        }
        const ssize_t got = ::pread(fd, m_input.get(), size, 0);
        ::close(fd);
        if (got != ssize_t(size))
            throw std::runtime_error("short read");
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        tjDecompressHeader3(m_decompressor, m_input.get(), size, &width, &height, &subsampling, &colourspace);
        const size_t pixels = size_t(width) * height * 3;
        if (pixels > m_outputSize) {
            m_output.reset(new unsigned char[pixels]);
            m_outputSize = pixels;
        }
        if (tjDecompress2(m_decompressor, m_input.get(), size, m_output.get(), width / scale, 0,
                height / scale, TJPF_BGR, 0)
            != 0)
            throw std::runtime_error("decode failed");
    }

private:
    tjhandle m_decompressor;
    std::unique_ptr<unsigned char[]> m_input;
    size_t m_inputSize = 0;
    std::unique_ptr<unsigned char[]> m_output;
    size_t m_outputSize = 0;
};

constexpr int PngWidth = 4000;
constexpr int PngHeight = 3000;

// A photo-like PNG: smooth gradients with some noise.
void WritePng(const std::string& path)
{
    std::vector<unsigned char> rgb(size_t(PngWidth) * PngHeight * 3);
    unsigned seed = 1;
    for (int y = 0; y < PngHeight; ++y)
        for (int x = 0; x < PngWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            unsigned char* p = &rgb[(size_t(y) * PngWidth + x) * 3];
            p[0] = static_cast<unsigned char>(x * 255 / PngWidth + (seed >> 28));
            p[1] = static_cast<unsigned char>(y * 255 / PngHeight);
            p[2] = static_cast<unsigned char>((x + y) / 32);
        }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = PngWidth;
    image.height = PngHeight;
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr))
        throw std::runtime_error(image.message);
}

void DecodePngAlone(const std::string& path)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error(image.message);
    image.format = PNG_FORMAT_BGR;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[PNG_IMAGE_SIZE(image)]);
    if (!png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr))
        throw std::runtime_error(image.message);
}

// The 16384 x 16384 pictures that cost little on disk.
std::string HugeGif()
{
    // Logical screen 16384 x 16384, a two-colour table, one 1 x 1 image.
    const unsigned char gif[] = { 'G', 'I', 'F', '8', '9', 'a', 0x00, 0x40, 0x00, 0x40, 0x80, 0, 0, 0, 0, 0,
        255, 255, 255, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B };
    return std::string(reinterpret_cast<const char*>(gif), sizeof gif);
}

// A lossless WebP whose every prefix code has one symbol: no bits per pixel.
std::string HugeWebp()
{
    std::vector<unsigned char> bits;
    uint64_t acc = 0;
    int used = 0;
    const auto put = [&](uint32_t value, int count) {
        acc |= uint64_t(value) << used;
        used += count;
        while (used >= 8) {
            bits.push_back(static_cast<unsigned char>(acc));
            acc >>= 8;
            used -= 8;
        }
    };
    put(0x2F, 8); // signature
    put(Huge - 1, 14);
    put(Huge - 1, 14);
    put(0, 1); // no alpha
    put(0, 3); // version
    put(0, 1); // no transform
    put(0, 1); // no colour cache
    put(0, 1); // no meta prefix codes
    for (int code = 0; code < 5; ++code)
        put(0b0001, 4); // simple code, one symbol, one bit wide, symbol 0
    if (used > 0)
        put(0, 8 - used);
    const auto le32 = [](std::string& out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(char(v >> (8 * i)));
    };
    std::string chunk = "VP8L";
    le32(chunk, uint32_t(bits.size()));
    chunk.append(bits.begin(), bits.end());
    if (bits.size() % 2)
        chunk.push_back('\0');
    std::string file = "RIFF";
    le32(file, uint32_t(4 + chunk.size()));
    return file + "WEBP" + chunk;
}

// One-bit grey rows of zeros: a few dozen kilobytes.
void WriteHugePng(const std::string& path)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, Huge, Huge, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<png_byte> row(Huge / 8);
    for (int y = 0; y < Huge; ++y)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

// A flat colour at quality 90, written row by row: about 3 MB.
void WriteHugeJpeg(const std::string& path)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr error {};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = Huge;
    cinfo.image_height = Huge;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(Huge) * 3, 128);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(out);
}

// The CPU time of the whole process in milliseconds: every thread a decode uses.
double ProcessCpuMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The CPU milliseconds of one preview-sized decode by a plug-in, and whether it failed.
double DecodeCpuMs(const std::string& pluginName, const std::string& file, bool& failed)
{
    const std::string path = std::string(RENUMBRA_PLUGIN_DIR) + pluginName + ".spi";
    void* plugin = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto scaled
        = plugin ? reinterpret_cast<SpiGetPictureScaled>(dlsym(plugin, "GetPictureScaled")) : nullptr;
    if (!scaled)
        throw std::runtime_error("no GetPictureScaled in " + path);
    SpiHandle header = nullptr;
    SpiHandle bits = nullptr;
    const double start = ProcessCpuMs();
    const int32_t rc
        = scaled(file.c_str(), 0, SPI_SOURCE_FILE, PreviewWidth, PreviewWidth, &header, &bits, nullptr, 0);
    const double ms = ProcessCpuMs() - start;
    failed = rc != 0;
    if (rc == 0) {
        std::free(header);
        std::free(bits);
    }
    return ms;
}

// The window and host as the program has them, with a table of rows.
struct Preview : bench::PreviewWindow {
    Preview() { form.resize(PreviewWidth, 1); }
};

// The child's side of a peak figure: a preview at rest (plug-ins loaded, one
// small picture shown), then the file, and the growth of the peak.
int PeakChild(int argc, char** argv, const std::string& file, const std::string& warmUp)
{
    QApplication app(argc, argv);
    Preview p;
    p.load({ warmUp });
    p.show(1);
    p.settle();
    p.table.setCell(core::FileTable::Path, 1, file);
    bench::ResetPeak();
    const double rest = bench::StatusBytes("VmRSS");
    p.show(1);
    p.settle();
    std::printf("%.0f %d\n", bench::StatusBytes("VmHWM") - rest, p.form.Image1->picture().isNull() ? 0 : 1);
    return 0;
}

// Runs a peak figure in a child process; the growth in MiB, -1 on failure.
double PeakMiB(const std::string& self, const std::string& file, const std::string& warmUp, bool& shown)
{
    const std::string command = "'" + self + "' --peak '" + file + "' '" + warmUp + "'";
    FILE* child = ::popen(command.c_str(), "r");
    double bytes = -1;
    int picture = 0;
    // A child that prints nothing leaves -1.
    if (!child || std::fscanf(child, "%lf %d", &bytes, &picture) != 2)
        bytes = -1;
    if (child)
        ::pclose(child);
    shown = picture != 0;
    // Freed pages can leave the resident set below where it was at rest.
    return bytes == -1 ? -1 : std::max(0.0, bytes) / (1 << 20);
}

// A Down key as the window gets it: an event queued by the window system.
class DownKeys : public QObject {
public:
    explicit DownKeys(Preview& preview)
        : m_preview(preview)
    {
    }
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        m_preview.table.setCurrentRow(m_preview.table.currentRow() + 1);
        m_preview.preview.ShowSelectedImage(m_preview.table, false);
        return true;
    }

private:
    Preview& m_preview;
};

// 30 Down keys 40 ms apart from `first`: milliseconds from the last key until
// the last row's picture is shown, scaled to the window.
double Burst(Preview& p, int first)
{
    p.table.setCurrentRow(first);
    p.show(first);
    p.settle();
    const int last = first + 30;
    const QString lastTitle = QString::fromLocal8Bit(p.table.cell(core::FileTable::Path, last).c_str());
    DownKeys keys(p);
    std::atomic<int64_t> lastKey { 0 };
    std::thread typist([&] {
        const auto start = Clock::now();
        for (int i = 0; i < 30; ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(40 * i));
            lastKey = Clock::now().time_since_epoch().count();
            QCoreApplication::postEvent(&keys, new QEvent(QEvent::User));
        }
    });
    int64_t shownAt = 0;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (shownAt == 0 && p.table.currentRow() == last && p.form.windowTitle() == lastTitle
            && !p.form.Image1->picture().isNull()) {
            p.form.Image1->scaledPicture();
            shownAt = Clock::now().time_since_epoch().count();
            loop.quit();
        }
    });
    poll.start(1);
    loop.exec();
    typist.join();
    p.settle();
    return std::chrono::duration<double, std::milli>(Clock::duration(shownAt - lastKey.load())).count();
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0)
        return PeakChild(argc, argv, argv[2], argv[3]);
    QApplication app(argc, argv);

    const testsupport::TempDir dir(RENUMBRA_BENCH_DIR);
    const std::string photo = dir.write("photo.jpg", MakePhoto());
    // Rows of their own for every step, all the same photo (hard links).
    std::vector<std::string> rows;
    for (int i = 0; i < 110; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%d.jpg", i);
        rows.push_back(dir / name);
        if (::link(photo.c_str(), rows.back().c_str()) != 0)
            throw std::runtime_error("cannot link " + rows.back());
    }

    DecodeAlone decodeAlone;
    decodeAlone(photo);
    const auto baseline = [&] { decodeAlone(photo); };
    const auto quarterAlone = [&] { decodeAlone(photo, 4); };
    const bench::Pairs quarter = bench::TimePairs(Rounds, quarterAlone, baseline);

    const std::string pluginPath = std::string(RENUMBRA_PLUGIN_DIR) + "jpeg.spi";
    void* plugin = dlopen(pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto getPicture = plugin ? reinterpret_cast<SpiGetPicture>(dlsym(plugin, "GetPicture")) : nullptr;
    if (!getPicture) {
        std::fprintf(stderr, "no GetPicture in %s\n", pluginPath.c_str());
        return 1;
    }
    const bench::Pairs pluginFull = bench::TimePairs(
        Rounds,
        [&] {
            SpiHandle header = nullptr;
            SpiHandle bits = nullptr;
            if (getPicture(photo.c_str(), 0, SPI_SOURCE_FILE, &header, &bits, nullptr, 0) == 0) {
                std::free(header);
                std::free(bits);
            }
        },
        baseline);
    dlclose(plugin);

    Preview p;
    p.load(rows);
    p.show(1);
    p.settle();
    if (p.form.Image1->picture().isNull() || p.form.Image1->Tag() != 15000) {
        std::fprintf(stderr, "the JPEG plug-in did not show the picture\n");
        return 1;
    }
    // A row change to a picture read ahead: the next row, after the worker is done.
    int row = 1;
    std::vector<double> ahead;
    for (int i = 0; i < Rounds; ++i) {
        p.settle();
        ahead.push_back(bench::TimeMs([&] { p.show(++row); }));
    }
    // A row change to a row not read ahead: a jump past the neighbours,
    // against its floor, the decoder's own quarter scale for the same file.
    bench::Pairs cold;
    for (int i = 0; i < Rounds; ++i) {
        row += 5;
        bench::AddPair(
            cold, i, [&] { p.show(row); }, quarterAlone, [&] { p.settle(); });
    }
    const bool aheadUsed = p.host.loader().decodesOf(rows[1]) == 1;
    // The host alone for the same box.
    p.host.SetBox(p.form.PictureBox());
    const bench::Pairs hostBox = bench::TimePairs(
        Rounds, [&] { p.host.SetFile(photo) && p.host.LoadPicture(); }, quarterAlone);

    const std::string png = dir / "c.png";
    WritePng(png);
    TSpiload pngHost;
    pngHost.LoadPlugins(RENUMBRA_PLUGIN_DIR);
    const bench::Pairs hostPng = bench::TimePairs(
        Rounds, [&] { pngHost.SetFile(png) && pngHost.LoadPicture(); }, [&] { DecodePngAlone(png); });

    // A camera JPEG: the photo with a 1920 x 1280 preview in its MPF block.
    const std::string camera = dir.write("camera.jpg",
        testsupport::jpegWithMpfPreview(MakePhoto(), testsupport::quadrantJpeg(1920, 1280, true)));
    const auto hostMpfCall = [&] { p.host.SetFile(camera) && p.host.LoadPicture(); };
    const bench::Pairs hostMpf = bench::TimePairs(Rounds, hostMpfCall, baseline);
    const bench::Pairs mpfQuarter = bench::TimePairs(Rounds, hostMpfCall, quarterAlone);

    std::vector<double> bursts;
    for (int start = row + 3; start + 31 < int(rows.size()) && bursts.size() < 3; start += 33)
        bursts.push_back(Burst(p, start));

    const long pixels = long(Width) * Height;
    bench::PrintHeader();
    bool ok = bench::PrintFigure("plugin_jpeg", pixels, pluginFull, 1.3);
    // The host's decode for the box goes at the decoder's quarter scale:
    // that scale alone is its floor.
    ok &= bench::PrintFigure("host_jpeg_box", pixels, hostBox, 1.05);
    ok &= bench::PrintFigure("host_png", long(PngWidth) * PngHeight, hostPng, 1.3);
    ok &= bench::PrintFigure("row_change_cold", pixels, cold, 1.05);
    // The least a cold row change can cost: the decoder's own quarter scale,
    // alone. Against the full decode it only shows that the scale saves work.
    bench::PrintFigure("decoder_quarter", pixels, quarter, 1.0);
    // Against what a user notices rather than a baseline: one frame.
    ok &= bench::PrintFigure("row_change_ahead", pixels, bench::Median(ahead), 16, 1.0);
    ok &= bench::PrintFigure("burst_30_keys", 30, *std::max_element(bursts.begin(), bursts.end()), 200, 1.0);
    ok &= bench::PrintFigure("host_jpeg_mpf", pixels, hostMpf, 0.3);
    bench::PrintFigure("mpf_vs_quarter", pixels, mpfQuarter, 1.0);
    if (!aheadUsed)
        std::fprintf(stderr, "the next row was decoded again\n");

    // Files that cost far more than their size, each stopped by the CPU
    // budget (2 s; the figure is over when a decode runs past it by more
    // than a tenth) or refused for its memory.
    const std::string scans = testsupport::flatProgressiveJpeg(8192, 8192, 500);
    testsupport::DngPicture scansDng;
    scansDng.previewJpeg = scans;
    testsupport::DngPicture wideDng;
    wideDng.previewJpeg = testsupport::flatProgressiveJpeg(30000, 8900, 500);
    struct Slow {
        const char* name;
        const char* plugin;
        std::string file;
    } const slow[] = {
        { "cpu_jpeg_scans", "jpeg", dir.write("scans.jpg", scans) },
        { "cpu_dng_scans", "raw", dir.write("scans.dng", testsupport::makeDng(scansDng)) },
        { "cpu_dng_30000", "raw", dir.write("wide.dng", testsupport::makeDng(wideDng)) },
    };
    for (const Slow& c : slow) {
        struct stat st { };
        ::stat(c.file.c_str(), &st);
        bool failed = false;
        const double ms = DecodeCpuMs(c.plugin, c.file, failed);
        ok &= bench::PrintFigure(c.name, long(st.st_size), ms, 2000, 1.1) && failed;
        if (!failed)
            std::fprintf(stderr, "%s was shown\n", c.name);
    }

    // Peak resident growth, each file in a process of its own.
    const std::string warmUp = dir / "small.png";
    {
        QImage small(64, 48, QImage::Format_RGB32);
        small.fill(Qt::gray);
        small.save(QString::fromLocal8Bit(warmUp.c_str()));
    }
    WriteHugePng(dir / "huge.png");
    WriteHugeJpeg(dir / "huge.jpg");
    struct Peak {
        const char* name;
        std::string file;
        double limitMiB;
    } const peaks[] = {
        { "peak_gif_16k", dir.write("huge.gif", HugeGif()), 256 },
        { "peak_webp_16k", dir.write("huge.webp", HugeWebp()), 256 },
        { "peak_png_16k", dir / "huge.png", 256 },
        { "peak_jpeg_16k", dir / "huge.jpg", 256 },
        { "peak_jpeg_1000", photo, 64 },
        { "peak_heif_grid",
            dir.write("grid.heic",
                testsupport::heifGrid(
                    spitest::encodeHeif(spitest::Image::quadrants(64, 64), spitest::HeifCodec::Hevc), 64, 64,
                    16000, 16000)),
            256 },
        { "peak_dng_16k",
            dir.write("huge.dng",
                [] {
                    testsupport::DngPicture dng;
                    dng.previewJpeg = testsupport::flatProgressiveJpeg(Huge, Huge, 10);
                    return testsupport::makeDng(dng);
                }()),
            256 },
    };
    const std::string self = QCoreApplication::applicationFilePath().toLocal8Bit().toStdString();
    bench::PrintPeakHeader();
    for (const Peak& peak : peaks) {
        struct stat st { };
        ::stat(peak.file.c_str(), &st);
        bool shown = false;
        const double mib = PeakMiB(self, peak.file, warmUp, shown);
        ok &= mib >= 0 && bench::PrintPeakFigure(peak.name, long(st.st_size), mib, peak.limitMiB, shown);
    }
    return ok ? 0 : 2;
}
