#include "app/WindowSettings.h"

#include "app/Forms.h"
#include "app/MAIN.h"
#include "core/Dialogs.h"
#include "darkside/SETDIR.h"
#include "preview/IMG.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

int OuterWidth(const QWidget& window)
{
    return window.frameGeometry().width();
}

// The settings file may hold any place and size (a hand edit, a screen
// that is gone); a window is kept within the available area of a screen,
// never left off it or made larger than it. Each value is first brought
// within the whole desktop as it is read, which keeps the arithmetic of
// the later ones in range; once a window's last key (its width) is in, the
// window is fitted to the screen under its middle.

// The available area of every screen together; empty without a screen.
QRect Desktop()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableVirtualGeometry() : QRect();
}

// A coordinate read from the file, brought onto the desktop.
int OnDesktop(int value, int first, int last)
{
    return first > last ? value : std::clamp(value, first, last);
}

// A size read from the file, from `least` up to `room` less what surrounds it.
int WithinRoom(int value, int room, int around, int least = 0)
{
    return room <= 0 ? std::max(value, least) : std::clamp(value, least, std::max(least, room - around));
}

// The narrowest that the preview and DarkSide windows are made from the
// file, about what a title bar with its close box needs.
constexpr int LeastOuterWidth = 100;

// The available area of the screen under the window's middle, or of the
// primary screen when no screen is there.
QRect ScreenArea(const QWidget& window)
{
    const QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// A coordinate that keeps an extent within [first, end), or at `first` when
// the extent is larger.
int Within(int value, int first, int end, int extent)
{
    return std::clamp(value, first, std::max(first, end - extent));
}

// Moves the window so its frame lies within the area, as far as it fits.
void MoveWithin(QWidget& window, const QRect& area)
{
    if (area.isEmpty())
        return;
    const QRect frame = window.frameGeometry();
    const int x = Within(frame.x(), area.left(), area.left() + area.width(), frame.width());
    const int y = Within(frame.y(), area.top(), area.top() + area.height(), frame.height());
    if (x != frame.x() || y != frame.y())
        window.move(x, y);
}

// Holds a window to the outer width it was given until the window system
// tells its frame. A window that was never shown has no frame yet (under a
// window manager the frame comes only after the window is mapped), so its
// width is first set as if it had none; without this the frame would be
// added to the saved width at every run. The correction also keeps the
// framed window within its screen. Ends at the first correction, when the
// width is set otherwise, or when the window is hidden again.
class OuterWidthKeeper : public QObject {
public:
    static constexpr const char* Name = "OuterWidthKeeper";

    OuterWidthKeeper(QWidget& window, int outerWidth)
        : QObject(&window)
        , m_window(window)
        , m_outerWidth(outerWidth)
        , m_frame(Frame(window))
        , m_frameHeight(FrameHeight(window))
    {
        setObjectName(Name);
        window.installEventFilter(this);
    }

    static int Frame(const QWidget& window) { return window.frameGeometry().width() - window.width(); }
    static int FrameHeight(const QWidget& window)
    {
        return window.frameGeometry().height() - window.height();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window || m_done)
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            if (m_window.width() != m_outerWidth - m_frame) {
                // Someone else has set the width since: theirs stands.
                finish();
            } else if (Frame(m_window) != m_frame || FrameHeight(m_window) != m_frameHeight) {
                finish();
                m_window.resize(m_outerWidth - Frame(m_window), m_window.height());
                MoveWithin(m_window, ScreenArea(m_window));
            }
            break;
        case QEvent::Hide:
            finish();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void finish()
    {
        m_done = true;
        deleteLater();
    }

    QWidget& m_window;
    int m_outerWidth;
    int m_frame;
    int m_frameHeight;
    bool m_done = false;
};

// Sets the frame's width, keeping the height.
void SetOuterWidth(QWidget& window, int outerWidth)
{
    delete window.findChild<OuterWidthKeeper*>(OuterWidthKeeper::Name, Qt::FindDirectChildrenOnly);
    window.resize(outerWidth - OuterWidthKeeper::Frame(window), window.height());
    new OuterWidthKeeper(window, outerWidth);
}

enum class Measure { Left, Top, OuterWidth };

// A place of the preview or DarkSide window: the window (null when it does
// not exist) and what is measured.
struct WindowMeasure {
    QWidget* window;
    Measure measure;
};

WindowMeasure SecondaryPlace(WindowPlace place)
{
    switch (place) {
    case WindowPlace::PreviewLeft:
        return { Form3, Measure::Left };
    case WindowPlace::PreviewTop:
        return { Form3, Measure::Top };
    case WindowPlace::PreviewWidth:
        return { Form3, Measure::OuterWidth };
    case WindowPlace::DarkSideLeft:
        return { Form4, Measure::Left };
    case WindowPlace::DarkSideTop:
        return { Form4, Measure::Top };
    default:
        return { Form4, Measure::OuterWidth };
    }
}

int Get(const WindowMeasure& place)
{
    if (!place.window)
        return 0;
    switch (place.measure) {
    case Measure::Left:
        return place.window->x();
    case Measure::Top:
        return place.window->y();
    default:
        return OuterWidth(*place.window);
    }
}

// A hidden window's new place is kept by the widget alone, and the window
// system may still deliver a geometry change of its last showing (the
// preview window is shown as it is created, just before the settings are
// loaded) that would bring the old place back. Its native window takes the
// new place too, so the last change that comes in is this one.
void HandOnToNativeWindow(QWidget& window)
{
    QWindow* native = window.windowHandle();
    if (!native || window.isVisible())
        return;
    native->setFramePosition(window.pos());
    native->resize(window.size());
}

void Set(const WindowMeasure& place, int value)
{
    if (!place.window)
        return;
    const QRect desktop = Desktop();
    switch (place.measure) {
    case Measure::Left:
        place.window->move(OnDesktop(value, desktop.left(), desktop.right()), place.window->y());
        break;
    case Measure::Top:
        place.window->move(place.window->x(), OnDesktop(value, desktop.top(), desktop.bottom()));
        break;
    default: {
        // The width is a window's last key: now it goes where it fits.
        SetOuterWidth(
            *place.window, WithinRoom(value, ScreenArea(*place.window).width(), 0, LeastOuterWidth));
        MoveWithin(*place.window, ScreenArea(*place.window));
        break;
    }
    }
    HandOnToNativeWindow(*place.window);
}

} // namespace

