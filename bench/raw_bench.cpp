// A camera raw file into the preview, against its embedded JPEG alone in the
// same run: a row change to a 24-megapixel DNG (6000 x 4000 sensor sites of
// 16 bits, 48 MB) that carries a full-size JPEG preview, until the scaled
// picture is ready, in the window as it starts and 2,000 pixels wide. The
// baseline reads the preview's bytes with one pread into a reused buffer and
// decodes them with TurboJPEG at the DCT scale that covers the box the host
// asks the plug-in for (the window's picture box). The plug-in's own share
// (GetPictureInfo, then GetPictureScaled for that box) is timed against the
// same baseline.
#include "bench/BenchReport.h"
#include "bench/PreviewWindow.h"

#include "preview/IMG.h"
#include "preview/ImagePreview.h"
#include "preview/PictureLoader.h"
#include "preview/SpiHost.h"
#include "preview/SpiPictureSource.h"
#include "preview/StretchImage.h"

#include "tests/support/DngFile.h"
#include "tests/support/TempDir.h"

#include "plugins/abi/spi_abi.h"

#include <QApplication>
#include <QCoreApplication>

#include <turbojpeg.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr int Rounds = 7;
// Rows of the table, each a name of its own for the one file; the rounds
// visit them far apart, so that no picture is one the preview read ahead.
constexpr int Rows = 16;
constexpr int Stride = 5;

// The embedded JPEG alone: where it lies in the file and how it decodes.
class JpegAlone {
public:
    JpegAlone(const std::string& path, long offset, long size)
        : m_path(path)
        , m_offset(offset)
        , m_bytes(static_cast<size_t>(size))
        , m_tj(tjInitDecompress())
    {
    }
    ~JpegAlone() { tjDestroy(m_tj); }
    JpegAlone(const JpegAlone&) = delete;
    JpegAlone& operator=(const JpegAlone&) = delete;

    // Reads the JPEG and decodes it at the smallest DCT scale at which it
    // reaches the box in one side, into a reused buffer.
    void decodeFor(QSize box)
    {
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t n = ::pread(fd, m_bytes.data(), m_bytes.size(), m_offset);
        ::close(fd);
        if (n != static_cast<ssize_t>(m_bytes.size()))
            throw std::runtime_error("short read of the preview");
        int scale = 1;
        while (scale < 8 && scale * Width < 8 * box.width() && scale * Height < 8 * box.height())
            ++scale;
        const tjscalingfactor factor { scale, 8 };
        const int w = TJSCALED(Width, factor);
        const int h = TJSCALED(Height, factor);
        m_pixels.resize(static_cast<size_t>(w) * h * 3);
        if (tjDecompress2(m_tj, m_bytes.data(), m_bytes.size(), m_pixels.data(), w, 0, h, TJPF_BGR, 0) != 0)
            throw std::runtime_error("the preview does not decode");
    }

private:
    std::string m_path;
    long m_offset;
    std::vector<unsigned char> m_bytes;
    std::vector<unsigned char> m_pixels;
    tjhandle m_tj;
};

// The raw plug-in called as a host that asks for a box does.
class RawPlugin {
public:
    RawPlugin()
        : m_library(dlopen(RENUMBRA_PLUGIN_DIR "raw.spi", RTLD_NOW | RTLD_LOCAL))
    {
        if (!m_library)
            throw std::runtime_error(dlerror());
        m_info = reinterpret_cast<SpiGetPictureInfo>(dlsym(m_library, "GetPictureInfo"));
        m_scaled = reinterpret_cast<SpiGetPictureScaled>(dlsym(m_library, "GetPictureScaled"));
        if (!m_info || !m_scaled)
            throw std::runtime_error("raw.spi lacks an entry point");
    }
    ~RawPlugin() { dlclose(m_library); }
    RawPlugin(const RawPlugin&) = delete;
    RawPlugin& operator=(const RawPlugin&) = delete;

    void pictureFor(const std::string& path, QSize box) const
    {
        SpiPictureInfo info {};
        SpiHandle header = nullptr;
        SpiHandle bits = nullptr;
        if (m_info(path.c_str(), 0, SPI_SOURCE_FILE, &info) != 0
            || m_scaled(
                   path.c_str(), 0, SPI_SOURCE_FILE, box.width(), box.height(), &header, &bits, nullptr, 0)
                != 0)
            throw std::runtime_error("the raw plug-in failed");
        std::free(header);
        std::free(bits);
    }

private:
    void* m_library;
    SpiGetPictureInfo m_info = nullptr;
    SpiGetPictureScaled m_scaled = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    const testsupport::TempDir dir(RENUMBRA_BENCH_DIR);
    testsupport::DngPicture dng;
    dng.width = Width;
    dng.height = Height;
    dng.previewJpeg = testsupport::quadrantJpeg(Width, Height, true);
    const std::string bytes = testsupport::makeDng(dng);
    const size_t previewAt = bytes.find(dng.previewJpeg.substr(0, 4096));
    if (previewAt == std::string::npos) {
        std::fprintf(stderr, "the preview is not in the DNG\n");
        return 1;
    }
    const std::string first = dir.write("IMG_0.DNG", bytes);
    std::vector<std::string> paths { first };
    for (int r = 2; r <= Rows; ++r) {
        paths.push_back(dir / ("IMG_" + std::to_string(r - 1) + ".DNG"));
        if (::link(first.c_str(), paths.back().c_str()) != 0) {
            std::perror("link");
            return 1;
        }
    }
    bench::PreviewWindow p;
    p.load(paths);
    TForm3& form = p.form;

    int row = 1;
    auto rowChange = [&] {
        row = (row - 1 + Stride) % Rows + 1;
        p.show(row);
    };
    rowChange(); // warm-up: page cache, plug-in code
    if (form.Image1->picture().isNull() || form.Image1->picture().width() < form.width()) {
        std::fprintf(stderr, "the raw plug-in did not show the picture\n");
        return 1;
    }
    JpegAlone alone(first, static_cast<long>(previewAt), static_cast<long>(dng.previewJpeg.size()));

    const RawPlugin plugin;

    const long pixels = long(Width) * Height;
    bench::PrintHeader();
    bool ok = true;
    for (const int width : { form.width(), 2000 }) {
        form.resize(width, form.height());
        rowChange();
        p.settle();
        // What the host asks the plug-in for: the window's picture box.
        const QSize box = form.PictureBox();
        const auto baseline = [&] { alone.decodeFor(box); };
        bench::PrintFigure(("plugin_raw_" + std::to_string(width)).c_str(), pixels,
            bench::TimePairs(
                Rounds, [&] { plugin.pictureFor(first, box); }, baseline),
            1.2);
        bench::Pairs rowChanges;
        for (int i = 0; i < Rounds; ++i)
            bench::AddPair(rowChanges, i, rowChange, baseline, [&] { p.settle(); });
        ok &= bench::PrintFigure(("preview_raw_" + std::to_string(width)).c_str(), pixels, rowChanges, 1.2);
    }
    return ok ? 0 : 2;
}
