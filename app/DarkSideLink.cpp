/*
 * Carries out the DarkSide window's requests on the main form's table, model, preview and status,
 * so that window needs only the DarkSideHost interface.
 */
#include "app/DarkSideLink.h"

#include "app/FileTableModel.h"
#include "app/MAIN.h"
#include "app/PlannedNames.h"
#include "core/Status.h"

DarkSideLink::DarkSideLink(TForm1& form)
    : m_form(form)
{
}

void DarkSideLink::setResultHeader(const std::string& text)
{
    // Header texts live in table row 0, which the model reads when asked, so the cell is set
    // before the refresh.
    m_form.table().setCell(core::FileTable::Result, 0, text);
    m_form.model().refreshHeader(core::FileTable::Result);
    // Column 2's header changes exactly as DarkSide starts and ends.
    m_form.plannedNames().hiddenChanged();
}

void DarkSideLink::emptyTable()
{
    core::EmptyTable(m_form.table());
    m_form.hooks().tableChanged();
}

void DarkSideLink::resetPreview()
{
    m_form.ResetImage();
}

void DarkSideLink::refreshStatus()
{
    core::RefreshStatus(m_form.table(), m_form.listState(), m_form.hooks());
}
