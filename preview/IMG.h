#pragma once

#include <QSize>
#include <QWidget>

#include <string>

class PictureLoader;
class QEventLoop;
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

    // The decodes the window waits for. Each row change makes a new request;
    // the picture of an older one is never shown.
    quint64 NewRequest();
    quint64 request() const { return m_request; }
    // The newest request has been shown, or will never be.
    void FinishRequest();
    void CancelRequest();
    // Handles events until the newest request is finished, so that keys
    // pressed meanwhile are taken at once and only the row they land on is
    // decoded. Returns at once when an outer call is waiting already.
    void WaitForRequest();

    // The plug-in picture on show, decoded again for a larger box when the
    // window grows beyond what its pixels cover.
    struct Shown {
        std::string path;
        QSize size; // the picture's own size
        PictureLoader* loader = nullptr; // null: nothing to decode again
    };
    void setShown(Shown shown) { m_shown = std::move(shown); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void DecodeForLargerBox();

    quint64 m_request = 0;
    bool m_awaiting = false;
    QEventLoop* m_waitLoop = nullptr;
    Shown m_shown;
};
