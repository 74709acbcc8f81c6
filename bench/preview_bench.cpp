// Pictures into the preview, each against its decoder library alone in the
// same run: the host's SetFile and LoadPicture (plug-in and pixel copy) of a
// 6000 x 4000 JPEG against TurboJPEG and of a 4000 x 3000 PNG against libpng,
// and a row change to the JPEG until the scaled picture is ready. The JPEG
// plug-in's GetPicture alone shows how the host's share compares.
#include "BenchReport.h"

#include "IMG.h"
#include "ImagePreview.h"
#include "SpiHost.h"
#include "SpiPictureSource.h"
#include "StretchImage.h"

#include "TempDir.h"

#include <QApplication>
#include <QCoreApplication>

#include "spi_abi.h"

#include <png.h>
#include <turbojpeg.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr int Rounds = 7;

std::string MakeJpeg()
{
    std::vector<unsigned char> rgb(size_t(Width) * Height * 3);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            unsigned char* p = &rgb[(size_t(y) * Width + x) * 3];
            p[0] = static_cast<unsigned char>(x * 255 / Width);
            p[1] = static_cast<unsigned char>(y * 255 / Height);
            p[2] = static_cast<unsigned char>((x + y) % 256);
        }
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

constexpr int PngWidth = 4000;
constexpr int PngHeight = 3000;

// A photo-like PNG: smooth gradients with some noise, so that it neither
// compresses to nothing nor decodes unlike a real picture.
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

// The decode alone: libpng reads the file into 24-bit pixels.
void DecodePngAlone(const std::string& path)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error(image.message);
    image.format = PNG_FORMAT_BGR;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        throw std::runtime_error(image.message);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The decode alone: read the file and decompress it to 24-bit pixels.
void DecodeAlone(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    tjhandle decompressor = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    tjDecompressHeader3(decompressor, data, bytes.size(), &width, &height, &subsampling, &colourspace);
    std::vector<unsigned char> pixels(size_t(width) * height * 3);
    if (tjDecompress2(decompressor, data, bytes.size(), pixels.data(), width, 0, height, TJPF_BGR, 0) != 0)
        throw std::runtime_error("decode failed");
    tjDestroy(decompressor);
}

template <typename Body> double BestMs(Body&& body)
{
    bench::Best best;
    for (int i = 0; i < Rounds; ++i)
        best.add(bench::TimeMs(body));
    return best.ms();
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    const testsupport::TempDir dir(RENUMBRA_BENCH_DIR);
    const std::string jpeg = MakeJpeg();
    const std::string a = dir.write("a.jpg", jpeg);
    const std::string b = dir.write("b.jpg", jpeg);

    TSpiload host;
    host.LoadPlugins(RENUMBRA_PLUGIN_DIR);
    SpiPictureSource source(host);
    TForm3 form;
    form.show();
    ImagePreview preview(form, source);
    core::FileTable table;
    table.setRowCount(3);
    for (int r = 1; r <= 2; ++r) {
        const std::string& path = r == 1 ? a : b;
        table.setCell(core::FileTable::Name, r, path.substr(path.rfind('/') + 1));
        table.setCell(core::FileTable::Path, r, path);
    }

    int row = 1;
    auto rowChange = [&] {
        row = 3 - row;
        table.setCurrentRow(row);
        preview.ShowSelectedImage(table, false);
        form.Image1->scaledPicture();
    };
    rowChange(); // warm-up: page cache, plug-in code
    if (form.Image1->picture().size() != QSize(Width, Height)) {
        std::fprintf(stderr, "the JPEG plug-in did not show the picture\n");
        return 1;
    }
    DecodeAlone(a);

    const std::string pluginPath = QCoreApplication::applicationDirPath().toLocal8Bit().toStdString() + "/jpeg.spi";
    void* plugin = dlopen(pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto getPicture = plugin ? reinterpret_cast<SpiGetPicture>(dlsym(plugin, "GetPicture")) : nullptr;
    if (!getPicture) {
        std::fprintf(stderr, "no GetPicture in %s\n", pluginPath.c_str());
        return 1;
    }
    auto pluginAlone = [&] {
        SpiHandle header = nullptr;
        SpiHandle bits = nullptr;
        if (getPicture(a.c_str(), 0, SPI_SOURCE_FILE, &header, &bits, nullptr, 0) == 0) {
            std::free(header);
            std::free(bits);
        }
    };
    auto hostLoad = [&](const std::string& path) {
        return [&host, path] { host.SetFile(path) && host.LoadPicture(); };
    };
    const std::string png = dir / "c.png";
    WritePng(png);
    hostLoad(png)();
    if (host.bitmap().size() != QSize(PngWidth, PngHeight)) {
        std::fprintf(stderr, "the PNG plug-in did not load the picture\n");
        return 1;
    }

    const long pixels = long(Width) * Height;
    const double decode = BestMs([&] { DecodeAlone(a); });
    const double decodePng = BestMs([&] { DecodePngAlone(png); });
    bench::PrintHeader();
    bench::PrintFigure("plugin_jpeg", pixels, BestMs(pluginAlone), decode, 1.3);
    bool ok = bench::PrintFigure("host_jpeg", pixels, BestMs(hostLoad(a)), decode, 1.3);
    ok &= bench::PrintFigure("host_png", long(PngWidth) * PngHeight, BestMs(hostLoad(png)), decodePng, 1.3);
    ok &= bench::PrintFigure("preview_jpeg", pixels, BestMs(rowChange), decode, 1.5);
    dlclose(plugin);
    return ok ? 0 : 2;
}
