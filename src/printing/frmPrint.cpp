/*
 * Runs the print window: loading pictures into up to four slots, editing them, choosing a printer
 * and printing the current tab's layout. A file picked in the file browser panel or the print list
 * becomes the panel's preview. A slot button loads that preview path into the slot's PrintSlot,
 * and showSlot copies the result into the slot's views on every tab. Printing collects, for each
 * slot of the active layout, its recipe and the part its active view shows, and hands them with
 * the printer named in the list to LayoutPrinter.
 */
#include "printing/frmPrint.h"

#include "core/AppState.h"
#include "core/Messages.h"
#include "core/settings/SettingsStore.h"
#include "printing/DefaultPrinter.h"
#include "printing/LayoutPrinter.h"
#include "widgets/FileBrowserPanel.h"
#include "widgets/HelpWindow.h"
#include "widgets/ImageView.h"
#include "widgets/ViewReset.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>

namespace {

// One Zoom Up step doubles the zoom, as the program's other views do.
constexpr double kZoomStep = 1.0;

// The panel gets two file type boxes, the DriveC, MyComputer and Up buttons, and a start in the
// home folder.
FileBrowserSettings hostSettings(std::function<void(const QString&)> preview)
{
    FileBrowserSettings host;
    // A double click on a file previews it, as a selection does.
    host.onFileDoubleClick = std::move(preview);
    host.fileTypes = FileBrowserSettings::FileTypes::Two;
    host.buttons = FileBrowserPanel::DriveC | FileBrowserPanel::MyComputer | FileBrowserPanel::Up;
    host.startFolder = FileBrowserSettings::StartFolder::Home;
    host.expandPlayLists = false;
    return host;
}

// The folder above the one saved in RecentCWP; empty when there is none.
QString startFolder(const QString& recentFolder)
{
    // Examples: "/home/a/pics" gives "/home/a", "/pics" gives "/", and a text with no slash gives
    // nothing.
    const qsizetype slash = recentFolder.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : recentFolder.left(slash);
}

} // namespace

