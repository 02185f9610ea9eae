/*
 * Creates the main window's controls and lays them out: menus from a table, the grouped command
 * buttons on the left, the picture and thumbnail tabs in the centre, the command bar on the right,
 * and five status panels. Each created widget or action is stored in its ViewerControls field, so
 * the window can wire it up after build. Focus handling for command buttons is set in one helper
 * so that keys keep paging the pictures.
 */
#include "viewer/ViewerControls.h"

#include "viewer/PagingButton.h"
#include "widgets/CommandBar.h"
#include "widgets/ImageView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A click on a command button leaves the keyboard focus where it was, so
// that the keys which follow page the pictures instead of pressing the
// button again; Tab still reaches it, and Space or Return then presses it.
void keepFocusOnClick(QWidget* control)
{
    // With tab focus only, a mouse click never takes the focus, but Tab still reaches the control.
    control->setFocusPolicy(Qt::TabFocus);
    // Only push buttons get auto-default; for a check box the cast yields null and only the focus
    // policy changes.
    if (auto* push = qobject_cast<QPushButton*>(control))
        push->setAutoDefault(true);   // Return presses it: it has no dialog to pass Return to
}

QPushButton* button(const QString& text, QWidget* parent, const QString& toolTip = {})
{
    auto* b = new QPushButton(text, parent);
    b->setToolTip(toolTip);
    keepFocusOnClick(b);
    return b;
}

QGroupBox* group(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    // The box owns this vertical layout; addRow relies on it being a QVBoxLayout.
    new QVBoxLayout(box);
    return box;
}

void addRow(QGroupBox* box, std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w);
    // The static_cast holds only for boxes made by group(), whose layout is a QVBoxLayout.
    static_cast<QVBoxLayout*>(box->layout())->addLayout(row);
}

} // namespace

namespace {

// One menu item: its object name, caption and shortcut.
struct MenuItem {
    // A pointer to a ViewerControls field, so one loop can store each new action in its own
    // member.
    QAction* ViewerControls::*action;
    const char* name;
    const char* caption;
    QKeySequence shortcut;
};

struct Menu {
    const char* name;
    const char* title;
    std::initializer_list<MenuItem> items;
};

} // namespace

