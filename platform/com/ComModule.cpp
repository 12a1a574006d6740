/*
 * Keeps the library's lifetime count as one atomic number shared by all threads.
 */
#include "platform/com/ComModule.h"

#include <atomic>

namespace com {

namespace {
std::atomic<long> g_locks{0};
}

void ModuleAddRef()
{
    g_locks.fetch_add(1);
}

void ModuleRelease()
{
    g_locks.fetch_sub(1);
}

long ModuleLockCount()
{
    return g_locks.load();
}

} // namespace com
