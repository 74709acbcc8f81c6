#pragma once

// The preview window and the plug-in host as the program has them, with a
// table whose rows name the pictures to show.
#include "core/FileTable.h"
#include "core/PathParts.h"
#include "preview/IMG.h"
#include "preview/ImagePreview.h"
#include "preview/PictureLoader.h"
#include "preview/SpiHost.h"
#include "preview/SpiPictureSource.h"
#include "preview/StretchImage.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <string>
#include <vector>

namespace bench {

struct PreviewWindow {
    TSpiload host;
    SpiPictureSource source { host };
    TForm3 form;
    ImagePreview preview { form, source };
    core::FileTable table;

    PreviewWindow()
    {
        host.LoadPlugins(RENUMBRA_PLUGIN_DIR);
        form.show();
    }
    // One row per path, as loading enters them.
    void load(const std::vector<std::string>& paths)
    {
        table.setRowCount(int(paths.size()) + 1);
        for (int r = 1; r <= int(paths.size()); ++r) {
            const std::string& path = paths[size_t(r) - 1];
            table.setCell(core::FileTable::Name, r, core::NamePart(path));
            table.setCell(core::FileTable::Path, r, path);
        }
    }
    // A row change until the scaled picture is ready.
    void show(int row)
    {
        table.setCurrentRow(row);
        preview.ShowSelectedImage(table, false);
        while (preview.waiting())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 2);
        form.Image1->scaledPicture();
    }
    // The worker done with its reads ahead, its results handed over.
    void settle()
    {
        while (!host.loader().idle())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QCoreApplication::processEvents();
    }
};

} // namespace bench