void ViewerControls::buildMenus(QMainWindow* window)
{
    // Menus and items appear in the order of this table.
    const Menu menus[] = {
        {"Files", "File",
         {{&ViewerControls::mnuEmail, "mnuEmail", "Send Email", QKeySequence(Qt::CTRL | Qt::Key_E)},
          {&ViewerControls::mnuClearEm, "mnuClearEm", "Clear Email List", QKeySequence(Qt::Key_F2)},
          {&ViewerControls::mnuClearPrint, "mnuClearPrint", "Clear Print List", {}},
          {&ViewerControls::mnuSave, "mnuSave", "Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
          {&ViewerControls::mnuSaveCropped, "mnuSaveCropped", "Save Cropped", QKeySequence(Qt::CTRL | Qt::Key_T)},
          {&ViewerControls::mnuSelectPictures, "mnuSelectPictures", "Select Pictures", QKeySequence(Qt::Key_F12)},
          {&ViewerControls::mnuSavePlayList, "mnuSavePlayList", "Save Playlist", {}},
          {&ViewerControls::mnuPrint, "mnuPrint", "Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
          {&ViewerControls::mnuTwain, "mnuTwain", "Twian - Import", {}},
          {&ViewerControls::nmuQuit, "nmuQuit", "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)}}},
        {"Setup", "Setup",
         {{&ViewerControls::mnuBottonBar, "mnuBottonBar", "Button Bar Setup", {}},
          {&ViewerControls::mnuThumb, "mnuThumb", "Thumbnail Setup", {}},
          {&ViewerControls::mnuSelDirectories, "mnuSelDirectories", "Configuration", QKeySequence(Qt::Key_F11)}}},
        {"mnutools", "Tools",
         {{&ViewerControls::mnuRenamePics, "mnuRenamePics", "Rename Pictures", QKeySequence(Qt::CTRL | Qt::Key_R)},
          {&ViewerControls::MnuWebPage, "MnuWebPage", "Create Web Page", QKeySequence(Qt::CTRL | Qt::Key_W)},
          {&ViewerControls::mnuTransfer, "mnuTransfer", "Tranfer Pictures", QKeySequence(Qt::CTRL | Qt::Key_F)}}},
        {"hlp", "Help",
         {{&ViewerControls::mnuHelp, "mnuHelp", "Help", {}},
          {&ViewerControls::mnuAbout, "mnuAbout", "About", {}}}},
    };
    for (const Menu& menu : menus) {
        QMenu* m = window->menuBar()->addMenu(QString::fromLatin1(menu.title));
        m->setObjectName(QString::fromLatin1(menu.name));
        for (const MenuItem& item : menu.items) {
            QAction* action = m->addAction(QString::fromLatin1(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            // An empty key sequence leaves the action with no shortcut.
            action->setShortcut(item.shortcut);
            // Writes the action into the field the table names, e.g. mnuEmail for "Send Email".
            this->*item.action = action;
        }
    }
}

void ViewerControls::build(QMainWindow* window)
{
    buildMenus(window);
    auto* central = new QWidget(window);
    window->setCentralWidget(central);
    auto* columns = new QHBoxLayout(central);

    // Left: the command buttons, grouped by what they work on.
    auto* side = new QWidget(central);
    // The width limit keeps the side column narrow and gives the rest of the window to the
    // picture.
    side->setMaximumWidth(210);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);

    QGroupBox* navigate = group(QObject::tr("Navigate"), side);
    PrevPicture = button(QStringLiteral("Prev. Picture"), navigate);
    // NextPicture is a PagingButton and is not made by button(), so its focus handling is set on
    // the next line.
    NextPicture = new PagingButton(QStringLiteral("Next Picture"), navigate);
    keepFocusOnClick(NextPicture);
    addRow(navigate, {PrevPicture, NextPicture});
    Label1 = new QLabel(QStringLiteral("Jump to picture #"), navigate);
    JumpTo = new QLineEdit(navigate);
    JumpTo->setMaximumWidth(60);
    JumpTo->setToolTip(QStringLiteral(
        "The number of the image you wnt to jump to - then click Next Picture"));
    Label1->setBuddy(JumpTo);
    addRow(navigate, {Label1, JumpTo});
    Reload = button(QStringLiteral("Original"), navigate);
    // The caption shows the slide show's state, and the tooltip names the control.
    RunSlideShow = button(QStringLiteral("Stopped"), navigate, QStringLiteral("Slide Show"));
    addRow(navigate, {Reload, RunSlideShow});
    // The timer is parented to the window, not to a group box, as it is not a visible control.
    Timer1 = new QTimer(window);

    QGroupBox* pictures = group(QObject::tr("Pictures"), side);
    Browse = button(QStringLiteral("Browse"), pictures);
    LastPics = button(QStringLiteral("Last Pictures"), pictures);
    addRow(pictures, {Browse, LastPics});
    TransferPictures = button(QStringLiteral("Transfer"), pictures);
    ToPrint = button(QStringLiteral("Print"), pictures);
    addRow(pictures, {TransferPictures, ToPrint});

    QGroupBox* edit = group(QObject::tr("Edit"), side);
    RotateLeft = button(QStringLiteral("Left"), edit);
    RotateRight = button(QStringLiteral("Right"), edit);
    addRow(edit, {RotateLeft, RotateRight});
    Crop = button(QStringLiteral("Crop"), edit);
    // The doubled ampersand shows a literal "&" rather than marking a mnemonic.
    BW = button(QStringLiteral("B&&W"), edit);
    addRow(edit, {Crop, BW});
    Edit = button(QStringLiteral("Edit"), edit, QStringLiteral("Use an External program to edit"));
    DeletePhoto = button(QStringLiteral("Delete"), edit);
    addRow(edit, {Edit, DeletePhoto});
    // The hidden box holds the turn text. Its start text equals the right-turn text that the edit
    // commands write into it.
    tbRotate = new QLineEdit(QStringLiteral("45,0"), edit);
    tbRotate->setVisible(false);

    QGroupBox* rename = group(QObject::tr("Rename"), side);
    RenamePicture = new QLineEdit(rename);
    addRow(rename, {RenamePicture});
    Rename = button(QStringLiteral("Rename"), rename);
    AutoRename = new QCheckBox(QStringLiteral("Auto Rename"), rename);
    // Applied to the check box too, so a click on it does not take the keyboard focus either.
    keepFocusOnClick(AutoRename);
    addRow(rename, {Rename, AutoRename});

    for (QGroupBox* box : {navigate, pictures, edit, rename})
        sideLayout->addWidget(box);
    // The stretch pushes the four groups to the top of the column.
    sideLayout->addStretch(1);
    columns->addWidget(side);

    // Centre: the picture and thumbnail tabs, with the strip of small views
    // of the thumbnail mode below them.
    auto* centre = new QVBoxLayout;
    Tab1 = new QTabWidget(central);
    THBImage1 = new ImageView(Tab1);
    THBImgThumb1 = new ThumbnailView(Tab1);
    Tab1->addTab(THBImage1, QStringLiteral("&Single Image"));
    Tab1->addTab(THBImgThumb1, QStringLiteral("&Thumbs"));
    // Stretch 1 gives the tabs all spare height above the small-view strip.
    centre->addWidget(Tab1, 1);
    smallViewStrip = new QWidget(central);
    auto* strip = new QHBoxLayout(smallViewStrip);
    strip->setContentsMargins(0, 0, 0, 0);
    // Four views, matching the four small views of the thumbnail mode.
    for (int i = 0; i < 4; ++i) {
        auto* view = new ImageView(smallViewStrip);
        view->setMinimumSize(120, 90);
        strip->addWidget(view);
        smallViews.append(view);
    }
    smallViewStrip->setMaximumHeight(140);
    // The strip is built hidden and takes no room until the thumbnail mode shows it.
    smallViewStrip->setVisible(false);
    centre->addWidget(smallViewStrip);
    // Stretch 1 lets the centre take the width the side column and the command bar leave.
    columns->addLayout(centre, 1);

    // Right: the command bar of user buttons.
    fpOutlookBar1 = new CommandBar(central);
    fpOutlookBar1->setMinimumWidth(110);
    // With 110 to 150 pixels of width, the bar never crowds the picture.
    fpOutlookBar1->setMaximumWidth(150);
    columns->addWidget(fpOutlookBar1);

    // Status bar with its five panels.
    StatusBar1 = window->statusBar();
    // Panels 1 to 5 go to indices 0 to 4; setPanel and panel subtract one from the number.
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        // Position and path on the left, the path taking the spare room;
        // state and queue counts on the right.
        if (i < 2)
            StatusBar1->addWidget(panel, i == 1 ? 1 : 0);
        else
            StatusBar1->addPermanentWidget(panel);
        panels.append(panel);
    }
    // Panel 1's start text, with a minimum width so that later counts do not make the bar jump.
    panels[0]->setText(QStringLiteral("Counts"));
    panels[0]->setMinimumWidth(70);
}