WindowSettings::WindowSettings(TForm1& form, core::Dialogs& dialogs)
    : m_form(form)
    , m_dialogs(dialogs)
{
}

void WindowSettings::setPluginFolder(const std::string& folder)
{
    m_form.listState().PluginFolder = folder;
}

void WindowSettings::setPreviewShown(bool shown)
{
    if (Form3)
        Form3->setVisible(shown);
}

bool WindowSettings::previewShown() const
{
    return Form3 && Form3->isVisible();
}

void WindowSettings::setDigitCountText(const std::string& text)
{
    m_form.Edit3->setText(QString::fromLocal8Bit(text));
}

std::string WindowSettings::digitCountText() const
{
    return m_form.Edit3->text().toLocal8Bit().toStdString();
}

void WindowSettings::setPlace(WindowPlace place, int value)
{
    const QRect desktop = Desktop();
    // What the frame, caption and menu bar add to the client area.
    const QSize around = m_form.frameGeometry().size() - QSize(m_form.clientWidth(), m_form.clientHeight());
    switch (place) {
    case WindowPlace::MainLeft:
        m_form.move(OnDesktop(value, desktop.left(), desktop.right()), m_form.y());
        break;
    case WindowPlace::MainTop:
        m_form.move(m_form.x(), OnDesktop(value, desktop.top(), desktop.bottom()));
        break;
    case WindowPlace::MainClientHeight:
        m_form.setClientSize(m_form.clientWidth(),
            WithinRoom(value, desktop.height(), around.height(), TForm1::DesignClientHeight));
        break;
    case WindowPlace::MainClientWidth: {
        // The width is the main window's last key: now it goes where it fits.
        m_form.setClientSize(WithinRoom(value, desktop.width(), around.width(), TForm1::DesignClientWidth),
            m_form.clientHeight());
        const QRect area = ScreenArea(m_form);
        m_form.setClientSize(
            WithinRoom(m_form.clientWidth(), area.width(), around.width(), TForm1::DesignClientWidth),
            WithinRoom(m_form.clientHeight(), area.height(), around.height(), TForm1::DesignClientHeight));
        MoveWithin(m_form, area);
        break;
    }
    default:
        Set(SecondaryPlace(place), value);
        break;
    }
}

int WindowSettings::place(WindowPlace place) const
{
    switch (place) {
    case WindowPlace::MainLeft:
        return m_form.x();
    case WindowPlace::MainTop:
        return m_form.y();
    case WindowPlace::MainClientHeight:
        return m_form.clientHeight();
    case WindowPlace::MainClientWidth:
        return m_form.clientWidth();
    default:
        return Get(SecondaryPlace(place));
    }
}

int WindowSettings::mainOuterWidth() const
{
    return OuterWidth(m_form);
}

void WindowSettings::setDestination(int row, const std::string& directory, const std::string& description)
{
    if (Form4) {
        Form4->setDirectory(row, directory);
        Form4->setDescription(row, description);
    }
}

std::string WindowSettings::destinationDirectory(int row) const
{
    return Form4 ? Form4->directory(row) : std::string();
}

std::string WindowSettings::destinationDescription(int row) const
{
    return Form4 ? Form4->description(row) : std::string();
}

void WindowSettings::setChooserFolder(const std::string& folder)
{
    m_dialogs.setChooserFolder(folder);
}

std::string WindowSettings::firstRowPath() const
{
    return m_form.table().cell(core::FileTable::Path, 1);
}
