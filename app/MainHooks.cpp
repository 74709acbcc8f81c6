#include "MainHooks.h"

#include "FileGrid.h"
#include "FileTableModel.h"
#include "Forms.h"
#include "MAIN.h"
#include "SETDIR.h"

#include <QWidget>

MainHooks::MainHooks(TForm1& form)
    : m_form(form)
{
}

void MainHooks::tableChanged()
{
    m_form.model().refresh();
    // A reset drops the view's cursor: put it back on the table's current row.
    if (m_form.SG1->currentTableRow() != m_form.table().currentRow())
        m_form.SG1->selectTableRow(m_form.table().currentRow());
}

void MainHooks::rowChanged(int row)
{
    m_form.model().refreshRow(row);
}

void MainHooks::showStatus(const std::string& folderPanel, const std::string& countPanel)
{
    m_form.setStatusPanelText(0, QString::fromLocal8Bit(folderPanel));
    m_form.setStatusPanelText(1, QString::fromLocal8Bit(countPanel));
}

void MainHooks::showSelectedImage()
{
    // The grid is redrawn first, so it shows the table's state before a
    // picture is decoded.
    m_form.SG1->viewport()->repaint();
    // The preview window shows the current row's picture here once it is wired in.
}

void MainHooks::clearImage()
{
    // The preview window's no-picture state is set here once it is wired in.
}

void MainHooks::resetPreview()
{
    // The preview window hides its picture and takes the aspect 13636 here
    // once it is wired in.
    if (Form3)
        Form3->setWindowTitle("イメージ");
}

void MainHooks::currentRowSelected()
{
    m_form.SG1->selectTableRow(m_form.table().currentRow());
    m_form.SG1Click();
}

bool MainHooks::darkSideOn() const
{
    return Form4 && Form4->isVisible();
}

bool MainHooks::previewOn() const
{
    return Form3 && Form3->isVisible();
}
