#pragma once

#include <QWidget>

// A plain top-level window standing in for a window of another part of the
// program until that part is wired in: the preview window "イメージ" and
// the DarkSide window "Wellcome DarkSide!". Closing it only hides it.
class PlaceholderWindow : public QWidget {
    Q_OBJECT

public:
    PlaceholderWindow(const QString& name, const QString& caption, int clientWidth, int clientHeight);
};
