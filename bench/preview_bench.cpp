// A row change to a 6000 x 4000 JPEG in the preview, until the scaled
// picture is ready, against decoding the same file with TurboJPEG alone.
// Two more lines show where the time goes: the JPEG plug-in's GetPicture
// alone, and the host's SetFile and LoadPicture (plug-in and pixel copy).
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
    host.LoadPlugins(QCoreApplication::applicationDirPath().toLocal8Bit().toStdString());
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
    auto hostLoad = [&] { host.SetFile(a) && host.LoadPicture(); };

    const long pixels = long(Width) * Height;
    const double decode = BestMs([&] { DecodeAlone(a); });
    bench::PrintHeader();
    bench::PrintFigure("plugin_decode", pixels, BestMs(pluginAlone), decode, 1.5);
    bench::PrintFigure("host_load", pixels, BestMs(hostLoad), decode, 1.5);
    const bool ok = bench::PrintFigure("preview_jpeg", pixels, BestMs(rowChange), decode, 1.5);
    dlclose(plugin);
    return ok ? 0 : 2;
}
