#include "app/DisplayCheck.h"

#include "app/CommandLine.h"

#include <QApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace app {

namespace {

    struct HeldMessage {
        QtMsgType type;
        const char* file;
        int line;
        const char* function;
        const char* category;
        QString text;
    };

    std::vector<HeldMessage>* g_held = nullptr;

    bool NoDisplay(const std::vector<HeldMessage>& held)
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            return true;
        // A display named in the environment that no server answers.
        for (const HeldMessage& message : held)
            if (message.text.contains("display", Qt::CaseInsensitive))
                return true;
        return false;
    }

    // While the application object is made, messages wait. A start without a
    // display ends in a fatal one: then only the one line is shown. Any other
    // fatal start shows Qt's own messages.
    void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type != QtFatalMsg) {
            g_held->push_back({ type, context.file, context.line, context.function, context.category, text });
            return;
        }
        if (NoDisplay(*g_held)) {
            std::fprintf(stderr, "%s\n", NoDisplayMessage(CommandAsRunHere()).c_str());
        } else {
            for (const HeldMessage& message : *g_held)
                std::fprintf(stderr, "%s\n", message.text.toLocal8Bit().constData());
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        }
        std::fflush(stderr);
        std::_Exit(1);
    }

} // namespace

std::string NoDisplayMessage(const std::string& command)
{
    return "renumbra: no display found; Renumbra needs a graphical session (X11 or Wayland). "
           "Without one, run it under Xvfb: xvfb-run -a "
        + command + " [FILE...]";
}

int WithApplication(int& argc, char** argv, const std::function<int(QApplication&)>& run)
{
    std::vector<HeldMessage> held;
    g_held = &held;
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);
    g_held = nullptr;
    for (const HeldMessage& message : held)
        qt_message_output(message.type,
            QMessageLogContext(message.file, message.line, message.function, message.category), message.text);
    return run(application);
}

} // namespace app
