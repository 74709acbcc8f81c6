// The program entry: the application object, the four windows in their
// order, the message loop.
#include "app/MAIN.h"
#include "app/DisplayCheck.h"
#include "app/Forms.h"
#include "app/StartUp.h"
#include "preview/SpiHost.h"
#include "ui/ErrorGuard.h"

#include <QApplication>

#include <memory>

namespace {

int Run(QApplication& application, int argc, char** argv)
{
    app::PrepareApplication(application);

    // QApplication has taken its own options out of argv: what is left are
    // the file paths, byte for byte.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // The plug-in host exists before the windows and outlives them; its
    // destruction at the end unloads every plug-in.
    TSpiload spiload;
    Spiload = &spiload;
    std::unique_ptr<app::Forms> forms;
    const bool created = app::Guard([&] { forms = std::make_unique<app::Forms>(arguments); });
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
    return app::WithApplication(
        argc, argv, [&](QApplication& application) { return Run(application, argc, argv); });
}
