/*
 * Starts and ends the process-wide scanner interface, and wraps the listing and opening of
 * scanners. A global flag that the constructor claims lets only one session run sane_init at a
 * time. The flag is released when the start fails or, after sane_exit, in the destructor. A
 * session that did not open keeps its reason and hands it back from every later call. At start it
 * also warns when scanner threads could still be cancelled inside the allocator.
 */
#include "intake/SaneSession.h"

#include "intake/SaneDevice.h"
#include "intake/SaneReaderThreads.h"
#include "intake/SaneStatus.h"

#include <sane/sane.h>

#include <atomic>

namespace {

// sane_init and sane_exit act on the whole process.
std::atomic<bool> g_sessionOpen{false};

QString latin1(const char* text)
{
    return text ? QString::fromLatin1(text) : QString();
}

} // namespace

SaneSession::SaneSession()
{
    if (!SaneReaderThreads::cancelledOnlyWhereTheyWait())
        qWarning("Scanner threads can be cancelled inside the memory allocator: a cancelled scan may hang.");
    bool expected = false;
    // The exchange succeeds only while no other session holds the flag.
    if (!g_sessionOpen.compare_exchange_strong(expected, true)) {
        m_error = QStringLiteral("The scanners are still busy with an earlier scan. Try again in a moment.");
        return;
    }
    SANE_Int version = 0;
    const SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD) {
        // Releasing the flag lets a later session try to start again.
        g_sessionOpen = false;
        m_error = QStringLiteral("The scanner interface could not be started: %1.").arg(saneStatusText(status));
        return;
    }
    m_open = true;
}

SaneSession::~SaneSession()
{
    // A session that never started must neither call sane_exit nor release a flag that another
    // session holds.
    if (!m_open)
        return;
    sane_exit();
    g_sessionOpen = false;
}

QList<ScanSource> SaneSession::sources(QString* error) const
{
    if (!m_open) {
        *error = m_error;
        return {};
    }
    const SANE_Device** devices = nullptr;
    // SANE_FALSE asks for network scanners as well as local ones. The list belongs to the
    // interface, so its strings are copied into QStrings here.
    const SANE_Status status = sane_get_devices(&devices, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        *error = QStringLiteral("The scanners could not be listed: %1.").arg(saneStatusText(status));
        return {};
    }
    QList<ScanSource> found;
    for (const SANE_Device** device = devices; device && *device; ++device)
        found.append({latin1((*device)->name), latin1((*device)->vendor), latin1((*device)->model),
                      latin1((*device)->type)});
    return found;
}

std::unique_ptr<SaneDevice> SaneSession::open(const QString& name, QString* error) const
{
    if (!m_open) {
        *error = m_error;
        return nullptr;
    }
    SANE_Handle handle = nullptr;
    // The name goes back out as Latin-1, the encoding sources() read it in.
    const SANE_Status status = sane_open(name.toLatin1().constData(), &handle);
    if (status != SANE_STATUS_GOOD || !handle) {
        *error = QStringLiteral("The scanner \"%1\" could not be opened: %2.").arg(name, saneStatusText(status));
        return nullptr;
    }
    return std::unique_ptr<SaneDevice>(new SaneDevice(handle, name));
}
