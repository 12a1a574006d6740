#include "platform/rtl/LateModule.h"

#include "platform/rtl/ModuleInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace rtl {

namespace {

QStringList moduleFolders()
{
    QStringList folders;
    const QFileInfo self(ModuleFileName(reinterpret_cast<const void *>(&LoadLateModule)));
    if (self.isAbsolute())
        folders << self.canonicalPath();
    folders << QDir::cleanPath(QStringLiteral(SCRIBVANE_BUILD_MODULE_DIR));
    folders.removeDuplicates();
    return folders;
}

} // namespace

LateModule LoadLateModule(const char *fileName, const char *entryName, const QString &what)
{
    LateModule module;
    for (const QString &folder : moduleFolders()) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(fileName);
        if (!QFileInfo(path).isFile())
            continue;
        auto library = std::make_unique<LateLibrary>(QFile::encodeName(path).constData());
        void (*entry)() = nullptr;
        if (!library->loaded() || !library->take(entry, entryName)) {
            module.problem = QStringLiteral("%1 %2 could not be loaded").arg(what, path);
            continue;
        }
        module.library = std::move(library);
        module.entry = reinterpret_cast<void *>(entry);
        module.path = path;
        module.problem.clear();
        return module;
    }
    if (module.problem.isEmpty())
        module.problem = QStringLiteral("%1 %2 is not installed beside the library").arg(what, QLatin1String(fileName));
    return module;
}

} // namespace rtl
