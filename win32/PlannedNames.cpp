/*
 * Connects the planned-name rows to the grid: changes go into m_rows, which answers what each row
 * shows, and the answers are turned into wide text and Windows colours. Changes that alter the
 * view raise m_version and invalidate the grid. The hidden state is polled whenever a row or the
 * version is asked for.
 */
#include "win32/PlannedNames.h"

#include "core/RenamePlan.h"
#include "platform/win32/WideText.h"
#include "win32/Colours.h"

namespace win32face {

using platform::win32::Wide;

PlannedNames::PlannedNames(const core::FileTable& table, HWND grid, std::function<bool()> hidden)
    : m_grid(grid)
    , m_hidden(std::move(hidden))
    , m_rows(table)
{
}

void PlannedNames::setShown(bool shown, const core::SidePanel& fields)
{
    if (!m_rows.setShown(shown))
        return;
    // Turning on reads the fields at once, because fieldsChanged ignores edits made while the view
    // is off; it also does the redraw.
    if (shown)
        fieldsChanged(fields);
    else
        redraw();
}

void PlannedNames::fieldsChanged(const core::SidePanel& fields)
{
    if (!m_rows.shown())
        return;
    // Read as the conversion reads them.
    m_rows.setScheme(core::SchemeOfFields(fields.fixedString(), fields.startNumber(), fields.digitCount()));
    redraw();
}

void PlannedNames::setSuspended(bool suspended)
{
    if (m_rows.setSuspended(suspended))
        redraw();
}

void PlannedNames::setNumbering(std::function<core::NumberSteps()> steps)
{
    if (m_rows.setNumbering(std::move(steps)))
        redraw();
}

void PlannedNames::numberingChanged()
{
    if (m_rows.numberingChanged())
        redraw();
}

std::optional<shell::PlanRowView> PlannedNames::row(int tableRow)
{
    // Asked first, so that text, colour and tip, which all come through here, answer for the
    // current visibility.
    followHidden();
    return m_rows.row(tableRow);
}

std::optional<std::wstring> PlannedNames::text(int tableRow)
{
    const std::optional<shell::PlanRowView> view = row(tableRow);
    if (!view)
        return std::nullopt;
    return Wide(view->text);
}

std::optional<COLORREF> PlannedNames::colour(int tableRow)
{
    const std::optional<shell::PlanRowView> view = row(tableRow);
    if (!view)
        return std::nullopt;
    return ColourRef(shell::ColourOf(view->tone));
}

std::optional<std::wstring> PlannedNames::tip(int tableRow)
{
    const std::optional<shell::PlanRowView> view = row(tableRow);
    if (!view)
        return std::nullopt;
    return Wide(view->reason);
}

uint64_t PlannedNames::version()
{
    // The call can itself raise the number, so a visibility change shows up even if no row was
    // asked for since.
    followHidden();
    return m_version;
}

void PlannedNames::followHidden()
{
    // The DarkSide window tells its visibility only once its show or close is done.
    if (m_rows.setHidden(m_hidden && m_hidden()))
        ++m_version;
}

void PlannedNames::redraw()
{
    // Raised even without a grid window, so callers comparing versions still see the change.
    ++m_version;
    // Only the rows in view are drawn, and so planned.
    if (m_grid)
        InvalidateRect(m_grid, nullptr, FALSE);
}

} // namespace win32face
