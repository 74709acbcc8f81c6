// Every label and caption of the main window, the preview and DarkSide
// shows whole with the faces this system draws them in. The program runs
// once under LANG=C and once under LANG=ja_JP.UTF-8 (CMakeLists.txt): the
// locale decides under which names the font database lists the faces and
// which face a Japanese text falls back to. A face of its own with a taller
// line, made from the installed IPA face, stands for a system whose Japanese
// face has a larger ascent than the design's.
#include "app/StartUp.h"
#include "app/tests/MainWindowFixture.h"
#include "ui/Fonts.h"

#include <QAbstractButton>
#include <QFile>
#include <QFontDatabase>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <cstdint>
#include <string>
#include <vector>

using namespace apptest;

namespace {

std::string Text(const QRect& r)
{
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
        + std::to_string(r.height()) + ")";
}

std::string Named(const QWidget& widget)
{
    const QString name
        = widget.objectName().isEmpty() ? widget.metaObject()->className() : widget.objectName();
    return name.toStdString();
}

// `widget`'s box in the coordinates of `window`.
QRect OnWindow(const QWidget& widget, const QWidget& window)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// The height of one line of `text` as `font` draws it, fallback faces
// included.
int LineHeight(const QFont& font, const QString& text)
{
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, text)
        .height();
}

// What is wrong with the labels of `window`: a label's text (its font
// metrics' box, placed as the label aligns it) that its own box or one of
// its parents cuts, or that lies over another control of the window.
void CheckLabels(QWidget& window, std::vector<std::string>& faults)
{
    const QList<QWidget*> all = window.findChildren<QWidget*>();
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty())
            continue;
        const QRect box = label->contentsRect();
        const QRect text = label->fontMetrics().boundingRect(box, int(label->alignment()), label->text());
        const std::string name = Named(*label) + " \"" + label->text().toStdString() + "\"";
        if (!box.contains(text))
            faults.push_back(name + ": text " + Text(text) + " outside its box " + Text(box));
        for (QWidget* parent = label->parentWidget(); parent && parent != &window;
             parent = parent->parentWidget())
            if (!parent->rect().contains(QRect(label->mapTo(parent, text.topLeft()), text.size())))
                faults.push_back(name + ": text cut by " + Named(*parent));
        const QRect textOnWindow(label->mapTo(&window, text.topLeft()), text.size());
        for (QWidget* other : all) {
            if (other == label || other->isAncestorOf(label) || label->isAncestorOf(other)
                || !other->isVisibleTo(&window))
                continue;
            if (OnWindow(*other, window).intersects(textOnWindow))
                faults.push_back(name + ": text " + Text(textOnWindow) + " under " + Named(*other) + " "
                    + Text(OnWindow(*other, window)));
        }
    }
}

// What is wrong with the captions of the buttons of `window`: a caption
// taller or, with its icon, wider than its button.
void CheckButtons(QWidget& window, std::vector<std::string>& faults)
{
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->text().isEmpty())
            continue;
        QString caption = button->text();
        caption.remove(QLatin1Char('&'));
        const QSize text = button->fontMetrics().size(Qt::TextSingleLine, caption);
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        if (text.height() > button->height() || text.width() + icon > button->width())
            faults.push_back(Named(*button) + ": caption " + std::to_string(text.width() + icon) + "x"
                + std::to_string(text.height()) + " in " + Text(button->rect()));
    }
}

// What is wrong with the headers and fixed cells of the grids of `window`:
// a text whose line is taller than its section or its row.
void CheckGrids(QWidget& window, std::vector<std::string>& faults)
{
    for (QTableView* grid : window.findChildren<QTableView*>()) {
        if (!grid->isVisibleTo(&window) || !grid->model())
            continue;
        QAbstractItemModel& model = *grid->model();
        QHeaderView& header = *grid->horizontalHeader();
        for (int column = 0; column < model.columnCount(); ++column) {
            if (grid->isColumnHidden(column) || !header.isVisibleTo(&window))
                continue;
            const QString text = model.headerData(column, Qt::Horizontal).toString();
            if (LineHeight(header.font(), text) > header.height())
                faults.push_back(Named(*grid) + ": header \"" + text.toStdString() + "\" taller than "
                    + std::to_string(header.height()));
        }
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column) {
                const QModelIndex index = model.index(row, column);
                const QRect cell = grid->visualRect(index);
                const QString text = index.data().toString();
                if (grid->isColumnHidden(column) || text.isEmpty()
                    || !grid->viewport()->rect().contains(cell))
                    continue;
                QFont font = grid->font();
                if (const QVariant own = index.data(Qt::FontRole); own.isValid())
                    font = own.value<QFont>();
                if (LineHeight(font, text) > cell.height())
                    faults.push_back(Named(*grid) + ": cell \"" + text.toStdString()
                        + "\" taller than its row " + std::to_string(cell.height()));
            }
    }
}

