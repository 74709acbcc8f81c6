/*
 * Checks that app::LocalPathBytes turns a path as Qt shows it back into the bytes the file has on
 * disk. The files are created first, since the lookup needs something to find.
 */
#include "app/ChosenPaths.h"

#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Shift-JIS bytes that are not UTF-8: ソ (83 5C) and 表 (95 5C).
const std::string So = "\x83\x5C";
const std::string Hyo = "\x95\x5C";

TEST(LocalPathBytes, FindsTheBytesOfNamesQtCannotDecode)
{
    testsupport::TempDir dir;
    ASSERT_EQ(::mkdir((dir / So).c_str(), 0755), 0);
    const std::string sjis = dir.write(So + "/" + Hyo + ".jpg");
    const std::string plain = dir.write("写真.jpg");

    const struct {
        const char* label;
        std::string path;
    } cases[] = {
        { "folder and name in Shift-JIS", sjis },
        { "UTF-8 name", plain },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Bytes that are not UTF-8 are lost in this decoding, so encoding the text again could not
        // give them back.
        const QString shown = QFile::decodeName(QByteArray::fromStdString(c.path));
        EXPECT_EQ(app::LocalPathBytes(shown), c.path);
    }
    // Nothing to find: Qt's own encoding stays.
    EXPECT_EQ(app::LocalPathBytes(QString::fromStdString(dir / "none.jpg")), dir / "none.jpg");
}

} // namespace
