// The grid's model over the file table, checked by Qt's model tester
// through every kind of change the commands make.
#include "app/FileTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Table row 0 carries the column headings, so the data starts at row 1 and the row count is one
// more than the number of names: two names make three table rows. The model leaves the heading row
// out, which is why model row 0 is table row 1 in the tests below.
core::FileTable TableOf(const std::vector<std::string>& names)
{
    core::FileTable table;
    table.setCell(core::FileTable::Name, 0, "変換前");
    table.setCell(core::FileTable::Result, 0, "変換後");
    table.setRowCount(static_cast<int>(names.size()) + 1);
    for (size_t i = 0; i < names.size(); ++i)
        table.setRow(static_cast<int>(i) + 1, { "", names[i], "", "/p/" + names[i], "2024/01/01 00:00:00" });
    return table;
}

// Reads through the model and not the table, so the order compared is the one a view would draw.
std::vector<std::string> ShownNames(const FileTableModel& model)
{
    std::vector<std::string> names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.push_back(model.index(row, 1).data().toString().toStdString());
    return names;
}

} // namespace

TEST(FileTableModel, PassesTheModelTesterThroughEveryChange)
{
    core::FileTable table = TableOf({ "a.jpg", "b.jpg", "c.jpg", "d.jpg" });
    FileTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Keep persistent indexes alive so the moves are checked against them.
    QPersistentModelIndex first(model.index(0, 1));
    QPersistentModelIndex last(model.index(3, 4));

    // Both arguments are table rows, and the second is where the row ends up: a.jpg goes from row
    // 1 to row 4. Its persistent index follows it from model row 0 to 3, while d.jpg moves up from
    // 3 to 2.
    model.moveDataRow(1, 4);
    EXPECT_EQ(ShownNames(model), (std::vector<std::string> { "b.jpg", "c.jpg", "d.jpg", "a.jpg" }));
    EXPECT_EQ(first.row(), 3);
    EXPECT_EQ(last.row(), 2);
    model.moveDataRow(4, 2);
    EXPECT_EQ(ShownNames(model), (std::vector<std::string> { "b.jpg", "a.jpg", "c.jpg", "d.jpg" }));
    EXPECT_EQ(first.row(), 1);
    EXPECT_EQ(first.data().toString(), "a.jpg");

    // The cell is written straight into the table, so the model has to be told with refreshRow. It
    // takes a table row: 2 here is model row 1.
    table.setCell(core::FileTable::Result, 2, "P1.jpg");
    model.refreshRow(2);
    EXPECT_EQ(model.index(1, 2).data().toString(), "P1.jpg");

    // Two table rows are the headings and one blank row. This is the shape of a table without
    // files, and the model still shows one row for it.
    table.setRowCount(2);
    table.blankRow(1);
    model.refresh();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 1).data().toString(), "");
}

TEST(FileTableModel, ShowsHeaderRowAndBytesWithoutEditing)
{
    core::FileTable table = TableOf({ "\x82\xa0.jpg", "写真.jpg" });
    FileTableModel model(table);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "変換前");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "変換後");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "");
    EXPECT_EQ(model.index(1, 1).data().toString(), "写真.jpg");
    // A name that is not UTF-8 is shown with replacement characters, never lost from the table.
    EXPECT_FALSE(model.index(0, 1).data().toString().isEmpty());
    EXPECT_EQ(table.cell(core::FileTable::Name, 1), "\x82\xa0.jpg");
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 1), "x"));
}

TEST(FileTableModel, RefreshTellsTheViewOnce)
{
    core::FileTable table = TableOf({ "a", "b", "c" });
    FileTableModel model(table);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);

    // Same row count (a conversion, an undo, a sort): one ranged change.
    for (int r = 1; r <= 3; ++r)
        table.setCell(core::FileTable::Result, r, "x");
    table.setCell(core::FileTable::Result, 0, "移動先");
    model.refresh();
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    // The single change spans all three rows and five columns, from (0, 0) to (2, 4). The headings
    // are outside that range and have their own signal.
    EXPECT_EQ(changes[0][0].toModelIndex(), model.index(0, 0));
    EXPECT_EQ(changes[0][1].toModelIndex(), model.index(2, 4));
    EXPECT_EQ(headers.count(), 1);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "移動先");

    // Another row count (a load, a deletion): one reset.
    table.setRowCount(100);
    model.refresh();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changes.count(), 1);
    // 100 table rows less the headings.
    EXPECT_EQ(model.rowCount(), 99);
}
