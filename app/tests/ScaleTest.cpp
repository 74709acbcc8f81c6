// The main window with 100,000 real files: dropped, sorted by name and by
// date, converted, undone and a row deleted, every file checked by its inode
// afterwards. Not timed; it shows that nothing goes astray at this size.
#include "app/tests/MainWindowFixture.h"

#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <numeric>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using core::FileTable;

constexpr int Count = 100000;

ino_t InodeOf(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class ScaleTest : public apptest::MainWindowTest {
protected:
    struct File {
        std::string path;
        ino_t inode;
    };
    std::vector<File> byName; // IMG_000000.jpg first
    std::vector<int> byDate; // indexes into byName, oldest first

    // Empty files whose last-write times follow a shuffled order unlike
    // their names'; returned in a third, shuffled order for the drop.
    std::vector<std::string> makeFiles()
    {
        std::mt19937 random(20240601u);
        byDate.resize(Count);
        std::iota(byDate.begin(), byDate.end(), 0);
        std::shuffle(byDate.begin(), byDate.end(), random);
        std::vector<long> seconds(Count);
        for (int rank = 0; rank < Count; ++rank)
            seconds[size_t(byDate[size_t(rank)])] = 1500000000L + 7L * rank;
        for (int i = 0; i < Count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%06d.jpg", i);
            const std::string path = dir / name;
            const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            const struct timespec times[2] = { { seconds[size_t(i)], 0 }, { seconds[size_t(i)], 0 } };
            if (fd < 0 || ::futimens(fd, times) != 0)
                throw std::runtime_error("cannot make " + path);
            ::close(fd);
            byName.push_back({ path, InodeOf(path) });
        }
        std::vector<std::string> dropped;
        for (const File& file : byName)
            dropped.push_back(file.path);
        std::shuffle(dropped.begin(), dropped.end(), random);
        return dropped;
    }

    // Rows whose column 3 differs from the expected paths, as a count and the first one.
    std::string mismatches(const std::vector<std::string>& expected)
    {
        int wrong = 0;
        std::string first;
        for (int r = 1; r < table().rowCount(); ++r)
            if (size_t(r - 1) >= expected.size() || cell(FileTable::Path, r) != expected[size_t(r - 1)]) {
                if (wrong++ == 0)
                    first = "row " + std::to_string(r) + ": " + cell(FileTable::Path, r);
            }
        return wrong == 0 ? std::string() : std::to_string(wrong) + " rows, first " + first;
    }
};

TEST_F(ScaleTest, HundredThousandFilesThroughEveryCommand)
{
    const std::vector<std::string> dropped = makeFiles();
    start();
    dropPaths(dropped);
    ASSERT_EQ(table().rowCount(), Count + 1);
    EXPECT_EQ(mismatches(dropped), "");
    EXPECT_EQ(panel(1).toStdString(), std::to_string(Count) + "ﾌｧｲﾙ");
    EXPECT_EQ(form->model().rowCount(), Count); // the header row is not a model row

    std::vector<std::string> nameOrder, dateOrder;
    for (const File& file : byName)
        nameOrder.push_back(file.path);
    for (const int i : byDate)
        dateOrder.push_back(byName[size_t(i)].path);
    form->KS2->trigger();
    EXPECT_EQ(mismatches(nameOrder), "");
    form->K6->trigger();
    EXPECT_EQ(mismatches(dateOrder), "");
    const std::vector<std::string> keys = column(FileTable::DateKey);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));

    form->Edit1->setText("R");
    form->Edit2->setText("1");
    form->Edit3->setText("6");
    dialogs.answers = { true };
    form->Button2->click();
    int wrong = 0;
    for (int r = 1; r <= Count; ++r) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "R%06d.jpg", r);
        const File& file = byName[size_t(byDate[size_t(r - 1)])];
        if (cell(FileTable::Result, r) != expected || InodeOf(dir / expected) != file.inode
            || testsupport::exists(file.path))
            ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "rows whose new name or file is not as expected";
    EXPECT_EQ(form->model().index(Count - 1, 2).data().toString().toStdString(), "R100000.jpg");

    dialogs.answers = { true };
    form->KU1->trigger();
    wrong = 0;
    for (int r = 1; r <= Count; ++r) {
        const File& file = byName[size_t(byDate[size_t(r - 1)])];
        if (!cell(FileTable::Result, r).empty() || InodeOf(file.path) != file.inode)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "rows not restored";

    // The undone list is no longer converted: a row in the middle can go.
    const int middle = Count / 2;
    table().setCurrentRow(middle);
    form->hooks().currentRowSelected();
    form->KD1->trigger();
    ASSERT_EQ(table().rowCount(), Count);
    dateOrder.erase(dateOrder.begin() + (middle - 1));
    EXPECT_EQ(mismatches(dateOrder), "");
    EXPECT_EQ(form->model().rowCount(), Count - 1);
    EXPECT_EQ(panel(1).toStdString(), std::to_string(Count - 1) + "ﾌｧｲﾙ");
    EXPECT_TRUE(testsupport::exists(byName[size_t(byDate[size_t(middle - 1)])].path))
        << "deleting a row touches no file";
}

} // namespace
