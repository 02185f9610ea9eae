#pragma once

#include "intake/SaneSession.h"
#include "intake/ScanOption.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class Messages;
class QLabel;
class QProgressBar;
class QPushButton;
class ScannerThread;
class ScanOptionsDialog;
class ScanSourceDialog;

// The scan window ("Twain"): a column of buttons that list and pick the
// scanners, scan pages into the main window's picture view (one after
// another from a document feeder) or each into a new file of the picture
// folder, scan with preset settings, and show the scanner's own settings. It stays open beside the main window. Scanning
// runs on a thread of its own, with its progress and a Cancel button in the
// window's status line; closing the window cancels a running scan.
class frmTwain : public QWidget {
    Q_OBJECT
public:
    // Shows a scanned page in the main window's picture view.
    using ShowPicture = std::function<void(const QImage& page)>;

    frmTwain(Messages& messages, ShowPicture showPicture, QString scanFolder, QWidget* parent = nullptr);
    ~frmTwain() override;

    QPushButton* button(const QString& name) const;
    // True while a request to the scanner runs.
    bool isBusy() const { return m_running > 0; }
    QString statusText() const;
    // The open settings and scanner choice dialogs, or nullptr.
    ScanOptionsDialog* optionsDialog() const;
    ScanSourceDialog* sourceDialog() const;

    void ShowSources();
    void SelectSource();
    void Acquire();
    void AcquireBuffered();
    void AcquireFile();
    void AcquireNoUi();
    void ShowUI();
    void CapabilitiesForm();
    // Stops the running scan.
    void CancelScan();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Listing { None, Message, Selection };

    void createButtons();
    void createStatusLine();
    void wireScanner();
    void startScan(bool toFile, bool preset);
    void started();
    void showBusy();
    void setStatus(const QString& text);

    void onSourcesListed(const QList<ScanSource>& sources);
    void onOptionsRead(const QString& source, const QList<ScanOption>& options);
    void onProgress(int percent);
    void onPageScanned(const QImage& page);
    void onPageWritten(const QString& path);
    void onCancelled();
    void onFailed(const QString& message);
    void onJobEnded();

    Messages& m_messages;
    ShowPicture m_showPicture;
    QString m_scanFolder;
    ScannerThread* m_scanner = nullptr;

    QList<QPushButton*> m_buttons;
    QLabel* m_status = nullptr;
    QString m_statusText;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QPointer<ScanOptionsDialog> m_optionsDialog;
    QPointer<ScanSourceDialog> m_sourceDialog;

    int m_running = 0;
    bool m_scanning = false;
    Listing m_listing = Listing::None;
    bool m_settingsWanted = false;
    QString m_chosen;
};
