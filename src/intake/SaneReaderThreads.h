#pragma once

// Many scanner drivers read a page on a thread of their own, which the
// scanner library makes cancellable at any instruction and cancels when the
// page ends or the scan is cancelled. A thread stopped that way inside
// malloc or free leaves the allocator locked: the scan never ends and every
// later allocation that needs that lock hangs the program. The program
// therefore keeps those threads cancellable only where they wait (read,
// write, sleep), which every driver's reader does between blocks, so a
// cancel still ends them promptly.
namespace SaneReaderThreads {

// True when the program's own rule is the one the scanner drivers see.
bool cancelledOnlyWhereTheyWait();

// How many scanner threads have asked to be cancellable anywhere and were
// kept to their waits.
int deferredThreads();

// Whether a request from the loaded object at this path comes from the
// scanner library or one of its drivers.
bool isScannerLibrary(const char* objectPath);

} // namespace SaneReaderThreads
