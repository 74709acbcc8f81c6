#include "app/ProgressRunner.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QWidget>

#include <climits>

namespace app {

namespace {

    // How often the window gets to paint while the work runs.
    constexpr std::chrono::milliseconds EventInterval { 30 };

    QString Count(std::size_t value, ProgressRunner::Unit unit)
    {
        if (unit == ProgressRunner::Unit::Bytes)
            return QString::number(static_cast<qulonglong>(value / (1024 * 1024)));
        return QString::number(static_cast<qulonglong>(value));
    }

} // namespace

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
    m_label = label;
    m_unit = unit;
}

bool ProgressRunner::step(std::size_t done, std::size_t total)
{
    const Clock::time_point now = Clock::now();
    if (!m_running) {
        m_running = true;
        m_cancelled = false;
        m_start = now;
        m_lastEvents = now;
        emit runningChanged(true);
    }
    const bool dialogDue = !m_dialog && now - m_start >= m_delay;
    if (m_cancelled || (!dialogDue && now - m_lastEvents < EventInterval))
        return !m_cancelled;
    m_lastEvents = now;
    if (dialogDue)
        showDialog();
    if (m_dialog)
        update(done, total);
    if (dialogDue)
        emit dialogShown(m_dialog);
    // Before the dialog, which blocks input to every other window, user
    // input waits: the work must not meet a click on the table.
    QCoreApplication::processEvents(m_dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (m_dialog && m_dialog->wasCanceled())
        m_cancelled = true;
    return !m_cancelled;
}

void ProgressRunner::finish()
{
    delete m_dialog;
    if (!m_running)
        return;
    m_running = false;
    emit runningChanged(false);
}

void ProgressRunner::showDialog()
{
    m_dialog = new QProgressDialog(&m_window);
    m_dialog->setObjectName("ProgressDialog");
    m_dialog->setWindowTitle(m_window.windowTitle());
    m_dialog->setCancelButtonText("キャンセル");
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    connect(m_dialog, &QProgressDialog::canceled, this, [this] { m_cancelled = true; });
    m_dialog->show();
}

void ProgressRunner::update(std::size_t done, std::size_t total)
{
    // The bar counts in steps an int holds; bytes go by kilobytes.
    const std::size_t scale = m_unit == Unit::Bytes ? 1024 : 1;
    m_dialog->setMaximum(static_cast<int>(std::min<std::size_t>(total / scale, INT_MAX)));
    m_dialog->setValue(static_cast<int>(std::min<std::size_t>(done / scale, INT_MAX)));
    const QString unit = m_unit == Unit::Bytes ? " MB" : QString();
    m_dialog->setLabelText(
        QString("%1 %2 / %3%4").arg(m_label, Count(done, m_unit), Count(total, m_unit), unit));
}

} // namespace app
