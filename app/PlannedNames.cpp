#include "app/PlannedNames.h"

#include "app/EditSidePanel.h"
#include "ui/ErrorGuard.h"

#include <QAction>
#include <QColor>
#include <QLineEdit>
#include <QMenu>

namespace {

// Muted, so a planned name never reads as a done one.
const QColor PlannedColor(128, 128, 128);
const QColor FailingColor(200, 60, 60);
const QString EmptyName = "（空の名前）";

QString Reason(const core::PlannedRow& row)
{
    switch (row.fault) {
    case core::PlanFault::None:
        break;
    case core::PlanFault::NotAName:
        return "ファイル名に使えません";
    case core::PlanFault::SameAsEarlierRow:
        return QString("%1行目と同じ名前になります").arg(row.otherRow);
    case core::PlanFault::TakenByLaterRow:
        return QString("%1行目のファイルがこの名前です").arg(row.otherRow);
    case core::PlanFault::Taken:
        return "同じ名前のファイルがあります";
    case core::PlanFault::KeptByFailedRow:
        return QString("%1行目のファイルがこの名前のまま残ります").arg(row.otherRow);
    case core::PlanFault::NoFile:
        return "ファイルの場所がわかりません";
    }
    return {};
}

} // namespace

PlannedNames::PlannedNames(const core::FileTable& table, QLineEdit& fixedString, QLineEdit& startNumber,
    QLineEdit& digitCount, std::function<bool()> hidden, QObject* parent)
    : QObject(parent)
    , m_table(table)
    , m_fixedString(fixedString)
    , m_startNumber(startNumber)
    , m_digitCount(digitCount)
    , m_hidden(std::move(hidden))
    , m_preview(table)
{
    for (QLineEdit* edit : { &m_fixedString, &m_startNumber, &m_digitCount })
        connect(edit, &QLineEdit::textChanged, this, [this] {
            app::Guard([&] {
                if (m_shown)
                    readFields();
            });
        });
}

QAction* PlannedNames::addMenuItem(QMenu& menu, QAction* before)
{
    m_item = new QAction("変換予定表示(&P)", &menu);
    m_item->setObjectName("PlanView1");
    m_item->setCheckable(true);
    m_item->setChecked(m_shown);
    menu.insertAction(before, m_item);
    connect(m_item, &QAction::toggled, this, [this](bool shown) { app::Guard([&] { setShown(shown); }); });
    return m_item;
}

bool PlannedNames::isShown() const
{
    return m_shown;
}

void PlannedNames::setShown(bool shown)
{
    if (m_item && m_item->isChecked() != shown)
        m_item->setChecked(shown); // comes back here through toggled
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (m_shown)
        readFields();
    else
        emit columnChanged();
}

void PlannedNames::setSuspended(bool suspended)
{
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    m_preview.tableChanged();
    if (m_shown)
        emit columnChanged();
}

void PlannedNames::setNumbering(std::function<core::NumberSteps()> steps)
{
    m_numbering = std::move(steps);
    numberingChanged();
}

void PlannedNames::numberingChanged()
{
    m_stepsStale = true;
    if (m_shown)
        emit columnChanged();
}

void PlannedNames::hiddenChanged()
{
    if (m_shown)
        emit columnChanged();
}

void PlannedNames::readFields()
{
    // Read as the conversion reads them.
    const EditSidePanel panel(m_fixedString, m_startNumber, m_digitCount);
    m_preview.setScheme(core::SchemeOfFields(panel.fixedString(), panel.startNumber(), panel.digitCount()));
    emit columnChanged();
}

QVariant PlannedNames::data(int tableRow, int role)
{
    if (!m_shown || m_suspended
        || (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::ToolTipRole))
        return {};
    if (tableRow < 1 || tableRow >= m_table.rowCount()
        || !m_table.cell(core::FileTable::Result, tableRow).empty() || (m_hidden && m_hidden()))
        return {};
    if (m_stepsStale) {
        m_preview.setSteps(m_numbering ? m_numbering() : core::NumberSteps());
        m_stepsStale = false;
    }
    const core::PlannedRow* row = m_preview.row(tableRow);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // A blank cell would hide that the row has no name to take.
        return row->newName.empty() ? EmptyName : QString::fromLocal8Bit(row->newName);
    case Qt::ForegroundRole:
        return row->fault == core::PlanFault::None ? PlannedColor : FailingColor;
    default:
        return Reason(*row);
    }
}
