#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box "Abort": the program's name, its version text and an OK
// button. KA1Click sets the version text each time before showing it.
class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label3;
    QPushButton* Button1;
};
