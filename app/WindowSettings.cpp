#include "WindowSettings.h"

#include "Dialogs.h"
#include "Forms.h"
#include "IMG.h"
#include "MAIN.h"
#include "SETDIR.h"

#include <QEvent>
#include <QLineEdit>
#include <QWindow>

namespace {

int OuterWidth(const QWidget& window)
{
    return window.frameGeometry().width();
}

// Holds a window to the outer width it was given until the window system
// tells its frame. A window that was never shown has no frame yet (under a
// window manager the frame comes only after the window is mapped), so its
// width is first set as if it had none; without this the frame would be
// added to the saved width at every run. Ends at the first correction, when
// the width is set otherwise, or when the window is hidden again.
class OuterWidthKeeper : public QObject {
public:
    static constexpr const char* Name = "OuterWidthKeeper";

    OuterWidthKeeper(QWidget& window, int outerWidth)
        : QObject(&window)
        , m_window(window)
        , m_outerWidth(outerWidth)
        , m_frame(Frame(window))
    {
        setObjectName(Name);
        window.installEventFilter(this);
    }

    static int Frame(const QWidget& window) { return window.frameGeometry().width() - window.width(); }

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
            } else if (Frame(m_window) != m_frame) {
                finish();
                m_window.resize(m_outerWidth - Frame(m_window), m_window.height());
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
    switch (place.measure) {
    case Measure::Left:
        place.window->move(value, place.window->y());
        break;
    case Measure::Top:
        place.window->move(place.window->x(), value);
        break;
    default:
        SetOuterWidth(*place.window, value);
        break;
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
    switch (place) {
    case WindowPlace::MainLeft:
        m_form.move(value, m_form.y());
        break;
    case WindowPlace::MainTop:
        m_form.move(m_form.x(), value);
        break;
    case WindowPlace::MainClientHeight:
        m_form.setClientSize(m_form.clientWidth(), value);
        break;
    case WindowPlace::MainClientWidth:
        m_form.setClientSize(value, m_form.clientHeight());
        break;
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
