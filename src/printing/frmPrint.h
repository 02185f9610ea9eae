#pragma once

#include "printing/PageLayouts.h"
#include "printing/PrintSlot.h"

#include <QDialog>

#include <array>
#include <functional>

class AppPaths;
class FileBrowserPanel;
class ImageView;
class Messages;
class PrinterChoice;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPrinter;
class QPushButton;
class QTabWidget;
class SettingsStore;
struct AppState;

// The print window ("Printing"): composes a page of one to four pictures in
// one of five layouts (the tabs) and prints it. A file chosen in the picture
// browser or the print list goes into a slot with "Picture1" to "Picture 4";
// each slot is then zoomed, panned, turned or made black and white in its
// views, and the part of the picture its view shows is what is printed.
//
// A slot's image-edit object and every view of the slot hold the same
// picture: each change sets the object first and then fills the views from
// it. The views show a reduced decode; printing reads the file again at full
// resolution (PrintSlot). Choosing a printer in the printer box makes it the
// user's default printer when the box loses the focus.
class frmPrint : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kPaperMessage = "The papersize you have choosen will not fit the pictures";
    static constexpr const char* kErrorPrefix = "Printing has recieved an Error = ";
    static constexpr const char* kNoPrinterText = "No printer is installed";

    // Shows the print dialog for the printer; false when the user cancelled.
    using PrintDialog = std::function<bool(QPrinter&)>;

    frmPrint(AppState& state, SettingsStore& settings, const AppPaths& paths, Messages& messages,
             PrinterChoice& printers, QWidget* parent = nullptr);
    ~frmPrint() override;

    // The dialog the "Setup" box shows before printing (QPrintDialog unless replaced).
    void setPrintDialog(PrintDialog dialog) { m_printDialog = std::move(dialog); }

    // --- commands, as their buttons run them ---
    // Puts the selected file into slot 1 to 4.
    void PutPicture(int slot);
    // Turns the slot a quarter left (-1) or right (1), from its file's picture.
    void RotateSlot(int slot, int quarterTurns);
    void BlackAndWhite(int slot);
    // Zooms the slot's view on the tab in by one step.
    void ZoomUp(int slot, int tab);
    void ShowPrintList();
    // The print list's entry becomes the selected file and is previewed.
    void SelectListEntry(const QString& path);
    // The printer box lost the focus: its printer becomes the default.
    void PrinterListLeft();
    void PrintNowClicked();

    // --- state ---
    // The file the Picture buttons put into a slot.
    QString selectedFile() const;
    int currentSlot() const { return m_currentSlot; }
    const PrintSlot& slot(int slot) const { return m_slots.at(std::size_t(slot - 1)); }
    // The view of the slot on the tab (slot 4: its single view, whatever the
    // tab); null where the tab has none.
    ImageView* slotView(int slot, int tab) const;
    // The view of the slot that the tab shows, as measured for printing.
    ImageView* activeView(int slot) const;
    FileBrowserPanel* panel() const { return m_panel; }
    // The pattern list the type boxes built.
    QString patternList() const { return m_patternList; }

    // --- controls ---
    QTabWidget* PicTab = nullptr;
    std::array<QPushButton*, PageLayouts::kSlotCount> PicButtons{};  // Pic1 .. Pic4
    QPushButton* PrintListB = nullptr;
    QLabel* Label4 = nullptr;
    QListWidget* PrintPicList = nullptr;
    QComboBox* PrinterList = nullptr;
    QCheckBox* ShowPrinterSetup = nullptr;
    QPushButton* PrintNow = nullptr;
    QPushButton* Done = nullptr;
    QPushButton* Help = nullptr;
    QLineEdit* WalletCols = nullptr;
    QLineEdit* WalletRows = nullptr;
    // Slot buttons by slot (index 0 is slot 1) and tab; null where a tab has none.
    using ButtonGrid = std::array<std::array<QAbstractButton*, PageLayouts::kLayoutCount>, PageLayouts::kSlotCount>;
    ButtonGrid turnLeftButtons{};
    ButtonGrid turnRightButtons{};
    ButtonGrid blackAndWhiteButtons{};
    ButtonGrid zoomUpButtons{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    QWidget* buildTab(int tab);
    QWidget* buildSlotCell(int slot, int tab, QWidget* parent);
    void startUp();
    void fillPrinterList();
    void prepareViews();
    void onTypeBoxClicked();
    void onTabActivated(int tab);
    void showFolderView();
    // Fills every view of the slot from its image-edit object.
    void showSlot(int slot, bool fit);
    void printFailed(const QString& error);

    AppState& m_state;
    SettingsStore& m_settings;
    const AppPaths& m_paths;
    Messages& m_messages;
    PrinterChoice& m_printers;
    PrintDialog m_printDialog;

    FileBrowserPanel* m_panel = nullptr;
    std::array<std::array<ImageView*, PageLayouts::kLayoutCount>, PageLayouts::kSlotCount> m_views{};
    std::array<PrintSlot, PageLayouts::kSlotCount> m_slots;
    std::array<bool, PageLayouts::kSlotCount> m_filled{};
    int m_currentSlot = 0;
    QString m_patternList;
};
