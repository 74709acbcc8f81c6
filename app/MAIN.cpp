/*
 * Builds the main window, connects its controls and turns what the user does into calls on the
 * core's commands, with the handlers' work run inside Guard so that an error ends in a message. A
 * command gets the table, state, dialogs, progress and journal through the context list() makes,
 * and reports back through MainHooks, which redraws the grid, status line and preview. The
 * constructor builds the parts and loads the command line; the first showing offers a restore and
 * then loads settings and plug-ins; closing saves the settings.
 */
#include "app/MAIN.h"

#include "app/About.h"
#include "app/DestinationColumn.h"
#include "app/DroppedPaths.h"
#include "app/EditSidePanel.h"
#include "app/FileGrid.h"
#include "app/FileTableModel.h"
#include "app/Forms.h"
#include "app/MessageBoxes.h"
#include "app/PlannedNames.h"
#include "app/ProgressRunner.h"
#include "app/UpDown.h"
#include "core/DarkSideMove.h"
#include "core/JournalRestore.h"
#include "core/Loading.h"
#include "core/RowEditing.h"
#include "core/SharedNumbers.h"
#include "core/ShootingSort.h"
#include "core/Sorting.h"
#include "core/Status.h"
#include "core/Undo.h"
#include "darkside/SETDIR.h"
#include "platform/ShootingTimes.h"
#include "preview/IMG.h"
#include "preview/ImagePreview.h"
#include "preview/SpiPictureSource.h"
#include "shell/DarkSideKeys.h"
#include "shell/MenuRules.h"
#include "shell/WindowPlaces.h"
#include "ui/AppTitle.h"
#include "ui/BusyCursor.h"
#include "ui/ErrorGuard.h"
#include "ui/Fonts.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>

using app::Guard;
using app::ProgressRunner;
using app::ProgressScope;

namespace {

const char* const UriListType = "text/uri-list";

} // namespace

// The order of the steps matters. connectHandlers and PlannedNames use pointers that
// createComponents and createMenus set, and m_dialogs must be set before list() dereferences it.
// FormCreate comes last because loading the command line reports through m_hooks to the model, the
// grid and the planned names.
TForm1::TForm1(const std::vector<std::string>& arguments, core::Dialogs* dialogs)
    : m_hooks(*this)
    , m_shootingTimes(std::make_unique<platform::ShootingTimes>())
{
    setObjectName("Form1");
    setWindowTitle("ファイル名一括変更ツール Renumbra");
    setFont(app::DesignFont(12));
    createComponents();
    createMenus();
    setHintsAndNames();
    connectHandlers();
    m_planned = new PlannedNames(
        m_table, *Edit1, *Edit2, *Edit3, [this] { return m_hooks.darkSideOn(); }, this);
    m_planned->addMenuItem(*KV1, N4);
    m_model->setPlannedNames(m_planned);
    SG1->setItemDelegateForColumn(
        core::FileTable::Result, new DestinationColumn([this] { return m_hooks.darkSideOn(); }, SG1));
    // The planned names are suspended and resumed with the runner's running state, so they stay
    // out of the way while a long command changes the table.
    connect(
        &m_hooks.progressRunner(), &ProgressRunner::runningChanged, m_planned, &PlannedNames::setSuspended);
    // The planned names number as the conversion will.
    m_planned->setNumbering([this] { return core::NumberingSteps(m_table, m_hooks.stemsShareNumbers()); });
    // toggled, unlike triggered, is also sent when LoadSettingsHook changes the check mark by
    // setChecked, so a loaded setting reaches the planned names too.
    connect(SameNumber1, &QAction::toggled, this, [this] { Guard([&] { m_planned->numberingChanged(); }); });
    if (dialogs) {
        m_dialogs = dialogs;
    } else {
        m_ownDialogs = std::make_unique<app::MessageBoxes>(*this);
        m_dialogs = m_ownDialogs.get();
    }
    // Files dropped anywhere on the window, the edit fields included, load the table.
    setAcceptDrops(true);
    // A QLineEdit accepts drops by default and would take the dropped paths as text; once it
    // refuses them, Qt offers the drag to the window around it.
    for (QLineEdit* edit : { Edit1, Edit2, Edit3 })
        edit->setAcceptDrops(false);
    setClientSize(DesignClientWidth, DesignClientHeight);
    centralWidget()->installEventFilter(this);
    Guard([&] { FormCreate(arguments); });
}

