#include "app/WindowSettings.h"

#include "app/Forms.h"
#include "app/MAIN.h"
#include "core/Dialogs.h"
#include "darkside/SETDIR.h"
#include "preview/IMG.h"
#include "shell/WindowPlaces.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include <algorithm>

using shell::WindowPlace;

namespace {

int OuterWidth(const QWidget& window)
{
    return window.frameGeometry().width();
}

// Window places follow the shell's rule (shell/WindowPlaces.h): a place
// that leaves the window reachable is kept, partly off the screen or not;
// sizes are cut to the screen. Each window's keys are gathered as they are
// read and applied together at its last key, its width.

shell::Rect ToShell(const QRect& rect)
{
    return { rect.x(), rect.y(), rect.width(), rect.height() };
}

// The available area of every screen, as the window system has them now.
shell::Screens CurrentScreens()
{
    shell::Screens screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.areas.push_back(ToShell(screen->availableGeometry()));
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screens.primary = ToShell(primary->availableGeometry());
    return screens;
}

// The narrowest that the preview and DarkSide windows are made from the
// file, about what a title bar with its close box needs.
constexpr int LeastOuterWidth = 100;

// Moves the window's frame to where the rule keeps it reachable.
void KeepReachable(QWidget& window)
{
    const shell::Rect frame = ToShell(window.frameGeometry());
    const shell::Rect kept = shell::KeptReachable(frame, CurrentScreens());
    if (kept.x != frame.x || kept.y != frame.y)
        window.move(kept.x, kept.y);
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
                KeepReachable(m_window);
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

// The preview or DarkSide window of a place (null when it does not exist).
QWidget* SideWindow(WindowPlace place)
{
    switch (place) {
    case WindowPlace::PreviewLeft:
    case WindowPlace::PreviewTop:
    case WindowPlace::PreviewWidth:
        return Form3;
    default:
        return Form4;
    }
}

int Get(WindowPlace place)
{
    const QWidget* window = SideWindow(place);
    if (!window)
        return 0;
    switch (place) {
    case WindowPlace::PreviewLeft:
    case WindowPlace::DarkSideLeft:
        return window->x();
    case WindowPlace::PreviewTop:
    case WindowPlace::DarkSideTop:
        return window->y();
    default:
        return OuterWidth(*window);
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

// A side window's keys, applied at its last one.
void PlaceSideWindow(QWidget& window, const shell::SideWindowPlace& place)
{
    SetOuterWidth(window,
        shell::SideOuterWidth(place, window.frameGeometry().height(), LeastOuterWidth, CurrentScreens()));
    window.move(shell::FromFile(place.left), shell::FromFile(place.top));
    KeepReachable(window);
    HandOnToNativeWindow(window);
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
    if (!m_places.take(place, value))
        return;
    if (place == WindowPlace::MainClientWidth) {
        // What the frame, caption and menu bar add to the client area.
        const QSize around
            = m_form.frameGeometry().size() - QSize(m_form.clientWidth(), m_form.clientHeight());
        const shell::Size client = shell::MainClientSize(m_places.main, { around.width(), around.height() },
            { TForm1::DesignClientWidth, TForm1::DesignClientHeight }, CurrentScreens());
        m_form.setClientSize(client.width, client.height);
        m_form.move(shell::FromFile(m_places.main.left), shell::FromFile(m_places.main.top));
        KeepReachable(m_form);
    } else if (QWidget* window = SideWindow(place)) {
        PlaceSideWindow(*window, place == WindowPlace::PreviewWidth ? m_places.preview : m_places.darkSide);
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
        return Get(place);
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