std::vector<std::string> CaptionFaults(QWidget& window)
{
    std::vector<std::string> faults;
    CheckLabels(window, faults);
    CheckButtons(window, faults);
    CheckGrids(window, faults);
    return faults;
}

// The rows of `image` that hold ink darker than mid grey: their middle, or
// -1 when there is none.
double InkMiddle(const QImage& image)
{
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    return top < 0 ? -1 : (top + bottom + 1) / 2.0;
}

class CaptionsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // As the program prepares itself: the design face and Japanese texts.
        app::PrepareApplication(*qApp);
        ASSERT_FALSE(QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
            << "no Japanese font installed";
    }

    // The three windows up, with a list, DarkSide on and the preview shown.
    void showEveryWindow()
    {
        const std::vector<std::string> paths = files({ "DSC01021.JPG", "花火大会.jpg", "集合写真.jpg" });
        start(paths);
        Form4->setDirectory(1, dir.path() + "/");
        Form4->setDescription(1, "旅行");
        form->DarkSide1->trigger();
        Form3->show();
        QApplication::processEvents();
        ASSERT_TRUE(Form3->isVisible());
        ASSERT_TRUE(Form4->isVisible());
    }

    void expectEveryCaptionWhole()
    {
        for (QWidget* window : std::initializer_list<QWidget*> { form.get(), Form3, Form4 }) {
            SCOPED_TRACE(Named(*window));
            const std::vector<std::string> faults = CaptionFaults(*window);
            EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        }
    }

    // The labels beside the edit boxes stand level with them: the middle of
    // their ink within 2 px of the edit box's middle.
    void expectLabelsLevelWithTheirEdits()
    {
        const struct {
            QLabel* label;
            QLineEdit* edit;
        } pairs[] = { { form->Label1, form->Edit2 }, { form->Label2, form->Edit3 } };
        for (const auto& [label, edit] : pairs) {
            SCOPED_TRACE(label->text().toStdString());
            const double ink = InkMiddle(label->grab().toImage());
            ASSERT_GE(ink, 0) << "nothing drawn";
            const double labelInk = label->mapTo(form.get(), QPoint(0, 0)).y() + ink;
            const double editMiddle = edit->mapTo(form.get(), QPoint(0, 0)).y() + edit->height() / 2.0;
            EXPECT_NEAR(labelInk, editMiddle, 2.0);
        }
    }
};

TEST_F(CaptionsTest, EveryCaptionShowsWholeWithThisSystemsFaces)
{
    showEveryWindow();
    expectEveryCaptionWhole();
    expectLabelsLevelWithTheirEdits();
    // The controls keep their design places.
    EXPECT_EQ(form->Edit1->geometry(), QRect(15, 80, 100, 21));
    EXPECT_EQ(form->Label1->x(), 15);
}

