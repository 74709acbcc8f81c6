/*
 * Connects the planned names column to the side panel, the menu item and the grid. Edits in the
 * three fields and changes of state go into m_rows, and columnChanged then tells the view to draw
 * again. The view comes back through data(), which takes the row's content from m_rows and
 * converts it to Qt values.
 */
#include "app/PlannedNames.h"

#include "app/EditSidePanel.h"
#include "ui/ErrorGuard.h"

#include <QAction>
#include <QColor>
#include <QLineEdit>
#include <QMenu>

namespace {

QColor QColorOf(shell::PlanTone tone)
{
    const shell::Rgb rgb = shell::ColourOf(tone);
    return { rgb.red, rgb.green, rgb.blue };
}

} // namespace

// The table and the three fields are held by reference and must outlive this object.
PlannedNames::PlannedNames(const core::FileTable& table, QLineEdit& fixedString, QLineEdit& startNumber,
    QLineEdit& digitCount, std::function<bool()> hidden, QObject* parent)
    : QObject(parent)
    , m_table(table)
    , m_fixedString(fixedString)
    , m_startNumber(startNumber)
    , m_digitCount(digitCount)
    , m_hidden(std::move(hidden))
    , m_rows(table)
{
    for (QLineEdit* edit : { &m_fixedString, &m_startNumber, &m_digitCount })
        connect(edit, &QLineEdit::textChanged, this, [this] {
            app::Guard([&] {
                // Edits made while the option is off are skipped here; setShown() reads the fields
                // when it is switched on.
                if (m_rows.shown())
                    readFields();
            });
        });
}

QAction* PlannedNames::addMenuItem(QMenu& menu, QAction* before)
{
    m_item = new QAction("変換予定表示(&P)", &menu);
    m_item->setObjectName("PlanView1");
    m_item->setCheckable(true);
    m_item->setChecked(m_rows.shown());
    menu.insertAction(before, m_item);
    // Connected after the initial setChecked, so taking over the current state does not run
    // setShown().
    connect(m_item, &QAction::toggled, this, [this](bool shown) { app::Guard([&] { setShown(shown); }); });
    return m_item;
}

bool PlannedNames::isShown() const
{
    return m_rows.shown();
}

void PlannedNames::setShown(bool shown)
{
    if (m_item && m_item->isChecked() != shown)
        m_item->setChecked(shown); // comes back here through toggled
    // After setChecked above, the nested call has already been through here. When m_rows then
    // returns false, the outer call ends without a second columnChanged.
    if (!m_rows.setShown(shown))
        return;
    // readFields() emits columnChanged itself, so both branches send it once.
    if (shown)
        readFields();
    else
        emit columnChanged();
}

void PlannedNames::setSuspended(bool suspended)
{
    if (m_rows.setSuspended(suspended))
        emit columnChanged();
}

void PlannedNames::setNumbering(std::function<core::NumberSteps()> steps)
{
    if (m_rows.setNumbering(std::move(steps)))
        emit columnChanged();
}

void PlannedNames::numberingChanged()
{
    if (m_rows.numberingChanged())
        emit columnChanged();
}

void PlannedNames::hiddenChanged()
{
    // Without a callback the plan counts as not hidden.
    m_rows.setHidden(m_hidden && m_hidden());
    if (m_rows.shown())
        emit columnChanged();
}

void PlannedNames::readFields()
{
    // Read as the conversion reads them.
    const EditSidePanel panel(m_fixedString, m_startNumber, m_digitCount);
    m_rows.setScheme(core::SchemeOfFields(panel.fixedString(), panel.startNumber(), panel.digitCount()));
    emit columnChanged();
}

QVariant PlannedNames::data(int tableRow, int role)
{
    if (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::ToolTipRole)
        return {};
    // DarkSide's window tells its visibility only once its show or close is done.
    m_rows.setHidden(m_hidden && m_hidden());
    const std::optional<shell::PlanRowView> row = m_rows.row(tableRow);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // The two kinds of text differ in encoding: placeholders are UTF-8, planned names are in
        // the local 8-bit encoding.
        return row->placeholder ? QString::fromUtf8(row->text) : QString::fromLocal8Bit(row->text);
    case Qt::ForegroundRole:
        return QColorOf(row->tone);
    // Only the tooltip role gets here, as the check at the top turns away the others.
    default:
        return QString::fromUtf8(row->reason);
    }
}
