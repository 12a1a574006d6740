#pragma once
#include <QString>

namespace rtl {

// An existing file that is marked read-only (no write permission for anyone) or that this user
// may not write. Such a file is refused rather than replaced: replacing it through a rename in
// a writable folder would drop the mark and hand the file to the user who saved.
bool FileIsReadOnly(const QString &fileName);

} // namespace rtl