frmPrint::frmPrint(AppState& state, SettingsStore& settings, const AppPaths& paths, Messages& messages,
                   PrinterChoice& printers, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_settings(settings)
    , m_paths(paths)
    , m_messages(messages)
    , m_printers(printers)
{
    // Held as a function member so that PrintNowClicked goes through it; it returns false when the
    // user cancels the dialog.
    m_printDialog = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    m_panel = new FileBrowserPanel(settings, paths,
                                   hostSettings([this](const QString& path) { SelectListEntry(path); }), this);
    buildWindow();

    // A null button entry means that tab has no such button for the slot. Each lambda captures the
    // slot number, 1 to 4, by value.
    for (int n = 0; n < PageLayouts::kSlotCount; ++n) {
        const int slot = n + 1;
        connect(PicButtons[n], &QPushButton::clicked, this, [this, slot] { PutPicture(slot); });
        for (int tab = 0; tab < PageLayouts::kLayoutCount; ++tab) {
            if (QAbstractButton* b = turnLeftButtons[n][tab])
                connect(b, &QAbstractButton::clicked, this, [this, slot] { RotateSlot(slot, -1); });
            if (QAbstractButton* b = turnRightButtons[n][tab])
                connect(b, &QAbstractButton::clicked, this, [this, slot] { RotateSlot(slot, 1); });
            if (QAbstractButton* b = blackAndWhiteButtons[n][tab])
                connect(b, &QAbstractButton::clicked, this, [this, slot] { BlackAndWhite(slot); });
            if (QAbstractButton* b = zoomUpButtons[n][tab])
                connect(b, &QAbstractButton::clicked, this, [this, slot, tab] { ZoomUp(slot, tab); });
        }
    }
    connect(PicTab, &QTabWidget::currentChanged, this, &frmPrint::onTabActivated);
    connect(PrintListB, &QPushButton::clicked, this, &frmPrint::ShowPrintList);
    connect(PrintPicList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { SelectListEntry(item->text()); });
    // These two panel buttons also put the folder view back in the print list's place.
    for (const auto place : {FileBrowserPanel::DriveC, FileBrowserPanel::MyComputer}) {
        if (QAbstractButton* b = m_panel->button(place))
            connect(b, &QAbstractButton::clicked, this, &frmPrint::showFolderView);
    }
    connect(PrintNow, &QPushButton::clicked, this, &frmPrint::PrintNowClicked);
    connect(Help, &QPushButton::clicked, this, [this] { OpenHelpFile(m_state, m_paths, this); });
    connect(Done, &QPushButton::clicked, this, &QDialog::accept);

    startUp();
}

frmPrint::~frmPrint() = default;

void frmPrint::startUp()
{
    // The folder view or the print list, whichever has something to show.
    if (!m_state.PrintList.isEmpty()) {
        ShowPrintList();
    } else {
        showFolderView();
    }
    // The checkbox is stored back to the settings on every print.
    ShowPrinterSetup->setChecked(m_settings.flag(QStringLiteral("ShowPrinterSetup")));
    fillPrinterList();
    prepareViews();
    m_state.ListReady = false;

    // The panel: the two type boxes from their settings, then the opening
    // pattern, then the folder above the last one printed from.
    if (QAbstractButton* b = m_panel->button(FileBrowserPanel::DriveC))
        b->setText(QStringLiteral("DriveC"));
    if (QAbstractButton* b = m_panel->button(FileBrowserPanel::MyComputer))
        b->setText(QStringLiteral("MyComputer"));
    if (QAbstractButton* b = m_panel->button(FileBrowserPanel::Up))
        b->setText(QStringLiteral("Up"));
    using FilePatterns::Type;
    m_panel->setTypeBoxValue(Type::Jpg, m_settings.number(QStringLiteral("JPG")));
    m_panel->setTypeBoxValue(Type::Gif, m_settings.number(QStringLiteral("GIF")));
    // Traced: with both type boxes at 1 the pattern is "*.Jpg *.GIF ", with only GIF it is "*.lnk
    // *.GIF ", and with neither it is "*.lnk".
    QString opening = QStringLiteral("*.lnk");
    if (m_panel->typeBoxValue(Type::Jpg) == 1)
        opening = QStringLiteral("*.Jpg ");
    if (m_panel->typeBoxValue(Type::Gif) == 1)
        opening += opening == QLatin1String("*.lnk") ? QStringLiteral(" *.GIF ") : QStringLiteral("*.GIF ");
    m_patternList = opening;
    m_panel->setFileExts(opening.trimmed());
    // From here on, a click on a type box rebuilds the pattern through onTypeBoxClicked.
    connect(m_panel, &FileBrowserPanel::typeBoxClicked, this, &frmPrint::onTypeBoxClicked);
    const QString start = startFolder(m_settings.text(QStringLiteral("RecentCWP")));
    if (!start.isEmpty())
        m_panel->showFolder(start);
}

void frmPrint::fillPrinterList()
{
    const QStringList printers = PrinterChoice::installedPrinters();
    PrinterList->addItems(printers);
    // With no printer, index -1 leaves currentText empty, which PrintNowClicked reports with
    // kNoPrinterText.
    if (printers.isEmpty()) {
        PrinterList->setPlaceholderText(QString::fromLatin1(kNoPrinterText));
        PrinterList->setCurrentIndex(-1);
        return;
    }
    // The saved RecentPrinter is selected while it is still installed; otherwise the first printer
    // is selected.
    const qsizetype recent = printers.indexOf(m_settings.text(QStringLiteral("RecentPrinter")));
    PrinterList->setCurrentIndex(recent >= 0 ? int(recent) : 0);
}

void frmPrint::prepareViews()
{
    if (ImageView* preview = m_panel->preview()) {
        ResetImageView(*preview, true);
        preview->ZoomFit();
    }
    // Tabs that do not show a slot hold null in that slot's row.
    for (const auto& slotViews : m_views) {
        for (ImageView* view : slotViews) {
            if (!view)
                continue;
            ResetImageView(*view, true);
            view->StartMove();
            view->ZoomFit();
        }
    }
}

void frmPrint::onTypeBoxClicked()
{
    using FilePatterns::Type;
    // Example: both boxes at 1 give "*.Jpg  *.GIF ", which simplified() turns into "*.Jpg *.GIF".
    QString patterns = m_panel->typeBoxValue(Type::Jpg) == 1 ? QStringLiteral("*.Jpg ") : QStringLiteral("*.lnk ");
    if (m_panel->typeBoxValue(Type::Gif) == 1)
        patterns += QStringLiteral(" *.GIF ");
    m_patternList = patterns;
    m_panel->setFileExts(patterns.simplified());
}

// --- slots ---

QString frmPrint::selectedFile() const
{
    // A slot takes whatever file the panel is previewing, whether it came from the folder view or
    // the print list.
    return m_panel->previewPath();
}

ImageView* frmPrint::slotView(int slot, int tab) const
{
    if (slot < 1 || slot > PageLayouts::kSlotCount || tab < 0 || tab >= PageLayouts::kLayoutCount)
        return nullptr;
    // Slot 4 has a single view, stored at index 0, which is returned for any tab; the other slots
    // have one view per tab.
    return m_views[std::size_t(slot - 1)][std::size_t(slot == 4 ? 0 : tab)];
}

ImageView* frmPrint::activeView(int slot) const
{
    return slotView(slot, PicTab->currentIndex());
}

void frmPrint::showSlot(int slot, bool fit)
{
    // Every view of the slot on every tab gets the picture, so switching tabs shows it without
    // loading it again.
    const QImage& picture = m_slots[std::size_t(slot - 1)].picture();
    for (ImageView* view : m_views[std::size_t(slot - 1)]) {
        if (!view)
            continue;
        view->setKeepAspect(true);
        view->setPicture(picture);
        // A new picture or a turn can change the size, so the view fits it. Black and white keeps
        // the size, so the view only redraws and keeps its zoom and position.
        if (fit)
            view->ZoomFit();
        else
            view->Redraw();
    }
}

void frmPrint::PutPicture(int slot)
{
    if (slot < 1 || slot > PageLayouts::kSlotCount)
        return;
    m_currentSlot = slot;
    const QString file = selectedFile();
    if (file.isEmpty()) {
        m_messages.show(QStringLiteral("Select a picture in the folder view or the print list first."));
        return;
    }
    QString error;
    // On failure, put leaves the slot's earlier picture and m_filled as they were.
    if (!m_slots[std::size_t(slot - 1)].put(file, &error)) {
        m_messages.show(QStringLiteral("The picture cannot be read:\n%1\n%2").arg(file, error));
        return;
    }
    // m_filled lets onTabActivated give the picture to views that have none yet.
    m_filled[std::size_t(slot - 1)] = true;
    showSlot(slot, true);
}

void frmPrint::RotateSlot(int slot, int quarterTurns)
{
    if (slot < 1 || slot > PageLayouts::kSlotCount)
        return;
    m_currentSlot = slot;
    // quarterTurns is -1 or 1, and it replaces any earlier turn because PrintSlot::turn starts
    // from the file's picture. An empty slot returns false, and nothing is redrawn.
    if (m_slots[std::size_t(slot - 1)].turn(quarterTurns))
        showSlot(slot, true);
}

void frmPrint::BlackAndWhite(int slot)
{
    if (slot < 1 || slot > PageLayouts::kSlotCount)
        return;
    if (m_slots[std::size_t(slot - 1)].blackAndWhite())
        showSlot(slot, false);
}

void frmPrint::ZoomUp(int slot, int tab)
{
    ImageView* view = slotView(slot, tab);
    // A view without a picture has no zoom to raise.
    if (!view || view->SizePic().isEmpty())
        return;
    view->ZoomPlus(kZoomStep);
    view->Redraw();
}

void frmPrint::onTabActivated(int tab)
{
    // Views are filled whenever their slot changes; a view that is still
    // empty gets its slot's picture here.
    for (const int slot : PageLayouts::slotsOf(PageLayouts::Layout(tab))) {
        ImageView* view = slotView(slot, tab);
        // A zero width marks a view that has never been given a picture.
        if (view && m_filled[std::size_t(slot - 1)] && view->SizePic().width() == 0) {
            view->setPicture(m_slots[std::size_t(slot - 1)].picture());
            view->ZoomFit();
        }
    }
}

// --- the two lists ---

void frmPrint::ShowPrintList()
{
    if (m_state.PrintList.isEmpty())
        return;
    // The list takes the folder view's place.
    m_panel->showViewStandIn(true);
    // Every click lists the print list once more.
    PrintPicList->addItems(m_state.PrintList.items());
}

void frmPrint::showFolderView()
{
    m_panel->showViewStandIn(false);
}

void frmPrint::SelectListEntry(const QString& path)
{
    m_panel->previewFile(path);
}

// --- printer ---

bool frmPrint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PrinterList && event->type() == QEvent::FocusOut)
        PrinterListLeft();
    return QDialog::eventFilter(watched, event);
}

