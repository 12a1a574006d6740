#include "platform/rtl/ReadOnlyFile.h"

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

bool FileIsReadOnly(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat st = {};
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The administrator is allowed to write anything: the file's own mark still counts for them.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.constData(), W_OK) != 0;
}

} // namespace rtl