// A copy of the IPA face, renamed, whose line reaches 1.16 em above and
// 0.29 em below the baseline, as the CJK faces of some systems do (the IPA
// face: 0.88 and 0.12): its 'hhea' and 'OS/2' metrics set anew, its names
// changed in place ("IPAPGothic" to "IPAAGothic", "IPA P" to "IPA A", so
// that it comes first in a list of the faces by name).
QByteArray TallFace(const QByteArray& face)
{
    QByteArray out = face;
    const auto u16 = [&](int at) { return int(uint8_t(out[at]) << 8 | uint8_t(out[at + 1])); };
    const auto u32 = [&](int at) { return uint32_t(u16(at)) << 16 | uint32_t(u16(at + 2)); };
    const auto put16 = [&](int at, int value) {
        out[at] = char((value >> 8) & 0xff);
        out[at + 1] = char(value & 0xff);
    };
    const auto table = [&](const char* tag) -> std::pair<int, int> {
        for (int i = 0, tables = u16(4); i < tables; ++i) {
            const int entry = 12 + 16 * i;
            if (out.mid(entry, 4) == tag)
                return { int(u32(entry + 8)), int(u32(entry + 12)) };
        }
        return { -1, 0 };
    };
    const auto [head, headSize] = table("head");
    const auto [hhea, hheaSize] = table("hhea");
    const auto [os2, os2Size] = table("OS/2");
    const auto [name, nameSize] = table("name");
    if (head < 0 || hhea < 0 || os2 < 0 || name < 0 || os2Size < 78)
        return {};
    const int em = u16(head + 18);
    const int ascent = em * 116 / 100;
    const int descent = em * 29 / 100;
    put16(hhea + 4, ascent);
    put16(hhea + 6, -descent);
    put16(hhea + 8, 0);
    put16(os2 + 68, ascent);
    put16(os2 + 70, -descent);
    put16(os2 + 72, 0);
    put16(os2 + 74, ascent);
    put16(os2 + 76, descent);
    QByteArray names = out.mid(name, nameSize);
    const auto wide = [](const QString& s) {
        QByteArray bytes;
        for (QChar c : s)
            bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
        return bytes;
    };
    names.replace("IPAPGothic", "IPAAGothic");
    names.replace(wide("IPAPGothic"), wide("IPAAGothic"));
    names.replace(wide("IPA P"), wide("IPA A"));
    out.replace(name, nameSize, names);
    return out;
}

// The tall face, added to the program's faces for the life of one test.
class TallFaceTest : public CaptionsTest {
protected:
    void SetUp() override
    {
        CaptionsTest::SetUp();
        QFile ipa("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf");
        if (!ipa.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "the IPA P Gothic face of fonts-ipafont-gothic is not installed";
        m_id = QFontDatabase::addApplicationFontFromData(TallFace(ipa.readAll()));
        ASSERT_GE(m_id, 0);
        const QStringList added = QFontDatabase::applicationFontFamilies(m_id);
        ASSERT_FALSE(added.isEmpty());
        family = added.first();
    }
    void TearDown() override
    {
        stop();
        QFont::removeSubstitutions(app::DesignFace);
        if (m_id >= 0)
            QFontDatabase::removeApplicationFont(m_id);
        app::SubstituteDesignFace();
        CaptionsTest::TearDown();
    }

    QString family;

private:
    int m_id = -1;
};

TEST_F(TallFaceTest, LabelsFitAJapaneseFaceWithATallerLine)
{
    QFont::removeSubstitutions(app::DesignFace);
    QFont::insertSubstitution(app::DesignFace, family);
    const QFont tall = app::DesignFont(13);
    const int tallLine = QFontMetrics(tall).height();
    EXPECT_GE(tallLine, 18) << "the face drawn is " << QFontInfo(tall).family().toStdString();

    start();
    QApplication::processEvents();
    // The side panel's labels; the status bar keeps its design height of
    // 20 px, whose panels hold a line of up to 16 px.
    std::vector<std::string> faults;
    CheckLabels(*form, faults);
    std::erase_if(faults, [](const std::string& fault) { return fault.starts_with("SB1"); });
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    expectLabelsLevelWithTheirEdits();
    EXPECT_EQ(form->Label1->height(), tallLine);
}

// Under a Japanese locale the faces are listed by their Japanese names; the
// design face is still the proportional IPA face, not whichever Japanese
// face comes first.
TEST_F(TallFaceTest, TheDesignFaceIsTheProportionalIpaFaceUnderEitherLocale)
{
    ASSERT_TRUE(QFontDatabase::families(QFontDatabase::Japanese).contains(family));
    QFont::removeSubstitutions(app::DesignFace);
    EXPECT_EQ(app::SubstituteDesignFace().toStdString(), "IPAPGothic");
    EXPECT_EQ(QFontInfo(app::DesignFont(13)).family().toStdString(),
        QFontInfo(QFont("IPAPGothic")).family().toStdString());
}

} // namespace