TForm1::~TForm1()
{
    // The grid and its model read the table, a member, which is gone
    // before the window's children would be destroyed: they go first.
    delete centralWidget();
    // Both objects are children of the window. Deleting a QObject takes it off its parent's list,
    // so the base class does not delete it a second time. The model goes first because it holds a
    // pointer to m_planned.
    delete m_model;
    delete m_planned;
}

void TForm1::connectHandlers()
{
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(KS1, &QAction::triggered, this, &TForm1::Button1Click);
    connect(KO1, &QAction::triggered, this, &TForm1::KO1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::KX1Click);
    connect(KX1, &QAction::triggered, this, &TForm1::KX1Click);
    // Both menus bring their row items up to date just before they open.
    connect(KE1, &QMenu::aboutToShow, this, &TForm1::KE1Click);
    connect(PM1, &QMenu::aboutToShow, this, &TForm1::KE1Click);
    connect(KU1, &QAction::triggered, this, &TForm1::KU1Click);
    connect(K2, &QAction::triggered, this, &TForm1::KD1Click);
    connect(KD1, &QAction::triggered, this, &TForm1::KD1Click);
    connect(KS2, &QAction::triggered, this, &TForm1::KS2Click);
    connect(K3, &QAction::triggered, this, &TForm1::KS2Click);
    connect(K6, &QAction::triggered, this, &TForm1::K6Click);
    connect(K5, &QAction::triggered, this, &TForm1::K6Click);
    connect(ShootingSort1, &QAction::triggered, this, &TForm1::ShootingSort1Click);
    connect(ShootingSort2, &QAction::triggered, this, &TForm1::ShootingSort1Click);
    connect(KV1, &QMenu::aboutToShow, this, &TForm1::KV1Click);
    connect(K4, &QAction::triggered, this, &TForm1::K4Click);
    connect(DarkSide1, &QAction::triggered, this, &TForm1::DarkSide1Click);
    connect(KM1, &QAction::triggered, this, &TForm1::KM1Click);
    connect(SUSIEPlugin1, &QAction::triggered, this, &TForm1::SUSIEPlugin1Click);
    connect(KA1, &QAction::triggered, this, &TForm1::KA1Click);

    // The table's row is set before KE1Click, which works out the items' state from the table.
    connect(SG1, &FileGrid::currentTableRowChanged, this, [this](int row) {
        m_table.setCurrentRow(row);
        KE1Click(); // the row items' keys follow the current row
    });
    connect(SG1, &FileGrid::clicked, this, &TForm1::SG1Click);
    connect(SG1, &FileGrid::keyPressed, this, &TForm1::SG1KeyPress);
    connect(SG1, &FileGrid::rowMoveRequested, this, &TForm1::SG1RowMoved);
    // A scroll area gives this point in the coordinates of its viewport, so it is the viewport
    // that maps it to the screen.
    connect(SG1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& point) { PM1->popup(SG1->viewport()->mapToGlobal(point)); });
}

// m_hooks is passed twice, once as the view the commands report to and once as the modes they ask
// about. Make a new context for each command: journal() replaces its Journal object when the
// folders have changed, so an older context may refer to one that is gone.
core::ListContext TForm1::list()
{
    return { m_table, m_state, m_hooks, m_hooks, *m_dialogs, m_hooks.progressRunner(), journal() };
}

int TForm1::clientWidth() const
{
    return width();
}

int TForm1::clientHeight() const
{
    return height() - MainMenu1->sizeHint().height();
}

// The inverse of clientWidth and clientHeight. With a menu bar hint of 22, setClientSize(410, 300)
// makes the window 322 high and clientHeight() answers 300. All three must count the same menu bar
// height, or FormResize would work with a size the window does not have.
void TForm1::setClientSize(int width, int height)
{
    resize(width, height + MainMenu1->sizeHint().height());
}

