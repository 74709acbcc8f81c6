// The program entry: the command line's options, then the application
// object, the four windows in their order, the message loop.
#include "app/MAIN.h"
#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/Forms.h"
#include "app/StartUp.h"
#include "preview/SpiHost.h"
#include "ui/ErrorGuard.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

int Run(QApplication& application, const std::vector<std::string>& files)
{
    app::PrepareApplication(application);

    // The plug-in host exists before the windows and outlives them; its
    // destruction at the end unloads every plug-in.
    TSpiload spiload;
    Spiload = &spiload;
    std::unique_ptr<app::Forms> forms;
    const bool created = app::Guard([&] { forms = std::make_unique<app::Forms>(files); });
    if (!created)
        return 0;
    Form1->show();
    QApplication::exec();
    forms.reset();
    Spiload = nullptr;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Read before any window system is asked for, so that --help and
    // --version work without a display.
    const app::CommandLine line = app::ReadCommandLine({ argv + 1, argv + argc });
    switch (line.action) {
    case app::CommandLine::Action::Help:
        std::fputs(app::UsageText(app::CommandAsRunHere(), RunningProgramLayout()).c_str(), stdout);
        return 0;
    case app::CommandLine::Action::Version:
        std::puts(app::VersionLine);
        return 0;
    case app::CommandLine::Action::Unknown:
        std::fputs(app::UnknownOptionText(app::CommandAsRunHere(), line.unknown).c_str(), stderr);
        return 2;
    case app::CommandLine::Action::Run:
        break;
    }
    // The arguments are the program's own: Qt is given none of them, so a
    // file is never taken for one of Qt's options (its settings come from
    // the environment: QT_QPA_PLATFORM and the like).
    int qtArgc = 1;
    char* qtArgv[] = { argv[0], nullptr };
    return app::WithApplication(
        qtArgc, qtArgv, [&](QApplication& application) { return Run(application, line.files); });
}
