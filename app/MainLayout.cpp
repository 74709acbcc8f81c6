// The components of the main window, their places, captions, hints and
// names, and the menus.
#include "app/MAIN.h"

#include "app/FileGrid.h"
#include "app/FileTableModel.h"
#include "app/UpDown.h"
#include "ui/Fonts.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>
#include <optional>

namespace {

template <class T> T* Named(T* object, const char* name)
{
    object->setObjectName(name);
    return object;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* edit = Named(new QLineEdit(text, parent), name);
    edit->setGeometry(geometry);
    edit->setFont(app::DesignFont(13));
    return edit;
}

// Where the design face at 13 px puts a label's baseline: 11 px below the
// top of the label's box.
constexpr int DesignAscent = 11;

// A one-line label at its design place. Its box takes the height of its
// text as the face on this system draws it (the font metrics, fallback
// faces included) and stands so that the text's baseline lies where the
// design's does: a face with a larger ascent than the design's neither
// sinks below the edit box beside the label nor pushes its text out of the
// box. It ends above `clearAbove` (the top of the control under it, if
// any), which would otherwise cover the bottom of its text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QPoint& place,
    std::optional<int> clearAbove = std::nullopt)
{
    auto* label = Named(new QLabel(text, parent), name);
    label->setFont(app::DesignFont(13));
    label->adjustSize();
    const int ascent = -label->fontMetrics().boundingRect(text).top();
    int top = place.y() + DesignAscent - ascent;
    if (clearAbove)
        top = std::min(top, *clearAbove - label->height());
    label->move(place.x(), top);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = Named(new QPushButton(caption, parent), name);
    button->setGeometry(geometry);
    return button;
}

QAction* AddItem(QMenu* menu, const char* name, const QString& caption)
{
    return Named(menu->addAction(caption), name);
}

QAction* AddSeparator(QMenu* menu, const char* name)
{
    return Named(menu->addSeparator(), name);
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption)
{
    return Named(bar->addMenu(caption), name);
}

// The accessible name of a caption: its text without the mnemonic mark.
QString Spoken(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

} // namespace

void TForm1::createComponents()
{
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    setCentralWidget(client);

    // Created first, so the side panel's controls lie on top of it.
    Panel1 = new QFrame(client);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(1);
    Panel1->setGeometry(0, 0, 130, 275);
    // The panel lies at the client area's origin: its labels and the edit
    // boxes share one set of coordinates.
    const QRect edit1Box { 15, 80, 100, 21 };
    Label1 = MakeLabel(Panel1, "Label1", "開始番号", { 15, 114 });
    Label2 = MakeLabel(Panel1, "Label2", "連番桁数", { 15, 144 });
    Label3 = MakeLabel(Panel1, "Label3", "固定文字列", { 15, 65 }, edit1Box.top());

    Button1 = MakeButton(client, "Button1", "選択", { 15, 15, 100, 40 });

    Edit1 = MakeEdit(client, "Edit1", QString(), edit1Box);
    Edit2 = MakeEdit(client, "Edit2", "1", { 75, 110, 40, 21 });
    Button2 = MakeButton(client, "Button2", "変換", { 15, 170, 100, 40 });
    QPalette red = Button2->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    Button2->setPalette(red);
    Edit3 = MakeEdit(client, "Edit3", "3", { 75, 140, 25, 21 });
    UpDown1 = new UpDown(*Edit3, 2, 5, 3, client);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setGeometry(100, 140, 19, 21);

    SG1 = new FileGrid(client);
    SG1->setObjectName("SG1");
    SG1->setFont(app::DesignFont(13));
    SG1->setGeometry(130, 0, 280, 275);
    m_model = new FileTableModel(m_table, this);
    SG1->setModel(m_model);
    SG1->setColumnHidden(core::FileTable::Path, true);
    SG1->setColumnHidden(core::FileTable::DateKey, true);
    SG1->setContextMenuPolicy(Qt::CustomContextMenu);

    BitBtn1 = MakeButton(client, "BitBtn1", "閉じる(&C)", { 15, 220, 100, 40 });
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    SB1 = new QStatusBar(this);
    SB1->setObjectName("SB1");
    SB1->setFixedHeight(20);
    // The panels keep their widths and are cut by a narrow window, so they
    // are placed by hand rather than by the status bar's layout (which
    // would make the window at least as wide as both).
    const QString creationTexts[2] = { "ﾌｫﾙﾀﾞ", "0ﾌｧｲﾙ" };
    const int lefts[2] = { 0, 320 };
    const int widths[2] = { 320, 100 };
    for (int panel = 0; panel < 2; ++panel) {
        m_statusPanels[panel] = new QLabel(creationTexts[panel], SB1);
        m_statusPanels[panel]->setObjectName(QString("SB1Panel%1").arg(panel));
        m_statusPanels[panel]->setGeometry(lefts[panel] + 1, 2, widths[panel] - 2, 18);
        m_statusPanels[panel]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_statusPanels[panel]->setTextFormat(Qt::PlainText);
    }
    setStatusBar(SB1);

    setTabOrder(Button1, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Button2);
    setTabOrder(Button2, BitBtn1);
    setTabOrder(BitBtn1, UpDown1);
    setTabOrder(UpDown1, SG1);
}