QString TForm1::statusPanelText(int panel) const
{
    return m_statusPanels[panel]->text();
}

void TForm1::setStatusPanelText(int panel, const QString& text)
{
    m_statusPanels[panel]->setText(text);
}

// ---- Window events ----

void TForm1::FormCreate(const std::vector<std::string>& arguments)
{
    m_table.setCell(core::FileTable::Name, 0, "変換前");
    m_table.setCell(core::FileTable::Result, 0, "変換後");
    SG1->setColumnWidth(core::FileTable::Handle, 20);
    SG1->setColumnWidth(core::FileTable::Name, 130);
    SG1->setColumnWidth(core::FileTable::Result, 130);
    // Row 0 is the header and row 1 a blank data row, so the grid shows one empty line until files
    // are loaded.
    m_table.setRowCount(2);
    m_table.blankRow(1);
    m_model->refresh();
    const ProgressScope progress(m_hooks.progressRunner(), "読み込み中");
    core::LoadCommandLine(m_table, m_hooks, m_hooks.progressRunner(), arguments);
    SG1->selectTableRow(m_table.currentRow());
}

void TForm1::FormShow()
{
    // A batch cut short by a crash is the first thing the user hears about.
    core::OfferToRestore(list(), journal());
    // The settings come before the plug-ins, because LoadPluginsHook reads the PluginFolder that
    // they fill in.
    LoadSettingsHook();
    LoadPluginsHook();
    core::RefreshStatus(m_table, m_state, m_hooks);
}

// Holds the client area to the allowed size and fits the grid into it. The setClientSize call can
// lead back here through eventFilter; a size that is already allowed asks for no further resize,
// which ends the recursion.
void TForm1::FormResize()
{
    const shell::Size client = shell::MainClientAllowed({ clientWidth(), clientHeight() });
    if (client.width != clientWidth() || client.height != clientHeight())
        setClientSize(client.width, client.height);
    const shell::MainGrid grid = shell::MainGridIn(client);
    SG1->setColumnWidth(core::FileTable::Result, grid.resultColumnWidth);
    SG1->resize(grid.size.width, grid.size.height);
}

void TForm1::FormClose()
{
    SaveSettingsHook();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    // Qt sends a show event at every showing, but FormShow is for the first alone. The flag is set
    // before the call, so neither an error nor a show event during its dialogs runs it again.
    m_shown = true;
    Guard([&] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Long work lets the window paint, and a close could slip in before its
    // progress dialog blocks the window: the work ends first.
    if (m_hooks.progressRunner().isRunning()) {
        event->ignore();
        return;
    }
    Guard([&] { FormClose(); });
    event->accept();
}

// Watches the central widget, whose size follows the window's. The base class's answer is
// returned, so the widget still gets its resize event.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        Guard([&] { FormResize(); });
    return QMainWindow::eventFilter(watched, event);
}

// ---- Files dropped on the window ----

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the later move and drop events only to a widget that accepted the drag on entering.
    if (event->mimeData()->hasFormat(UriListType))
        event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(UriListType))
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(UriListType))
        return;
    event->acceptProposedAction();
    WMDropFiles(*event->mimeData());
}

void TForm1::WMDropFiles(const QMimeData& data)
{
    Guard([&] {
        // The named array keeps the bytes alive while PathsFromUriList reads them by pointer and
        // length.
        const QByteArray uriList = data.data(UriListType);
        const ProgressScope progress(m_hooks.progressRunner(), "読み込み中");
        core::LoadDroppedPaths(
            list(), app::PathsFromUriList({ uriList.constData(), size_t(uriList.size()) }));
    });
}

// ---- Commands ----

void TForm1::Button1Click()
{
    Guard([&] {
        const ProgressScope progress(m_hooks.progressRunner(), "読み込み中");
        core::LoadFromOpenDialog(list());
    });
}

void TForm1::KO1Click()
{
    Guard([&] { core::OpenLastBatch(list(), journal()); });
}

