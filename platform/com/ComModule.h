#pragma once

// What keeps a server library in memory: its live objects, the host's server locks and work it
// has queued to run later. Each library holds its own count (each has its own copy of this
// layer); its DllCanUnloadNow answers from it.
namespace com {

void ModuleAddRef();
void ModuleRelease();
long ModuleLockCount();

// Holds the library in memory while it lives.
class ModuleLock
{
public:
    ModuleLock() { ModuleAddRef(); }
    ~ModuleLock() { ModuleRelease(); }
    ModuleLock(const ModuleLock &) = delete;
    ModuleLock &operator=(const ModuleLock &) = delete;
};

} // namespace com
