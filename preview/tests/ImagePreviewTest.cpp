#include "IMG.h"
#include "ImagePreview.h"
#include "PictureSource.h"
#include "StretchImage.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

// Pictures by path, for the cases no real file can produce.
class CraftedSource : public PictureSource {
public:
    std::map<std::string, QImage> pictures;
    std::vector<std::string> asked;

    bool SetFile(const std::string& path) override
    {
        asked.push_back(path);
        m_path = path;
        return pictures.count(path) != 0;
    }
    bool LoadPicture() override
    {
        m_picture = pictures.at(m_path);
        return true;
    }
    QImage Picture() const override { return m_picture; }

private:
    std::string m_path;
    QImage m_picture;
};

class CraftedPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        table.setCell(core::FileTable::Name, 1, "a.png");
        table.setCell(core::FileTable::Path, 1, "/p/a.png");
    }
    TForm3 form;
    CraftedSource source;
    ImagePreview preview { form, source };
    core::FileTable table;
};

TEST_F(CraftedPreviewTest, PictureWithoutProportionsShowsTheNoPictureState)
{
    // A null picture has height 0; 1 x 20001 has an aspect value of 0.49.
    for (const QImage& picture : { QImage(), QImage(1, 20001, QImage::Format_RGB32) }) {
        source.pictures["/p/a.png"] = QImage(640, 480, QImage::Format_RGB32);
        preview.ShowSelectedImage(table, false);
        ASSERT_TRUE(form.Image1->isVisible());

        source.pictures["/p/a.png"] = picture;
        preview.ShowSelectedImage(table, false);
        EXPECT_FALSE(form.Image1->isVisible());
        EXPECT_EQ(form.Image1->Tag(), 13636);
        EXPECT_EQ(form.size(), QSize(300, 220));
        EXPECT_EQ(form.windowTitle(), "/p/a.png");
    }
}

} // namespace
