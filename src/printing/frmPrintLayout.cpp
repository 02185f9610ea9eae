/*
 * Builds the print window's controls and lays them out: the print list, folder panel, preview and
 * Picture buttons on the left, and on the right one tab page per layout with the printer row
 * below. buildWindow creates one page per tab through buildTab, and buildTab calls buildSlotCell
 * for each slot that PageLayouts::slotsOf gives for that layout. Each cell records its view in
 * m_views and its buttons in the button grids under [slot - 1][tab], so those entries stay null
 * where a layout lacks the slot. m_panel must already exist when buildWindow runs, since it is
 * dereferenced there.
 */
#include "printing/frmPrint.h"

#include "widgets/FileBrowserPanel.h"
#include "widgets/ImageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The print window's controls and their places.

namespace {

// Where each slot stands on a tab's page: row, column, row span, column span.
struct CellSpec {
    // Arguments for QGridLayout::addWidget; for example, slot 3 on the "4 X 6" tab sits at row 1,
    // column 0 and spans two columns, so it lies under slots 1 and 2. The empty {} entries are all
    // zeros, and buildTab reads an entry only for the slots the layout has.
    int row, column, rowSpan, columnSpan;
};

// Indexed by tab, then by slot - 1; the tabs show their slots roughly as
// the printed page places them.
constexpr CellSpec kCells[PageLayouts::kLayoutCount][PageLayouts::kSlotCount] = {
    {{0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}},  // "3 X 5": 2 x 2
    {{0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 2}, {}},            // "4 X 6": two above one
    {{0, 0, 1, 1}, {1, 0, 1, 1}, {}, {}},                      // "5 X 7": two stacked
    {{0, 0, 1, 1}, {}, {}, {}},                                // "8 X 10"
    {{0, 0, 1, 1}, {}, {}, {}},                                // "Wallet"
};

// Texts of the Picture buttons, indexed by slot - 1.
const char* const kPictureCaptions[PageLayouts::kSlotCount] = {"Picture1", "Picture 2", "Picture3", "Picture 4"};
// Object-name stems indexed by slot - 1; buildSlotCell adds "_" and the tab to each, or 0 for slot
// 4, through indexed().
const char* const kTurnLeftNames[PageLayouts::kSlotCount] = {"TLRL", "TRRL", "BLRL", "BRRL"};
const char* const kTurnRightNames[PageLayouts::kSlotCount] = {"TLRR", "TRRR", "BLRR", "BRRR"};
const char* const kZoomUpNames[PageLayouts::kSlotCount] = {"Pic1ZoomUp", "Pic2ZoomUp", "Pic3Zoomup", "Pic4Zoomup"};
// Slot 4's view takes its stem as it stands, since that slot has one view; the other slots' views
// get a tab suffix.
const char* const kViewNames[PageLayouts::kSlotCount] = {"Picture1", "Picture2", "Picture3", "Picture4"};

// Joins a stem and an index with an underscore: indexed("TLRL", 2) gives "TLRL_2".
QString indexed(const char* name, int index)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

} // namespace

// m_panel is used unchecked below, so it must be created before this runs.
void frmPrint::buildWindow()
{
    setWindowTitle(QStringLiteral("Printing"));
    setModal(true);

    for (int n = 0; n < PageLayouts::kSlotCount; ++n) {
        PicButtons[n] = new QPushButton(QString::fromLatin1(kPictureCaptions[n]), this);
        PicButtons[n]->setObjectName(QStringLiteral("Pic%1").arg(n + 1));
        // Without auto-default, a focused Picture button does not become the default button, so
        // Enter does not press it.
        PicButtons[n]->setAutoDefault(false);
    }
    PrintListB = new QPushButton(QStringLiteral("Print List"), this);
    PrintListB->setObjectName(QStringLiteral("PrintListB"));
    PrintListB->setAutoDefault(false);
    Label4 = new QLabel(QStringLiteral("Select Pictures from this list"), this);
    PrintPicList = new QListWidget(this);
    PrintPicList->setObjectName(QStringLiteral("PrintPicList"));

    PicTab = new QTabWidget(this);
    PicTab->setObjectName(QStringLiteral("PicTab"));
    // The tab index doubles as the PageLayouts::Layout value and as the first index into kCells,
    // so the tabs must stay in the enum's order.
    for (int tab = 0; tab < PageLayouts::kLayoutCount; ++tab)
        PicTab->addTab(buildTab(tab), QString::fromLatin1(PageLayouts::caption(PageLayouts::Layout(tab))));

    PrinterList = new QComboBox(this);
    PrinterList->setObjectName(QStringLiteral("PrinterList"));
    PrinterList->setMinimumContentsLength(20);
    // Lets frmPrint::eventFilter see this box's events, including its loss of focus, which makes
    // the chosen printer the default.
    PrinterList->installEventFilter(this);
    ShowPrinterSetup = new QCheckBox(QStringLiteral("Setup"), this);
    ShowPrinterSetup->setObjectName(QStringLiteral("ShowPrinterSetup"));
    PrintNow = new QPushButton(QStringLiteral("Print"), this);
    PrintNow->setObjectName(QStringLiteral("PrintNow"));
    PrintNow->setAutoDefault(false);
    Help = new QPushButton(QStringLiteral("Help"), this);
    Help->setAutoDefault(false);
    Done = new QPushButton(QStringLiteral("Done"), this);
    Done->setAutoDefault(false);

    // Left: the print list button, the folder view or the print list in one
    // place, the preview, the Picture buttons.
    auto* left = new QVBoxLayout;
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(PrintListB);
    listRow->addWidget(Label4, 1);
    left->addLayout(listRow);
    // The panel is given the print list so that it can place it where its folder view goes; the
    // list therefore has no spot of its own in this column.
    m_panel->setViewStandIn(PrintPicList);
    left->addWidget(m_panel, 3);
    // The panel may have no preview, in which case the column holds only the panel and the two
    // button rows.
    if (ImageView* preview = m_panel->preview())
        left->addWidget(preview, 2);
    auto* pictureRow = new QHBoxLayout;
    for (QPushButton* button : PicButtons)
        pictureRow->addWidget(button);
    left->addLayout(pictureRow);

    // Right: the tabs, then the printer row.
    auto* right = new QVBoxLayout;
    right->addWidget(PicTab, 1);
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QStringLiteral("Printer"), this));
    printerRow->addWidget(PrinterList, 1);
    printerRow->addWidget(ShowPrinterSetup);
    printerRow->addWidget(PrintNow);
    printerRow->addWidget(Help);
    printerRow->addWidget(Done);
    right->addLayout(printerRow);

    auto* outer = new QHBoxLayout(this);
    // Stretch factors 2 and 3 split the spare width two fifths to the left column and three fifths
    // to the right.
    outer->addLayout(left, 2);
    outer->addLayout(right, 3);
    resize(1180, 780);
}

