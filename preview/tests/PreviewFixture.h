#pragma once

// The preview window over the real plug-in host with the program's plug-ins,
// and a table whose rows name pictures written into a temporary folder.
#include "core/FileTable.h"
#include "core/PathParts.h"
#include "preview/IMG.h"
#include "preview/ImagePreview.h"
#include "preview/SpiPictureSource.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <exception>
#include <string>
#include <vector>

// Handles events until the preview has shown what it was asked for.
inline void AwaitPicture(const ImagePreview& preview)
{
    QElapsedTimer clock;
    clock.start();
    while (preview.waiting() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

class PreviewFixture : public testsupport::TempDirTest {
protected:
    void SetUp() override
    {
        host.LoadPlugins(PLUGIN_DIR);
        ASSERT_NE(host.firstPlugin(), nullptr);
        form.show();
    }

    // Writes a picture of the given size in the format its extension names
    // (PNG, JPEG, BMP) and returns its path.
    std::string picture(const std::string& name, int width, int height, QColor colour = Qt::blue)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = dir / name;
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(path.c_str()))) << name;
        return path;
    }
    // Enters one row per path, as loading does.
    void load(const std::vector<std::string>& paths)
    {
        table.setRowCount(int(paths.size()) + 1);
        for (int r = 1; r <= int(paths.size()); ++r) {
            table.setCell(core::FileTable::Name, r, core::NamePart(paths[r - 1]));
            table.setCell(core::FileTable::Path, r, paths[r - 1]);
        }
    }
    // A row change, as the grid's click raises it.
    void select(int row, bool darkSide = false)
    {
        table.setCurrentRow(row);
        preview.ShowSelectedImage(table, darkSide);
    }
    // A row change and the picture it brings.
    void show(int row, bool darkSide = false)
    {
        select(row, darkSide);
        AwaitPicture(preview);
    }
    static QString title(const std::string& path) { return QString::fromLocal8Bit(path.c_str()); }

    TSpiload host;
    SpiPictureSource source { host };
    TForm3 form;
    // Errors that come with a picture, as the error box would show them.
    std::vector<std::exception_ptr> errors;
    ImagePreview preview { form, source, [this](std::exception_ptr error) { errors.push_back(error); } };
    core::FileTable table;
};