void TForm1::createMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");

    K1 = AddMenu(MainMenu1, "K1", "ﾌｧｲﾙ(&F)");
    KS1 = AddItem(K1, "KS1", "選択(&S)");
    KO1 = AddItem(K1, "KO1", "前回の変換を開く(&O)");
    N1 = AddSeparator(K1, "N1");
    KX1 = AddItem(K1, "KX1", "終了(&X)");

    KE1 = AddMenu(MainMenu1, "KE1", "編集(&E)");
    KU1 = AddItem(KE1, "KU1", "全て元に戻す(&U)");
    K2 = AddItem(KE1, "K2", "一行削除(&D)");
    KS2 = AddItem(KE1, "KS2", "名前ソート(&S)");
    K6 = AddItem(KE1, "K6", "日付ソート(&T)");
    ShootingSort1 = AddItem(KE1, "ShootingSort1", "撮影日ソート(&P)");
    SameNumber1 = AddItem(KE1, "SameNumber1", "拡張子違いは同番号(&R)");
    SameNumber1->setCheckable(true);

    KV1 = AddMenu(MainMenu1, "KV1", "表示(&V)");
    K4 = AddItem(KV1, "K4", "イメージ表示(&I)");
    K4->setCheckable(true);
    K4->setChecked(true);
    N4 = AddSeparator(KV1, "N4");
    DarkSide1 = AddItem(KV1, "DarkSide1", "DarkSide(&D)");
    DarkSide1->setCheckable(true);

    H1 = AddMenu(MainMenu1, "H1", "ﾍﾙﾌﾟ(&H)");
    KM1 = AddItem(H1, "KM1", "目次(&C)");
    N2 = AddSeparator(H1, "N2");
    SUSIEPlugin1 = AddItem(H1, "SUSIEPlugin1", "SUSIE Plug-in Dir(&S)");
    KA1 = AddItem(H1, "KA1", "ﾊﾞｰｼﾞｮﾝ情報(&A)");

    // The usual keys of these commands, shown beside their items. None is a
    // digit or "-", the keys DarkSide takes from the table. A key works only
    // while its item is enabled, so the row items' state is also set afresh
    // whenever the table or its current row changes (MainHooks).
    const struct {
        QAction* item;
        QKeySequence key;
    } keys[] = {
        { KS1, QKeySequence(Qt::CTRL | Qt::Key_O) },
        { KU1, QKeySequence(Qt::CTRL | Qt::Key_Z) },
        { K2, QKeySequence(Qt::Key_Delete) },
        { KM1, QKeySequence(Qt::Key_F1) },
    };
    for (const auto& [item, key] : keys)
        item->setShortcut(key);

    PM1 = new QMenu(this);
    PM1->setObjectName("PM1");
    KD1 = AddItem(PM1, "KD1", "一行削除");
    N3 = AddSeparator(PM1, "N3");
    K3 = AddItem(PM1, "K3", "名前ソート");
    K5 = AddItem(PM1, "K5", "日付ソート");
    ShootingSort2 = AddItem(PM1, "ShootingSort2", "撮影日ソート");
}

void TForm1::setHintsAndNames()
{
    const struct {
        QWidget* control;
        const char* hint;
    } hints[] = {
        { Button1, "対象のファイルを選択します。" },
        { Edit1, "ファイル名の共通文字列" },
        { Edit2, "ファイル名にする開始番号を設定します。" },
        { Button2, "変換を開始します。" },
        { Edit3, "連番の桁数を指定します。" },
        { UpDown1, "連番桁数を変更できます。" },
        { BitBtn1, "終了します。" },
    };
    for (const auto& [control, hint] : hints)
        control->setToolTip(hint);

    // An edit field is named by the label beside it.
    const struct {
        QWidget* control;
        QString name;
    } names[] = {
        { Button1, Button1->text() },
        { Edit1, Label3->text() },
        { Edit2, Label1->text() },
        { Edit3, Label2->text() },
        { UpDown1, Label2->text() },
        { Button2, Button2->text() },
        { BitBtn1, Spoken(BitBtn1->text()) },
        { SG1, "ファイル一覧" },
        { Panel1, "パネル" },
        { SB1, "ステータス" },
        { Label1, Label1->text() },
        { Label2, Label2->text() },
        { Label3, Label3->text() },
    };
    for (const auto& [control, name] : names)
        control->setAccessibleName(name);

    // Menu items are named by their captions already.
    for (QMenu* menu : { K1, KE1, KV1, H1 })
        menu->setAccessibleName(Spoken(menu->title()));
    PM1->setAccessibleName("ポップアップメニュー");
}
