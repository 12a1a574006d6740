/*
 * Opens a shared library with dlopen and looks functions up through the kept handle.
 */
#include "platform/rtl/LateLibrary.h"

#include <dlfcn.h>

namespace rtl {

LateLibrary::LateLibrary(const char *fileName) : m_handle(dlopen(fileName, RTLD_NOW | RTLD_LOCAL)) { }

void *LateLibrary::symbol(const char *name) const
{
    // To dlsym a null handle means RTLD_DEFAULT, which would search the whole process instead.
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

} // namespace rtl
