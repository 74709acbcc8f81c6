#include "preview/IMG.h"

#include "preview/StretchImage.h"
#include "ui/ErrorGuard.h"

#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>

const char* const TForm3::PlainCaption = "イメージ";

TForm3::TForm3(QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , Image1(new StretchImage(this))
{
    setObjectName("Form3");
    // A secondary window never keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    Image1->setObjectName("Image1");
    setWindowTitle(QString::fromUtf8(PlainCaption));
    resize(DesignClientWidth, DesignClientHeight);
    FormCreate();
}

void TForm3::FormCreate()
{
    Image1->setTag(DefaultAspect);
}

void TForm3::FormResize()
{
    const int aspect = Image1->Tag();
    // An aspect value of 0 (or less) has no height to give; keep the window as it is.
    if (aspect <= 0)
        return;
    setClientHeight(width() / (aspect * 0.0001));
}

void TForm3::setClientHeight(double height)
{
    // Truncated toward zero, and kept within what a window can be, so that
    // no picture can ask for a height an int cannot hold.
    const double clamped = std::clamp(std::trunc(height), 0.0, double(QWIDGETSIZE_MAX));
    const int target = static_cast<int>(clamped);
    if (target != this->height())
        resize(width(), target);
}

void TForm3::setCaption(const std::string& caption)
{
    setWindowTitle(QString::fromLocal8Bit(caption.data(), qsizetype(caption.size())));
}

void TForm3::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    app::Guard([&] {
        FormResize();
        emit clientResized();
    });
    // After the fit: the fit's own resize may not raise a second event while
    // the window is being shown.
    Image1->setGeometry(rect());
}

QSize TForm3::PictureBox() const
{
    const QScreen* shownOn = screen();
    const int screenHeight = shownOn ? shownOn->availableGeometry().height() : 0;
    const double ratio = devicePixelRatio();
    return { int(std::max(width(), MinBoxSide) * ratio), int(std::max(screenHeight, MinBoxSide) * ratio) };
}

int TForm3::MaxClientHeight() const
{
    const QScreen* shownOn = screen();
    if (!shownOn)
        return 0;
    const int frame = frameGeometry().height() - height();
    return std::max(1, shownOn->availableGeometry().height() - std::max(0, frame));
}
