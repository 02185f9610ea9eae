#pragma once

#include "intake/CardTransfer.h"
#include "widgets/DirectoryPicker.h"

#include <QDialog>
#include <QFutureWatcher>

class Messages;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class SettingsStore;
struct AppState;

// "Transfer Pictures": brings pictures from a camera card (or any folder)
// into a destination folder, copied or moved, optionally renamed with a
// base name and a running number, and makes them the viewer's picture list.
//
// The choices are read from the settings when the window opens and stored
// at OK. OK checks the choices; a failed check leaves the window open with
// everything typed. The transfer itself lists the card and copies the files
// on a worker thread, so the window keeps painting and shows its progress;
// name clashes are asked about before the copying starts. While it runs the
// window's buttons are disabled and it cannot be closed. At the end the
// picture list is handed over in one step, every file that could not be
// transferred and every moved picture that stayed on the card are named in
// one message, and the window closes.
class frmTransferPics : public QDialog {
    Q_OBJECT
public:
    frmTransferPics(AppState& state, SettingsStore& settings, Messages& messages, QWidget* parent = nullptr);
    ~frmTransferPics() override;

    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // The choices as the controls hold them now.
    CardTransferOptions options() const;
    bool isRunning() const { return m_running; }

    // The buttons, as the user clicks them.
    void okClicked();
    void browseSource();
    void browseDestination();

    QCheckBox* SearchSubDirs = nullptr;
    QCheckBox* DeletePicturesAfterCopy = nullptr;
    QLineEdit* PictureSource = nullptr;
    QPushButton* BrowseSource = nullptr;
    QLineEdit* Destination = nullptr;
    QPushButton* DestBrowse = nullptr;
    QLineEdit* RenamePics = nullptr;
    QLabel* FilesLab = nullptr;
    QLineEdit* FilesCopied = nullptr;
    QListWidget* DirList = nullptr;
    QCheckBox* Jpg = nullptr;
    QCheckBox* Tiff = nullptr;
    QLineEdit* Other = nullptr;
    QCheckBox* DisplayPicsAT = nullptr;
    QListWidget* FilesList = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

signals:
    // The transfer has ended and the picture list has been handed over.
    void transferDone();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void load();
    // The checks before a transfer; false when one failed (message shown).
    bool checked(const CardTransferOptions& options);
    void setRunning(bool running);
    void listed();
    void showProgress(int pass, int done, int total);
    void copied();
    void end(const CardTransferOutcome& outcome);

    AppState& m_state;
    SettingsStore& m_settings;
    Messages& m_messages;
    FolderChooser m_chooseFolder = systemFolderChooser();
    bool m_running = false;
    QList<CardPass> m_passes;
    CardTransferOptions m_runOptions;
    QFutureWatcher<CardListing>* m_listing = nullptr;
    QFutureWatcher<CardTransferOutcome>* m_copying = nullptr;
};
