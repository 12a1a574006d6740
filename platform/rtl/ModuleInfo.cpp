/*
 * Asks dladdr which loaded file holds an address and answers with that file's path or load base.
 */
#include "platform/rtl/ModuleInfo.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace rtl {

QString ModuleFileName(const void *address)
{
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return QString();
    // The loader may report a relative name, which is resolved here against the current folder.
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

const void *ModuleBase(const void *address)
{
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0)
        return nullptr;
    return info.dli_fbase;
}

} // namespace rtl
