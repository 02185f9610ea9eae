#pragma once

#include "intake/ScanOption.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>

// An open scanner: its options, and the scanning of a page. Closed when
// destroyed. Made by SaneSession::open; every call blocks and belongs to
// the thread that uses the session.
class SaneDevice {
public:
    ~SaneDevice();
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;

    const QString& name() const { return m_name; }

    // Every option with its current value.
    QList<ScanOption> options() const;

    struct SetResult {
        bool ok = false;
        bool reloadOptions = false;  // other options or the page size changed with it
        QString error;
    };
    // Sets an option (bool, number or text as its type wants); a button is
    // pressed whatever the value. The scanner may round the value.
    SetResult setOption(int index, const QVariant& value);

    struct Page {
        QImage image;      // null unless the whole page arrived
        bool cancelled = false;
        bool noDocuments = false;  // the feeder was empty: no page began
        QString error;     // why the page failed; empty when cancelled
    };
    // Gives the share of the page read so far: 0..100, or -1 while the size
    // of the page is not known.
    using Progress = std::function<void(int percent)>;
    // Scans one page. A page that fails or is cancelled on the way gives no
    // picture at all, and ends the scan. Setting cancelRequested (from any
    // thread) stops the scan within a tenth of a second where the scanner
    // offers non-blocking reads, else at the next piece of data it sends.
    // After a whole page the scan stays open: the next scanPage() takes a
    // feeder's next page, and endScan() ends it.
    Page scanPage(const Progress& progress, const std::atomic<bool>& cancelRequested);
    // Ends the scan: the scanner is ready for new settings and a new scan.
    void endScan();

private:
    friend class SaneSession;
    SaneDevice(void* handle, QString name);

    void* m_handle;
    QString m_name;
};
