#pragma once

#include "core/Progress.h"
#include "shell/ProgressPolicy.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <string>

class QProgressDialog;
class QWidget;

namespace app {

// The window side of long work, on the progress policy of shell/. The
// command calls step() before each file and finish() at its end; in between
// the window keeps painting (events are processed every few milliseconds,
// user input held back), and once the work has taken about half a second a
// modal progress dialog shows the count done and a cancel button. The
// dialog blocks every window, so the table cannot be changed while the work
// runs. Work that ends sooner shows nothing at all.
class ProgressRunner : public QObject, public core::Progress {
    Q_OBJECT

public:
    using Unit = shell::ProgressPolicy::Unit;

    static constexpr std::chrono::milliseconds DefaultDelay = shell::ProgressPolicy::DefaultDelay;

    explicit ProgressRunner(QWidget& window);
    ~ProgressRunner() override;

    // The text the dialog of the next command shows before its count.
    void prepare(const QString& label, Unit unit = Unit::Files);

    bool step(std::size_t done, std::size_t total) override;
    void finish() override;

    // Between the first step and finish().
    bool isRunning() const { return m_policy.running(); }

    // How long work goes before the dialog shows.
    void setDelay(std::chrono::milliseconds delay) { m_policy.setDelay(delay); }

signals:
    // The work started (first step) or ended (finish).
    void runningChanged(bool running);
    // The progress dialog has just been shown.
    void dialogShown(QProgressDialog* dialog);

private:
    void showDialog();
    void update(std::size_t done, std::size_t total);

    QWidget& m_window;
    std::string m_label; // UTF-8
    Unit m_unit = Unit::Files;
    shell::ProgressPolicy m_policy;
    QPointer<QProgressDialog> m_dialog;
};

// A handler's long command: prepares the runner with its label, and ends
// the progress however the command ends (an error included).
class ProgressScope {
public:
    ProgressScope(
        ProgressRunner& runner, const QString& label, ProgressRunner::Unit unit = ProgressRunner::Unit::Files)
        : m_runner(runner)
    {
        m_runner.prepare(label, unit);
    }
    ~ProgressScope() { m_runner.finish(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    ProgressRunner& m_runner;
};

} // namespace app
