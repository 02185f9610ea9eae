#pragma once

#include <QList>

class CommandBar;
class ImageView;
class PagingButton;
class QCheckBox;
class QLabel;
class QLineEdit;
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
    QListView* THBImgThumb1 = nullptr;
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

    QStatusBar* StatusBar1 = nullptr;
    QList<QLabel*> panels;   // status panels 1 to 5 at indices 0 to 4

    // Creates every control inside the window and lays them out.
    void build(QMainWindow* window);
};
