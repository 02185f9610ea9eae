#pragma once

#include "intake/SaneSession.h"
#include "intake/ScanOption.h"
#include "intake/ScanPreset.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>

class SaneDevice;

// What a scan is for: each page shown, or written into a new file of a
// folder; with or without the preset area, brightness, contrast and
// resolution, which hold for that scan only: the scanner's own settings
// come back after it.
struct ScanJob {
    bool toFile = false;
    bool preset = false;
    QString folder;   // toFile: the folder of the new file
};
Q_DECLARE_METATYPE(ScanJob)

// The scanner work of the scan window, on a worker thread of its own: it
// holds the scanner session and the open scanner, and answers each request
// by signals. Requests arrive as queued calls; only cancel() is called from
// another thread. Every request ends with jobEnded().
class SaneScanner : public QObject {
    Q_OBJECT
public:
    explicit SaneScanner(QObject* parent = nullptr);
    ~SaneScanner() override;

    // Thread-safe: stops the running scan (the scanner is only ever called
    // from the worker thread). clearCancel() before a new request, so that
    // a cancel made after it was asked for stops it.
    void cancel();
    void clearCancel() { m_cancelRequested = false; }

public slots:
    void listSources();
    // The scanner that the following requests use; empty: the first found.
    void chooseSource(const QString& name);
    void readOptions();
    void setOption(int index, const QVariant& value);
    void scan(const ScanJob& job);

signals:
    void sourcesListed(const QList<ScanSource>& sources);
    void optionsRead(const QString& source, const QList<ScanOption>& options);
    void progress(int percent);
    void pageScanned(const QImage& page);
    void pageWritten(const QString& path);
    void cancelled();
    void failed(const QString& message);
    void jobEnded();

private:
    SaneSession& session();
    // The open scanner, opened on first use; nullptr after failed().
    SaneDevice* device();
    // Sets the preset on the scanner; replaced gets the values it changed.
    // False after failed().
    bool applyPreset(SaneDevice& device, QList<ScanPreset::Setting>& replaced);
    // Sets back the values the preset replaced, and shows them.
    void restoreSettings(SaneDevice& device, const QList<ScanPreset::Setting>& settings);
    // Scans the pages the scanner gives for one acquisition: every page of a
    // feeder, else one.
    void scanPages(SaneDevice& device, const ScanJob& job);
    // Shows the page or writes it into a new file; false after failed().
    bool takePage(const QImage& page, const ScanJob& job);

    std::unique_ptr<SaneSession> m_session;
    std::unique_ptr<SaneDevice> m_device;
    QString m_chosen;
    std::atomic<bool> m_cancelRequested{false};
};
