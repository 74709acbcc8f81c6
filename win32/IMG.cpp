/*
 * Shows one picture stretched over the client area of a window whose height follows its width
 * through m_aspect. Messages enter at WindowProc and go on to handleMessage; a size message
 * corrects the height first and then tells the controller, which drives the window through the
 * PreviewWindow overrides. Painting reads only m_bitmap and the client size, so a change of
 * picture sets the members and invalidates the window. RegisterWindowClass must run before a form
 * is constructed.
 */
#include "win32/IMG.h"

#include "platform/win32/WideText.h"
#include "shell/PreviewFit.h"
#include "ui/ErrorGuard.h"
#include "win32/FormClass.h"
#include "win32/Screens.h"

#include <cmath>
#include <limits>

namespace {

constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;
constexpr DWORD ExStyle = 0;
constexpr int DesignClientWidth = 300;
constexpr int DesignClientHeight = 215;

// A height worked out in floating point, truncated toward zero and kept
// within what a window can have.
int Truncated(double height)
{
    // Written as a negation so that a NaN, which fails every comparison, gives 0 too.
    if (!(height > 0))
        return 0;
    // The bound is tested before the conversion, as a double too large for an int has no defined
    // result.
    return height >= std::numeric_limits<short>::max() ? std::numeric_limits<short>::max() : int(height);
}

} // namespace

TForm3* Form3 = nullptr;

// ---- The window ----

void TForm3::RegisterWindowClass(HINSTANCE instance)
{
    win32face::RegisterFormClass(instance, ClassName, WindowProc);
}

TForm3::TForm3()
{
    RECT outer { 0, 0, DesignClientWidth, DesignClientHeight };
    AdjustWindowRectEx(&outer, Style, FALSE, ExStyle);
    m_window = CreateWindowExW(ExStyle, ClassName, L"イメージ", Style, CW_USEDEFAULT, CW_USEDEFAULT,
        outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleW(nullptr),
        this);
    // The loading needs the window's handle and the controller needs the loading, hence this
    // order. Size messages sent during CreateWindowExW found no controller and were skipped, so
    // FormResize is called by hand: a client width of 300 at 1.3636 gives a height of 220, not the
    // designed 215.
    m_loading = std::make_unique<HostPictureLoading>(m_window);
    m_controller = std::make_unique<shell::PreviewController>(*this, *m_loading);
    FormResize();
}

