#pragma once

#include "widgets/ThumbnailView.h"

#include <QList>

class CommandBar;
class ImageView;
class PagingButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QAction;
class QListView;
class QMainWindow;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class QWidget;

// The controls of the main window, created and laid out in one place. The
// window owns them through Qt's parent chain and wires them to its commands.
struct ViewerControls {
    QTabWidget* Tab1 = nullptr;
    ImageView* THBImage1 = nullptr;
    ThumbnailView* THBImgThumb1 = nullptr;
    // The four small views of the thumbnail mode, newest first.
    QList<ImageView*> smallViews;
    QWidget* smallViewStrip = nullptr;

    PagingButton* NextPicture = nullptr;
    QPushButton* PrevPicture = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* JumpTo = nullptr;
    QPushButton* Reload = nullptr;
    QPushButton* RunSlideShow = nullptr;
    QTimer* Timer1 = nullptr;
    QPushButton* Browse = nullptr;
    QPushButton* LastPics = nullptr;
    QPushButton* TransferPictures = nullptr;
    QPushButton* ToPrint = nullptr;
    QPushButton* Edit = nullptr;
    QPushButton* RotateLeft = nullptr;
    QPushButton* RotateRight = nullptr;
    QLineEdit* tbRotate = nullptr;
    QPushButton* Crop = nullptr;
    QPushButton* BW = nullptr;
    QPushButton* DeletePhoto = nullptr;
    QLineEdit* RenamePicture = nullptr;
    QPushButton* Rename = nullptr;
    QCheckBox* AutoRename = nullptr;
    CommandBar* fpOutlookBar1 = nullptr;

    // Menu bar: File.
    QAction* mnuEmail = nullptr;
    QAction* mnuClearEm = nullptr;
    QAction* mnuClearPrint = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuSaveCropped = nullptr;
    QAction* mnuSelectPictures = nullptr;
    QAction* mnuSavePlayList = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuTwain = nullptr;
    QAction* nmuQuit = nullptr;
    // Setup.
    QAction* mnuBottonBar = nullptr;
    QAction* mnuThumb = nullptr;
    QAction* mnuSelDirectories = nullptr;
    // Tools.
    QAction* mnuRenamePics = nullptr;
    QAction* MnuWebPage = nullptr;
    QAction* mnuTransfer = nullptr;
    // Help.
    QAction* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;

    QStatusBar* StatusBar1 = nullptr;
    QList<QLabel*> panels;   // status panels 1 to 5 at indices 0 to 4

    // Creates every control inside the window and lays them out.
    void build(QMainWindow* window);

private:
    void buildMenus(QMainWindow* window);
};
