/*
 * Passes the commands' reports on to the window and answers their questions about modes from its
 * live state: window visibility and check marks are read at each call, never stored. After a table
 * change the model is refreshed first, then the cursor and the row items.
 */
#include "app/MainHooks.h"

#include "app/FileGrid.h"
#include "app/FileTableModel.h"
#include "app/Forms.h"
#include "app/MAIN.h"
#include "app/PlannedNames.h"
#include "darkside/SETDIR.h"

#include "preview/IMG.h"

#include <QWidget>

// The form is still being constructed here and has no widgets yet, so its reference is only kept
// and handed on.
MainHooks::MainHooks(TForm1& form)
    : m_form(form)
    , m_progress(form)
{
}

void MainHooks::tableChanged()
{
    m_form.model().refresh();
    // A reset drops the view's cursor: put it back on the table's current row.
    if (m_form.SG1->currentTableRow() != m_form.table().currentRow())
        m_form.SG1->selectTableRow(m_form.table().currentRow());
    m_form.KE1Click();
}

void MainHooks::rowChanged(int row)
{
    m_form.model().refreshRow(row);
    m_form.KE1Click();
}

void MainHooks::showStatus(const std::string& folderPanel, const std::string& countPanel)
{
    m_form.setStatusPanelText(0, QString::fromLocal8Bit(folderPanel));
    m_form.setStatusPanelText(1, QString::fromLocal8Bit(countPanel));
}

void MainHooks::showSelectedImage()
{
    m_form.ShowSelectedImage();
}

void MainHooks::clearImage()
{
    m_form.ClearImage();
}

void MainHooks::currentRowSelected()
{
    // Selects the row, then does what a click on it would, so the preview follows.
    m_form.SG1->selectTableRow(m_form.table().currentRow());
    m_form.SG1Click();
}

bool MainHooks::darkSideOn() const
{
    return Form4 && Form4->isVisible();
}

bool MainHooks::planShown() const
{
    return m_form.plannedNames().isShown();
}

bool MainHooks::previewOn() const
{
    return Form3 && Form3->isVisible();
}

bool MainHooks::stemsShareNumbers() const
{
    return m_form.SameNumber1->isChecked();
}
