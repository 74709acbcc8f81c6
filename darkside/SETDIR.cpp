#include "darkside/SETDIR.h"

#include "darkside/DestinationTable.h"
#include "ui/ErrorGuard.h"
#include "ui/Fonts.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QShowEvent>
#include <QTableView>

#include <algorithm>

namespace {
constexpr int RowHeight = 16;
constexpr int DefaultColumnWidth = 150;
constexpr int DigitColumnWidth = 20;
// A client area of 320 by 180 inside the designed outer size of 328 by 206.
constexpr int ClientWidth = 320;
constexpr int ClientHeight = 180;
} // namespace

TForm4::TForm4(DarkSideHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_host(host)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Wellcome DarkSide!"));
    setFont(app::DesignFont(12));
    // Closing the main window ends the program even while DarkSide is on.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_table = new DestinationTable(this);
    SG2 = new QTableView(this);
    SG2->setObjectName(QStringLiteral("SG2"));
    SG2->setModel(m_table);
    // Row 0 and column 0 are cells of the model, drawn as fixed cells, so
    // the view's own headers stay hidden.
    SG2->horizontalHeader()->hide();
    SG2->verticalHeader()->hide();
    SG2->horizontalHeader()->setMinimumSectionSize(0);
    SG2->horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
    SG2->verticalHeader()->setMinimumSectionSize(0);
    SG2->verticalHeader()->setDefaultSectionSize(RowHeight);
    SG2->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SG2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SG2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SG2->setShowGrid(true);
    SG2->setSelectionMode(QAbstractItemView::ContiguousSelection);
    SG2->setSelectionBehavior(QAbstractItemView::SelectItems);
    SG2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    SG2->setCurrentIndex(m_table->index(1, DestinationTable::Directory));

    resize(ClientWidth, ClientHeight);
    app::Guard([&] { FormCreate(); });
}

TForm4::~TForm4() = default;

std::string TForm4::directory(int digit) const
{
    // Row 0 holds the headers: there is no key 0.
    if (!DestinationTable::isEditable(DestinationTable::Directory, digit))
        return {};
    return m_table->cell(DestinationTable::Directory, digit);
}

std::string TForm4::description(int digit) const
{
    if (!DestinationTable::isEditable(DestinationTable::Description, digit))
        return {};
    return m_table->cell(DestinationTable::Description, digit);
}

void TForm4::setDirectory(int digit, std::string text)
{
    if (DestinationTable::isEditable(DestinationTable::Directory, digit))
        m_table->setCell(DestinationTable::Directory, digit, std::move(text));
}

void TForm4::setDescription(int digit, std::string text)
{
    if (DestinationTable::isEditable(DestinationTable::Description, digit))
        m_table->setCell(DestinationTable::Description, digit, std::move(text));
}

void TForm4::FormCreate()
{
    m_table->setCell(DestinationTable::Directory, 0, "ディレクトリ");
    m_table->setCell(DestinationTable::Description, 0, "説明");
    for (int row = 1; row < DestinationTable::Rows; ++row)
        m_table->setCell(DestinationTable::Digit, row, std::to_string(row));
    SG2->setColumnWidth(DestinationTable::Digit, DigitColumnWidth);
}

void TForm4::FormResize()
{
    // Aligned to the top, across the full client width.
    const int textColumn = std::max(0, (width() - 26) / 2);
    SG2->setColumnWidth(DestinationTable::Directory, textColumn);
    SG2->setColumnWidth(DestinationTable::Description, textColumn);
    const int rowHeight = SG2->verticalHeader()->defaultSectionSize();
    SG2->setGeometry(0, 0, width(), DestinationTable::Rows * (rowHeight + 1) + 4);
}

void TForm4::FormShow()
{
    EnterDarkSide(m_host);
}

void TForm4::FormClose()
{
    LeaveDarkSide(m_host);
}

void TForm4::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    app::Guard([&] { FormResize(); });
}

void TForm4::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window-system restore is not a new start of DarkSide.
    if (!event->spontaneous())
        app::Guard([&] { FormShow(); });
}

void TForm4::closeEvent(QCloseEvent* event)
{
    app::Guard([&] { FormClose(); });
    event->accept(); // hides the window; it is not deleted on close
}
