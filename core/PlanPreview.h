#pragma once

#include "core/RenamePlan.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace core {

// Why a planned rename will fail, as far as can be told before it runs.
enum class PlanFault {
    None,
    NotAName, // empty, "." or "..", or holding "/" or NUL (on Windows any name it refuses)
    SameAsEarlierRow, // an earlier row gets the same path first (the digits wrapped)
    TakenByLaterRow, // a listed file further down still has the name when this row's turn comes
    Taken, // a file outside the list has the name
    KeptByFailedRow, // the listed file above that has the name fails, so it keeps it
    NoFile, // the row holds no place for a file
};

// One row of the plan as a view shows it.
struct PlannedRow {
    std::string newName;
    PlanFault fault = PlanFault::None;
    int otherRow = 0; // the row of SameAsEarlierRow, TakenByLaterRow or KeptByFailedRow
};

// The plan of the rows a view shows, with the failures it can foresee,
// followed in the conversion's order: a row that fails keeps its file's
// name, so a later row that wants that name fails too.
// Only rows asked for are planned, each once per scheme: a row costs its new
// name, a look for earlier rows with the same path (no file access), and at
// most two lstat calls. Where new names can meet listed names, one pass over
// the table per scheme (linear, no file access but one lstat per listed file
// whose fate a later row waits on) settles those rows first. An index of the
// table (rows grouped by folder and extension) is built when first needed
// after a table change, and the listed names that new names could take once
// per fixed string.
class PlanPreview {
public:
    explicit PlanPreview(const FileTable& table);
    ~PlanPreview();

    // The table's rows or cells changed: forget every row and the index.
    void tableChanged();
    // Numbering steps for the next plans (plain until set).
    void setSteps(NumberSteps steps);
    // New field texts, or none when the digit count is not an integer:
    // every row is planned and looked up on disk afresh.
    void setScheme(std::optional<NamingScheme> scheme);
    const std::optional<NamingScheme>& scheme() const { return m_scheme; }

    // Row r's plan, or nullptr when there is none to show: no scheme, the
    // list empty or converted, or r not a data row.
    const PlannedRow* row(int r);

    // How many data rows will fail: every row planned, none kept. Zero when
    // there is nothing to show.
    size_t failingRows();

private:
    struct Index;
    struct Chains;
    Index& index();
    Chains& chains();
    PlannedRow plan(int r);
    PlannedRow planAlone(const RenamePlan& plan, int r);
    int earlierRowWithSamePath(const RenamePlan& plan, int r);

    const FileTable& m_table;
    NumberSteps m_steps;
    std::optional<NamingScheme> m_scheme;
    std::unique_ptr<Index> m_index;
    std::unique_ptr<Chains> m_chains;
    std::unordered_map<int, PlannedRow> m_rows;
};

} // namespace core
