#pragma once

#include "platform/Dib.h"
#include "shell/PreviewController.h"
#include "win32/PictureLoading.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

// The preview "イメージ" as a Win32 window of the class "TForm3": the
// picture of the main window's current row stretched over the whole client
// area (StretchDIBits), the client height following the width and the
// picture's proportions. Closing it hides it.
class TForm3 : public shell::PreviewWindow {
public:
    static constexpr const wchar_t* ClassName = L"TForm3";
    static constexpr int DefaultAspect = 13636;

    TForm3();
    ~TForm3() override;
    TForm3(const TForm3&) = delete;
    TForm3& operator=(const TForm3&) = delete;

    HWND handle() const { return m_window; }
    shell::PreviewController& controller() { return *m_controller; }
    HostPictureLoading& loading() { return *m_loading; }
    // The aspect value: width / height x 10000 of the picture on show.
    int aspect() const { return m_aspect; }
    // The picture on show; null in the no-picture state.
    const platform::Bitmap* bitmapOnShow() const { return m_bitmap.get(); }

    void setShown(bool shown);
    // Narrows a window whose height the proportions make taller than its
    // screen, and keeps it reachable there.
    void keepOnScreen();
    // The no-picture state: no picture, caption "イメージ", default proportions.
    void ClearImage();

    bool visible() const override;
    shell::Size pictureBox() const override;
    bool showPicture(const shell::PreviewPicture& picture) override;
    void replacePixels(const shell::PreviewPicture& picture) override;
    shell::Size pixelsOnShow() const override;
    void showNoPicture() override;
    void setCaption(const std::string& caption) override;
    void showError(std::exception_ptr error) override;

    static void RegisterWindowClass(HINSTANCE instance);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void FormResize();
    void paint();
    // The client area as it is painted, into any device context
    // (WM_PRINTCLIENT draws it into a bitmap of the caller's).
    void paintInto(HDC dc);
    int clientWidth() const;
    int clientHeight() const;
    void setClientHeight(int height);
    // The client width at which a picture of this size fits the height of
    // the window's screen.
    void narrowToScreen(shell::Size picture);

    HWND m_window = nullptr;
    int m_aspect = DefaultAspect;
    std::shared_ptr<const platform::Bitmap> m_bitmap;
    std::unique_ptr<HostPictureLoading> m_loading;
    std::unique_ptr<shell::PreviewController> m_controller;
};

// The program's preview window, from start to end; null before it is made.
extern TForm3* Form3;
