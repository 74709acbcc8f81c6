#pragma once

class QApplication;

namespace app {

// Readies the application object before any window exists: Qt's own texts
// in Japanese (はい(Y), いいえ(N), the file dialog), the design face mapped
// to a Japanese face present here, and the program's name and icon.
void PrepareApplication(QApplication& application);

} // namespace app
