#include "PlaceholderWindows.h"

PlaceholderWindow::PlaceholderWindow(const QString& name, const QString& caption, int clientWidth, int clientHeight)
{
    setObjectName(name);
    setWindowTitle(caption);
    setAccessibleName(caption);
    resize(clientWidth, clientHeight);
    // A secondary window never keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
}
