#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class HelpWindow;
class QWidget;
class ViewerContext;
class ViewerPaging;

// The main window's menu commands that open other windows: the mail, print,
// scanner, batch rename, web album and camera-card transfer windows, the
// Transfer button, the help and the about box. Each window is shown by a
// runner that its own code registers; a command whose window has no runner
// yet does nothing. Once the window has closed, the command runs what the
// main window does after it (show the current picture again, show the
// first transferred picture, save the last pictures, refill thumbnails).
//
// On construction the system-information program of the about box is
// recorded when none is recorded yet.
class ViewerMenus : public QObject {
    Q_OBJECT
public:
    enum class Window { Email, Print, Twain, RenamePictures, WebPage, Transfer, Count };
    // Shows the window over the main window and returns when it has closed
    // (the scanner window: at once, it stays open beside the main window).
    using WindowRunner = std::function<void(QWidget* mainWindow)>;

    ViewerMenus(ViewerContext& context, ViewerPaging& paging, QObject* parent = nullptr);

    void setWindowRunner(Window window, WindowRunner runner);
    bool hasWindowRunner(Window window) const { return bool(m_runners.at(std::size_t(window))); }
    // Fills the thumbnail view from the picture list; without one, the view
    // is filled the next time its tab is chosen.

    // File "Send Email".
    void SendEmail();
    // File "Print".
    void Print();
    // File "Twian - Import".
    void TwainImport();
    // Tools "Rename Pictures".
    void RenamePictures();
    // Tools "Create Web Page".
    void CreateWebPage();
    // Tools "Tranfer Pictures": the transfer window, then the first picture.
    void TransferPictures();
    // The Transfer button: as the menu item, then the last pictures are
    // saved and the thumbnails refilled when the list is not empty.
    void TransferButton();
    // Help "Help": the help at its table of contents.
    HelpWindow* OpenHelpFile();
    // Help "About": the about box, modal.
    void About();

    // What follows the closing of a window.
    // After the mail window: the current picture is loaded and shown again.
    void afterEmailWindow();
    // After the transfer window: the first picture of the list, if any.
    void afterTransfer();
    // After the transfer window opened by the button: afterTransfer, then
    // with pictures the last pictures are saved and the thumbnails refilled.
    void afterTransferButton();

    // Files of the picture list got new names (old path to new, all at
    // once, as a batch rename gives them): the list, the shown picture and
    // its working copy follow them.
    void followRenames(const QHash<QString, QString>& newPaths);

private:
    // Runs the window's runner; false when the window has none yet.
    bool runWindow(Window window);
    QWidget* mainWindow() const;

    ViewerContext& m_context;
    ViewerPaging& m_paging;
    std::array<WindowRunner, std::size_t(Window::Count)> m_runners;
};
