/*
 * Shows a long command's progress: each step() asks the policy, at the current time, what is due,
 * and only a refresh draws and processes events here. prepare() sets the label and unit that every
 * later update() reads. A cancel is kept in the policy and returned by step() as false, so the
 * caller does the stopping.
 */
#include "app/ProgressRunner.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QWidget>

namespace app {

ProgressRunner::ProgressRunner(QWidget& window)
    : m_window(window)
{
}

ProgressRunner::~ProgressRunner()
{
    delete m_dialog;
}

void ProgressRunner::prepare(const QString& label, Unit unit)
{
    m_label = label.toStdString();
    m_unit = unit;
}

bool ProgressRunner::step(std::size_t done, std::size_t total)
{
    const shell::ProgressPolicy::Step due = m_policy.step(shell::ProgressPolicy::Clock::now());
    if (due.started)
        emit runningChanged(true);
    if (!due.refresh)
        return !m_policy.cancelled();
    if (due.showDialog)
        showDialog();
    if (m_dialog)
        update(done, total);
    // Emitted after update(), so a receiver finds the bar and label filled.
    if (due.showDialog)
        emit dialogShown(m_dialog);
    // Before the dialog, which blocks input to every other window, user
    // input waits: the work must not meet a click on the table.
    QCoreApplication::processEvents(m_dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (m_dialog && m_dialog->wasCanceled())
        m_policy.cancel();
    return !m_policy.cancelled();
}

void ProgressRunner::finish()
{
    // Deleting clears the QPointer, so the next command starts without a dialog.
    delete m_dialog;
    if (m_policy.finish())
        emit runningChanged(false);
}

void ProgressRunner::showDialog()
{
    m_dialog = new QProgressDialog(&m_window);
    m_dialog->setObjectName("ProgressDialog");
    m_dialog->setWindowTitle(m_window.windowTitle());
    m_dialog->setCancelButtonText("キャンセル");
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // Otherwise reaching the maximum would reset and hide the dialog before finish().
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    connect(m_dialog, &QProgressDialog::canceled, this, [this] { m_policy.cancel(); });
    m_dialog->show();
}

void ProgressRunner::update(std::size_t done, std::size_t total)
{
    const shell::ProgressBar bar = shell::ProgressBarOf(done, total, m_unit);
    m_dialog->setMaximum(bar.maximum);
    m_dialog->setValue(bar.value);
    m_dialog->setLabelText(QString::fromStdString(shell::ProgressText(m_label, done, total, m_unit)));
}

} // namespace app
