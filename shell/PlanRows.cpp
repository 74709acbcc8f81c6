/*
 * Turns planned renames into the text, tone and reason drawn in column 2. Changes of scheme and
 * table go straight to the preview, while new numbering only sets a stale flag that row() settles
 * when it next needs a plan. Apart from setShown, the setters ask for a redraw only while the view
 * is shown.
 */
#include "shell/PlanRows.h"

namespace shell {

Rgb ColourOf(PlanTone tone)
{
    return tone == PlanTone::Planned ? Rgb { 128, 128, 128 } : Rgb { 200, 60, 60 };
}

std::string ReasonOf(const core::PlannedRow& row)
{
    const std::string other = std::to_string(row.otherRow);
    switch (row.fault) {
    case core::PlanFault::None:
        break;
    case core::PlanFault::NotAName:
        return "ファイル名に使えません";
    case core::PlanFault::SameAsEarlierRow:
        return other + "行目と同じ名前になります";
    case core::PlanFault::TakenByLaterRow:
        return other + "行目のファイルがこの名前です";
    case core::PlanFault::Taken:
        return "同じ名前のファイルがあります";
    case core::PlanFault::KeptByFailedRow:
        return other + "行目のファイルがこの名前のまま残ります";
    case core::PlanFault::NoFile:
        return "ファイルの場所がわかりません";
    }
    return {};
}

PlanRows::PlanRows(const core::FileTable& table)
    : m_table(table)
    , m_preview(table)
{
}

bool PlanRows::setShown(bool shown)
{
    if (shown == m_shown)
        return false;
    m_shown = shown;
    return true;
}

bool PlanRows::setSuspended(bool suspended)
{
    if (suspended == m_suspended)
        return false;
    m_suspended = suspended;
    // Told at both the start and the end, as the table may have changed while nothing was shown.
    m_preview.tableChanged();
    return m_shown;
}

bool PlanRows::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return false;
    m_hidden = hidden;
    return m_shown;
}

bool PlanRows::setScheme(std::optional<core::NamingScheme> scheme)
{
    m_preview.setScheme(std::move(scheme));
    return m_shown;
}

bool PlanRows::setNumbering(std::function<core::NumberSteps()> steps)
{
    m_numbering = std::move(steps);
    return numberingChanged();
}

bool PlanRows::numberingChanged()
{
    m_stepsStale = true;
    return m_shown;
}

void PlanRows::tableChanged()
{
    m_preview.tableChanged();
    m_stepsStale = true;
}

std::optional<PlanRowView> PlanRows::row(int tableRow)
{
    // Row 0 never gets a view, and a result cell with text in it keeps that text.
    if (!m_shown || m_suspended || m_hidden || tableRow < 1 || tableRow >= m_table.rowCount()
        || !m_table.cell(core::FileTable::Result, tableRow).empty())
        return std::nullopt;
    // The steps are fetched once and serve all rows until the next change.
    if (m_stepsStale) {
        m_preview.setSteps(m_numbering ? m_numbering() : core::NumberSteps());
        m_stepsStale = false;
    }
    const core::PlannedRow* planned = m_preview.row(tableRow);
    if (!planned)
        return std::nullopt;
    PlanRowView view;
    // Recorded as a flag so that a drawn placeholder can be told from a real name.
    view.placeholder = planned->newName.empty();
    view.text = view.placeholder ? "（空の名前）" : planned->newName;
    view.tone = planned->fault == core::PlanFault::None ? PlanTone::Planned : PlanTone::Failing;
    view.reason = ReasonOf(*planned);
    return view;
}

} // namespace shell