TForm3::~TForm3()
{
    // The controller refers to this form and to m_loading, so it goes while both, and the window,
    // still exist.
    m_controller.reset();
    if (m_window) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

int TForm3::clientWidth() const
{
    RECT client {};
    GetClientRect(m_window, &client);
    return client.right;
}

int TForm3::clientHeight() const
{
    RECT client {};
    GetClientRect(m_window, &client);
    return client.bottom;
}

void TForm3::setClientHeight(int height)
{
    RECT outer {};
    GetWindowRect(m_window, &outer);
    // Caption and borders together: an outer height of 254 around a client height of 215 gives 39,
    // which is added to the new height.
    const int frame = (outer.bottom - outer.top) - clientHeight();
    SetWindowPos(m_window, nullptr, 0, 0, outer.right - outer.left, frame + height,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm3::FormResize()
{
    // The width is the user's; the height follows from the proportions. The
    // size message this raises finds the height right and stops.
    if (IsZoomed(m_window))
        return;
    // The ratio is rounded to a double before the division: the i686
    // build's x87 registers would keep more bits and make 300 / 1.5 come
    // out as 199.99..., truncated to 199.
    const volatile double ratio = m_aspect * 0.0001;
    const int height = Truncated(clientWidth() / ratio);
    if (height != clientHeight())
        setClientHeight(height);
}

void TForm3::setShown(bool shown)
{
    ShowWindow(m_window, shown ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void TForm3::ClearImage()
{
    m_bitmap.reset();
    InvalidateRect(m_window, nullptr, TRUE);
    SetWindowTextW(m_window, L"イメージ");
    m_aspect = DefaultAspect;
    // One pixel more forces a size message, in which FormResize works out the height from the
    // default proportions; setting m_aspect alone would resize nothing.
    setClientHeight(clientHeight() + 1);
}

bool TForm3::visible() const
{
    return IsWindowVisible(m_window);
}

shell::Size TForm3::pictureBox() const
{
    return { clientWidth(), clientHeight() };
}

bool TForm3::showPicture(const shell::PreviewPicture& picture)
{
    const auto* pixels = dynamic_cast<const BitmapPixels*>(picture.pixels.get());
    const std::optional<int> aspect = shell::AspectValue(picture.size);
    // Refused before any member changes, so the picture on show stays as it was.
    if (!pixels || !aspect)
        return false;
    // Set before the narrowing, whose size message makes FormResize use the new proportions.
    m_aspect = *aspect;
    narrowToScreen(picture.size);
    m_bitmap = pixels->bitmap;
    setClientHeight(Truncated(shell::FittedClientHeight(picture.size, clientWidth())));
    InvalidateRect(m_window, nullptr, FALSE);
    return true;
}

void TForm3::narrowToScreen(shell::Size picture)
{
    // A picture taller than its screen makes the window narrower.
    const shell::Rect frame = win32face::FrameOf(m_window);
    const shell::Rect screen = shell::ScreenOf(frame, win32face::CurrentScreens());
    // What the frame takes from the height: on a screen 1000 high, a frame of 700 around a client
    // of 660 leaves 960 for the picture.
    const int around = frame.height - clientHeight();
    const int width
        = shell::NarrowerClientWidth(picture, m_aspect, clientWidth(), std::max(0, screen.height - around));
    // Only the width is changed here; the height follows in FormResize. A frame 316 wide around a
    // client of 300 becomes 256 for a client of 240.
    if (width != clientWidth())
        SetWindowPos(m_window, nullptr, 0, 0, frame.width - clientWidth() + width, frame.height,
            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm3::keepOnScreen()
{
    // The proportions on show as a picture's size.
    narrowToScreen({ m_aspect, 10000 });
    win32face::KeepReachable(m_window);
}

void TForm3::replacePixels(const shell::PreviewPicture& picture)
{
    if (const auto* pixels = dynamic_cast<const BitmapPixels*>(picture.pixels.get())) {
        // The proportions and the window's size stay, since painting stretches a bitmap of any
        // resolution to the client area.
        m_bitmap = pixels->bitmap;
        InvalidateRect(m_window, nullptr, FALSE);
    }
}

shell::Size TForm3::pixelsOnShow() const
{
    return m_bitmap ? shell::Size { m_bitmap->width, m_bitmap->height } : shell::Size {};
}

void TForm3::showNoPicture()
{
    ClearImage();
}

void TForm3::setCaption(const std::string& caption)
{
    SetWindowTextW(m_window, platform::win32::Wide(caption).c_str());
}

void TForm3::showError(std::exception_ptr error)
{
    // Rethrown inside the guard so that its handling applies to an error caught earlier. The
    // pointer must not be null.
    app::Guard([&] { std::rethrow_exception(error); });
}

void TForm3::paint()
{
    PAINTSTRUCT paint {};
    HDC dc = BeginPaint(m_window, &paint);
    paintInto(dc);
    EndPaint(m_window, &paint);
}

void TForm3::paintInto(HDC dc)
{
    RECT client {};
    GetClientRect(m_window, &client);
    if (m_bitmap && !m_bitmap->empty()) {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_bitmap->width;
        info.bmiHeader.biHeight = -m_bitmap->height; // top row first
        info.bmiHeader.biPlanes = 1;
        // Rows of 32-bit pixels need no padding to the four-byte boundary a DIB requires.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(dc, HALFTONE);
        // HALFTONE needs the brush origin set again after the mode is chosen, or the brushes can
        // be misaligned.
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, m_bitmap->width, m_bitmap->height,
            m_bitmap->pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    } else {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    }
}

LRESULT CALLBACK TForm3::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TForm3* form = win32face::FormOf<TForm3>(window, message, lParam);
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    // Messages arrive before CreateWindowExW returns, and handleMessage passes m_window to
    // DefWindowProcW, so the handle is stored here already.
    if (message == WM_NCCREATE)
        form->m_window = window;
    return form->handleMessage(message, wParam, lParam);
}

LRESULT TForm3::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (m_controller)
            app::Guard([&] {
                // If this changes the height, a nested size message runs the same steps before it
                // returns, so windowResized can be called twice for one resize.
                FormResize();
                m_controller->windowResized();
            });
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    case WM_PRINTCLIENT:
        paintInto(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND:
        // The picture covers the whole client area, so erasing beneath it would only flicker.
        return m_bitmap ? 1 : DefWindowProcW(m_window, message, wParam, lParam);
    case WM_CLOSE:
        // Closing hides the window; nothing else runs.
        ShowWindow(m_window, SW_HIDE);
        return 0;
    case HostPictureLoading::DeliverMessage:
        app::Guard([&] { m_loading->deliverFinished(); });
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}
