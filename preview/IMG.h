#pragma once

#include <QSize>
#include <QWidget>

#include <string>

class StretchImage;

// The preview window "イメージ": one image control, Image1, filling the
// client area. The window keeps the proportions of the picture shown: the
// user chooses the width, and the height follows from the aspect value in
// Image1's Tag. Its close box only hides it.
class TForm3 : public QWidget {
    Q_OBJECT

public:
    // The aspect value when no picture is shown: 300 to 220.
    static constexpr int DefaultAspect = 13636;
    // The client area as designed; FormResize fits the height at once.
    static constexpr int DesignClientWidth = 300;
    static constexpr int DesignClientHeight = 215;
    // "イメージ"
    static const char* const PlainCaption;

    explicit TForm3(QWidget* parent = nullptr);

    StretchImage* Image1;

    // Sets the aspect value to its default.
    void FormCreate();
    // Client height := client width / (aspect value × 0.0001), truncated.
    // The resize it causes runs this again and changes nothing.
    void FormResize();

    // Sets the client height (clamped to what a window can be).
    void setClientHeight(double height);
    // The caption from a byte string (a path or a plain text).
    void setCaption(const std::string& caption);

    // The box the pictures are decoded for, in device pixels: the client
    // width by the available screen height, each at least MinBoxSide, so
    // that widening a small window does not decode again at every step.
    static constexpr int MinBoxSide = 1024;
    QSize PictureBox() const;
    // The tallest client height that keeps the whole window on the screen
    // (0 when the window has no screen).
    int MaxClientHeight() const;

signals:
    // The window has been resized and its height fitted (inside the error
    // guard): the picture on show may need more pixels.
    void clientResized();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
