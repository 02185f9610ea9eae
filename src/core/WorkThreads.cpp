#include "core/WorkThreads.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace {

// Most of this work waits on disks, so a machine with few processors still
// gets a few threads: a long transfer does not hold up a preview.
constexpr int kLeastThreads = 4;

} // namespace

QThreadPool* WorkThreads::pool()
{
    static QThreadPool threads;
    static const bool sized = [] {
        threads.setObjectName(QStringLiteral("work"));
        threads.setMaxThreadCount(std::max(kLeastThreads, QThread::idealThreadCount()));
        return true;
    }();
    Q_UNUSED(sized);
    return &threads;
}
