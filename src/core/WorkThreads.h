#pragma once

class QThreadPool;

// The threads that run the program's own background work: copies, card
// transfers, previews. Qt draws large areas with its global thread pool and
// waits for it while painting, so work that can take long never runs there:
// with that pool full, every window would stop drawing until the work ended.
namespace WorkThreads {

QThreadPool* pool();

} // namespace WorkThreads