void TForm1::Button2Click()
{
    // Convert gets the edit fields through `panel`, and the numbering mode through the hooks in
    // list(). The planned names ask the same hook, so the preview and the conversion follow one
    // check mark.
    Guard([&] {
        EditSidePanel panel(*Edit1, *Edit2, *Edit3);
        const ProgressScope progress(m_hooks.progressRunner(), "変換中");
        core::Convert(list(), panel);
    });
}

void TForm1::KU1Click()
{
    Guard([&] {
        const ProgressScope progress(m_hooks.progressRunner(), "元に戻しています");
        core::UndoAll(list());
    });
}

void TForm1::KD1Click()
{
    Guard([&] { core::DeleteCurrentRow(list()); });
}

void TForm1::KE1Click()
{
    // One flag sets the row items of the Edit menu and the popup menu alike. KU1 and SameNumber1
    // are not among them and keep their state.
    Guard([&] {
        const shell::MenuState menus = shell::MenuStateFor(m_table, m_hooks);
        for (QAction* item : { K2, KS2, K3, K5, K6, KD1, ShootingSort1, ShootingSort2 })
            item->setEnabled(menus.rowCommands);
    });
}

void TForm1::KS2Click()
{
    Guard([&] { core::SortByName(list()); });
}

void TForm1::K6Click()
{
    Guard([&] { core::SortByDate(list()); });
}

void TForm1::ShootingSort1Click()
{
    Guard([&] {
        // The first sort of a large list reads every file's metadata.
        const app::BusyCursor busy;
        // The window's own ShootingTimes is passed, so the times read for one sort are at hand for
        // the next.
        core::SortByShootingTime(list(), *m_shootingTimes);
    });
}

void TForm1::KX1Click()
{
    // close() goes through closeEvent, so this too saves the settings and is refused while long
    // work runs.
    Guard([&] { close(); });
}

void TForm1::KM1Click()
{
    Guard([&] { app::MakeSimpleBox("ヘルプ無くても使えるでしょう？", this)->exec(); });
}

void TForm1::KA1Click()
{
    Guard([&] {
        if (!Form2)
            return;
        Form2->Label3->setText(app::VersionText);
        Form2->exec();
    });
}

void TForm1::SUSIEPlugin1Click()
{
    Guard([&] { m_dialogs->inform(m_state.PluginFolder, "About SUSIE Plug-in Dir"); });
}

void TForm1::K4Click()
{
    Guard([&] {
        if (Form3)
            Form3->setVisible(!Form3->isVisible());
        // Called after the toggle, because a picture is asked for only when the preview window is
        // shown.
        ShowSelectedImage();
    });
}

void TForm1::KV1Click()
{
    Guard([&] {
        const shell::MenuState menus = shell::MenuStateFor(m_table, m_hooks);
        // The marks are taken from the windows' real visibility each time the menu opens, since
        // these windows can also be shown or closed by other ways than their items.
        K4->setChecked(menus.previewChecked);
        DarkSide1->setChecked(menus.darkSideChecked);
    });
}

void TForm1::DarkSide1Click()
{
    Guard([&] {
        if (!Form4)
            return;
        // close() sends the window a close event, which merely hiding it would not.
        if (Form4->isVisible())
            Form4->close();
        else
            Form4->show();
    });
}

void TForm1::SG1Click()
{
    Guard([&] { ShowSelectedImage(); });
}

void TForm1::SG1KeyPress(char key)
{
    Guard([&] {
        // darkSideOn() is true only when Form4 exists, so this test also guards the dereference of
        // Form4 below.
        if (!m_hooks.darkSideOn() || !shell::IsDarkSideKey(key))
            return;
        // A move across devices copies the file and can take a while.
        const app::BusyCursor busy;
        const ProgressScope progress(m_hooks.progressRunner(), "移動中", ProgressRunner::Unit::Bytes);
        core::MoveByKey(list(), *Form4, key);
    });
}

// Both numbers are table rows, counted from 1 for data. Moving row 5 to 2 reorders the table
// through the model, makes 2 the table's current row and then puts the grid's cursor there, which
// is model row 1.
void TForm1::SG1RowMoved(int from, int to)
{
    Guard([&] {
        m_model->moveDataRow(from, to);
        m_table.setCurrentRow(to);
        SG1->selectTableRow(to);
    });
}
