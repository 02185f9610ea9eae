#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

class SaneDevice;

// A scanner as the scanner interface lists it.
struct ScanSource {
    QString name;    // the device name to open ("test:0")
    QString vendor;
    QString model;
    QString type;
};
Q_DECLARE_METATYPE(ScanSource)
Q_DECLARE_METATYPE(QList<ScanSource>)

// The program's use of the scanner interface (SANE): initialised when made,
// ended when destroyed. The interface is one per process, so only one
// session may exist at a time; a second one is not opened and says so.
// Every call blocks until the scanner answers: use the session from one
// worker thread only.
class SaneSession {
public:
    SaneSession();
    ~SaneSession();
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;

    bool isOpen() const { return m_open; }
    // Why the session is not open.
    const QString& error() const { return m_error; }

    // The scanners found; empty with *error set when the search failed.
    QList<ScanSource> sources(QString* error) const;
    // Opens a scanner by its device name; nullptr with *error on failure.
    // Close every device before the session ends.
    std::unique_ptr<SaneDevice> open(const QString& name, QString* error) const;

private:
    bool m_open = false;
    QString m_error;
};