void frmPrint::PrinterListLeft()
{
    // An empty name, or one no longer installed, leaves the default unchanged; PrintNowClicked
    // checks the name again before printing.
    m_printers.MakeDefaultPrinter(PrinterList->currentText());
}

void frmPrint::printFailed(const QString& error)
{
    m_messages.show(QString::fromLatin1(kErrorPrefix) + error);
}

void frmPrint::PrintNowClicked()
{
    const int tab = PicTab->currentIndex();
    if (tab < 0 || tab >= PageLayouts::kLayoutCount)
        return;
    const auto layout = PageLayouts::Layout(tab);
    if (layout == PageLayouts::Wallet) {
        // The wallet fields are stored as typed, before they are checked below.
        m_settings.setText(QStringLiteral("WalletCols"), WalletCols->text());
        m_settings.setText(QStringLiteral("WalletRows"), WalletRows->text());
    }
    m_settings.setFlag(QStringLiteral("ShowPrinterSetup"), ShowPrinterSetup->isChecked());

    PageRequest page;
    page.layout = layout;
    if (layout == PageLayouts::Wallet) {
        const auto columns = PageLayouts::walletCount(WalletCols->text(), PageLayouts::kWalletColumnsMin,
                                                      PageLayouts::kWalletColumnsMax);
        const auto rows = PageLayouts::walletCount(WalletRows->text(), PageLayouts::kWalletRowsMin,
                                                   PageLayouts::kWalletRowsMax);
        if (!columns)
            return printFailed(QStringLiteral("Columns must be a whole number from %1 to %2")
                                   .arg(PageLayouts::kWalletColumnsMin).arg(PageLayouts::kWalletColumnsMax));
        if (!rows)
            return printFailed(QStringLiteral("Rows must be a whole number from %1 to %2")
                                   .arg(PageLayouts::kWalletRowsMin).arg(PageLayouts::kWalletRowsMax));
        page.walletColumns = *columns;
        page.walletRows = *rows;
    }
    for (const int slot : PageLayouts::slotsOf(layout)) {
        const PrintSlot& slotState = m_slots[std::size_t(slot - 1)];
        ImageView* view = activeView(slot);
        // A view whose picture size differs from the slot's picture is not showing that picture,
        // so the slot is left out. Its recipe and displayed part stay empty, which place skips. If
        // every slot is skipped, LayoutPrinter fails with its "no picture on this page" error.
        if (slotState.isEmpty() || !view || view->SizePic() != slotState.picture().size())
            continue;
        page.recipes[std::size_t(slot - 1)] = slotState.recipe();
        page.displayed[std::size_t(slot - 1)] = view->SizePicDisplayedPart();
    }

    // The printer the box shows, which must still be installed.
    const QString printerName = PrinterList->currentText();
    if (printerName.isEmpty())
        return printFailed(QString::fromLatin1(kNoPrinterText));
    // A printer removed since the list was filled is caught here.
    if (!PrinterChoice::isInstalled(printerName))
        return printFailed(QStringLiteral("The printer \"%1\" is no longer installed").arg(printerName));

    // The printer's logical resolution is what LayoutPrinter uses to turn twips into device
    // pixels.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("Lumivo %1").arg(QString::fromLatin1(PageLayouts::caption(layout))));
    // Without the setup dialog one copy is printed. With it, the count the user set becomes
    // separate documents, because LayoutPrinter resets the printer's own count to 1.
    int copies = 1;
    if (ShowPrinterSetup->isChecked()) {
        // Cancelling the dialog prints nothing and shows no message.
        if (!m_printDialog(printer))
            return;
        copies = printer.copyCount();
    }
    const LayoutPrinter::Result result = LayoutPrinter::print(printer, page, copies);
    switch (result.outcome) {
    // A successful print shows no message; the document count is not used here.
    case LayoutPrinter::Outcome::Printed:
        break;
    case LayoutPrinter::Outcome::PaperTooSmall:
        m_messages.show(QString::fromLatin1(kPaperMessage));
        break;
    case LayoutPrinter::Outcome::Failed:
        printFailed(result.error);
        break;
    }
}
