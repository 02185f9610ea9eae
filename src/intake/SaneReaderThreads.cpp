#include "intake/SaneReaderThreads.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<int> g_deferred{0};

using SetCancelType = int (*)(int, int*);

SetCancelType systemSetCancelType()
{
    static const auto next = reinterpret_cast<SetCancelType>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    return next;
}

} // namespace

// Takes the place of the C library's function for the whole program (the
// program exports it, see src/CMakeLists.txt); every caller but the scanner
// library gets the C library's behaviour unchanged.
extern "C" int pthread_setcanceltype(int type, int* oldType)
{
    if (type == PTHREAD_CANCEL_ASYNCHRONOUS) {
        Dl_info caller{};
        if (dladdr(__builtin_return_address(0), &caller) != 0
            && SaneReaderThreads::isScannerLibrary(caller.dli_fname)) {
            type = PTHREAD_CANCEL_DEFERRED;
            ++g_deferred;
        }
    }
    const SetCancelType next = systemSetCancelType();
    return next ? next(type, oldType) : ENOSYS;
}

namespace SaneReaderThreads {

bool cancelledOnlyWhereTheyWait()
{
    return dlsym(RTLD_DEFAULT, "pthread_setcanceltype") == reinterpret_cast<void*>(&::pthread_setcanceltype);
}

int deferredThreads()
{
    return g_deferred;
}

bool isScannerLibrary(const char* objectPath)
{
    if (!objectPath)
        return false;
    const char* slash = std::strrchr(objectPath, '/');
    const char* name = slash ? slash + 1 : objectPath;
    return std::strncmp(name, "libsane.", 8) == 0 || std::strncmp(name, "libsane-", 8) == 0;
}

} // namespace SaneReaderThreads