QWidget* frmPrint::buildTab(int tab)
{
    // The page is created with the dialog as its parent; addTab then moves it into the tab widget.
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout;
    // Only the slots this layout uses get a cell, so "8 X 10" and "Wallet" build a single cell
    // while "3 X 5" builds four.
    for (const int slot : PageLayouts::slotsOf(PageLayouts::Layout(tab))) {
        const CellSpec& cell = kCells[tab][slot - 1];
        grid->addWidget(buildSlotCell(slot, tab, page), cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    }
    auto* column = new QVBoxLayout(page);
    column->addLayout(grid, 1);
    // Only the Wallet tab has the column and row fields; their starting texts are 4 columns and 7
    // rows.
    if (tab == PageLayouts::Wallet) {
        WalletCols = new QLineEdit(QStringLiteral("4"), page);
        WalletCols->setObjectName(QStringLiteral("WalletCols"));
        WalletRows = new QLineEdit(QStringLiteral("7"), page);
        WalletRows->setObjectName(QStringLiteral("WalletRows"));
        for (QLineEdit* field : {WalletCols, WalletRows})
            field->setMaximumWidth(60);
        auto* fields = new QHBoxLayout;
        auto* label1 = new QLabel(QStringLiteral("Columns"), page);
        label1->setObjectName(QStringLiteral("Label1"));
        auto* label2 = new QLabel(QStringLiteral("Rows"), page);
        label2->setObjectName(QStringLiteral("Label2"));
        fields->addWidget(label1);
        fields->addWidget(WalletCols);
        fields->addSpacing(20);
        fields->addWidget(label2);
        fields->addWidget(WalletRows);
        fields->addStretch(1);
        column->addLayout(fields);
    }
    return page;
}

// Builds one slot's cell for one tab: a view above a row of buttons, stored under [slot - 1][tab]
// in m_views and the button grids.
QWidget* frmPrint::buildSlotCell(int slot, int tab, QWidget* parent)
{
    const int n = slot - 1;
    auto* cell = new QWidget(parent);
    auto* view = new ImageView(cell);
    // For example, slot 2 on tab 1 gives the view "Picture2_1", while slot 4 always gives
    // "Picture4".
    view->setObjectName(slot == 4 ? QString::fromLatin1(kViewNames[n]) : indexed(kViewNames[n], tab));
    view->setMinimumSize(120, 120);
    m_views[n][tab] = view;

    auto turnButton = [cell](const QString& name, const QString& symbol, const QString& tip) {
        auto* button = new QToolButton(cell);
        button->setObjectName(name);
        button->setText(symbol);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        return button;
    };
    // Slot 4's buttons take the suffix 0 whatever the tab, matching its single view.
    const int index = slot == 4 ? 0 : tab;
    turnLeftButtons[n][tab] = turnButton(indexed(kTurnLeftNames[n], index), QStringLiteral("\u21BA"),
                                         QStringLiteral("Turn left"));
    turnRightButtons[n][tab] = turnButton(indexed(kTurnRightNames[n], index), QStringLiteral("\u21BB"),
                                          QStringLiteral("Turn right"));
    auto* row = new QHBoxLayout;
    row->addWidget(turnLeftButtons[n][tab]);
    row->addWidget(turnRightButtons[n][tab]);
    // Wallet cells get no black-and-white button, so blackAndWhiteButtons stays null for that tab.
    if (tab != PageLayouts::Wallet) {
        // The doubled ampersand shows a literal "&" rather than marking a mnemonic letter.
        auto* bw = new QPushButton(QStringLiteral("B&&W"), cell);
        // The stem carries the slot number, so slot 2 on tab 1 is named "BW2_1".
        bw->setObjectName(indexed(QStringLiteral("BW%1").arg(slot).toLatin1().constData(), index));
        bw->setAutoDefault(false);
        blackAndWhiteButtons[n][tab] = bw;
        row->addWidget(bw);
    }
    // The slot number leads the caption, so slot 3's button reads "3- Zoom Up".
    auto* zoom = new QPushButton(QStringLiteral("%1- Zoom Up").arg(slot), cell);
    zoom->setObjectName(indexed(kZoomUpNames[n], index));
    zoom->setAutoDefault(false);
    zoomUpButtons[n][tab] = zoom;
    row->addWidget(zoom);
    row->addStretch(1);

    auto* column = new QVBoxLayout(cell);
    // Zero margins let the view and its buttons fill the whole grid cell.
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view, 1);
    column->addLayout(row);
    return cell;
}
