#pragma once
#include <QByteArray>
#include <QString>

namespace pdfkit {

// The same PDF written again with every stream stored uncompressed, for readers that want the
// page's operators and texts as plain bytes. On failure the result is empty and `error` (when
// given) says why.
QByteArray WithPlainStreams(const QByteArray &pdf, QString *error = nullptr);

} // namespace pdfkit
