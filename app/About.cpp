/*
 * Places a title, a version label and an OK button by hand on a dialog of fixed size. The widgets
 * are children of the dialog, which deletes them with itself.
 */
#include "app/About.h"

#include "ui/Fonts.h"

#include <QLabel>
#include <QPushButton>

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("Form2");
    setWindowTitle("Abort");
    setFont(app::DesignFont(15));
    setFixedSize(313, 188);

    Label1 = new QLabel("ファイル名一括変更ツール", this);
    Label1->setObjectName("Label1");
    QFont titleFont = app::DesignFont(23);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    Label1->setFont(titleFont);
    QPalette blue = Label1->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(blue);
    Label1->move(16, 20);
    // Must follow setFont, since the size is taken from the text as the label's font draws it.
    Label1->adjustSize();

    Label3 = new QLabel("Version No.", this);
    Label3->setObjectName("Label3");
    // Wide enough for the version text that replaces the design text.
    Label3->setGeometry(219, 44, 90, Label3->sizeHint().height());

    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(116, 150, 80, 30);
    Button1->setDefault(true);
    // accept() hides the dialog and gives Accepted as its result.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    Button1->setAccessibleName("OK");
}
