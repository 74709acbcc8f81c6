// Checks an installed tree: given the folder of an installed executable
// (P/bin/) and a JPEG file, the layout rule must see an installed program,
// and the plug-ins of its default plug-in folder must decode the JPEG to the
// size Qt's own reader gives. Exits 0 when all holds; says what failed
// otherwise. Run by scripts/check-install on the unpacked package.
#include "app/ProgramLayout.h"
#include "preview/SpiHost.h"

#include <QCoreApplication>
#include <QImageReader>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s EXECUTABLE-FOLDER/ PICTURE.jpg\n", argv[0]);
        return 2;
    }
    QCoreApplication application(argc, argv);
    const std::string folder = argv[1];
    const std::string jpeg = argv[2];
    const char* home = std::getenv("HOME");
    const ProgramLayout layout = LayoutOf(folder, { std::string(), home ? home : "", std::string() });
    if (!layout.installed) {
        std::fprintf(stderr, "%s is not laid out as an installed program\n", folder.c_str());
        return 1;
    }
    TSpiload host;
    host.LoadPlugins(layout.pluginFolder);
    if (!host.firstPlugin()) {
        std::fprintf(stderr, "no plug-in loads from %s\n", layout.pluginFolder.c_str());
        return 1;
    }
    if (!host.SetFile(jpeg) || !host.LoadPicture()) {
        std::fprintf(
            stderr, "the plug-ins of %s do not read %s\n", layout.pluginFolder.c_str(), jpeg.c_str());
        return 1;
    }
    const QSize expected = QImageReader(QString::fromLocal8Bit(jpeg.c_str())).size();
    if (host.bitmap().size() != expected) {
        std::fprintf(stderr, "%s decoded as %dx%d, not %dx%d\n", jpeg.c_str(), host.bitmap().width(),
            host.bitmap().height(), expected.width(), expected.height());
        return 1;
    }
    std::printf("%s reads %s (%dx%d)\n", layout.pluginFolder.c_str(), jpeg.c_str(), expected.width(),
        expected.height());
    return 0;
}
