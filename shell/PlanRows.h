#pragma once

#include "core/PlanPreview.h"
#include "shell/Rgb.h"

#include <functional>
#include <optional>
#include <string>

namespace shell {

// How a planned name is drawn: muted, so that it never reads as a done
// one, or red when the rename will fail.
enum class PlanTone { Planned, Failing };

Rgb ColourOf(PlanTone tone);

// Column 2 of one row as the plan view shows it.
struct PlanRowView {
    // The planned name's bytes; for a row with no name to take, a
    // placeholder (a UI text) instead, since a blank cell would hide it.
    std::string text;
    bool placeholder = false;
    PlanTone tone = PlanTone::Planned;
    // Why the rename will fail (a UI text); empty when it will not.
    std::string reason;
};

// Why a planned row will fail, for the user; empty when it will not.
std::string ReasonOf(const core::PlannedRow& row);

// The planned-name view of column 2: while it is shown and the list is not
// converted, each row asked for gets its planned new name, and the renames
// that will fail are told apart with their reason. A view only: the table's
// cells stay blank, so every command sees an unconverted list. Only rows a
// face asks for (the rows in view) are planned, once per scheme. Each
// setter tells whether column 2 must be drawn again.
class PlanRows {
public:
    explicit PlanRows(const core::FileTable& table);

    bool shown() const { return m_shown; }
    bool setShown(bool shown);
    // While a long command runs the table changes under the view: it shows nothing.
    bool setSuspended(bool suspended);
    // DarkSide started or ended: nothing is shown besides a converted list while it is on.
    bool setHidden(bool hidden);

    // The side panel's scheme, read as the conversion reads its fields.
    bool setScheme(std::optional<core::NamingScheme> scheme);
    // Where the numbering steps come from (plain numbering without one);
    // they are asked again after every change of the table.
    bool setNumbering(std::function<core::NumberSteps()> steps);
    // The numbering rule changed.
    bool numberingChanged();
    // The table's rows or cells changed.
    void tableChanged();

    // What column 2 of table row r shows, or nothing where the table's own
    // cell is shown.
    std::optional<PlanRowView> row(int tableRow);

private:
    const core::FileTable& m_table;
    core::PlanPreview m_preview;
    std::function<core::NumberSteps()> m_numbering;
    bool m_stepsStale = true;
    bool m_shown = false;
    bool m_suspended = false;
    bool m_hidden = false;
};

} // namespace shell
