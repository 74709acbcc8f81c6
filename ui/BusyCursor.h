#pragma once

#include <QApplication>
#include <QCursor>

namespace app {

// The wait cursor for the lifetime of the object, restored also when an
// exception leaves the scope.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace app
