#pragma once
#include "platform/rtl/RtlException.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

RTL_DECLARE_EXCEPTION(eGetVerException, rtl::Exception)

// Supplies the revision number of a file (FileName, var RevisionNumber, Sender).
using TGetRevisionNumberEvent = std::function<void(const QString &FileName, QString &RevisionNumber, QObject *sender)>;

// Reads the version texts of our binaries and converts between dotted version texts and one
// packed 32-bit number, a.b.c.d -> ((a * 256 + b) * 256 + c) * 256 + d, so that a later
// version is a larger number.
class TZavGetVersionInfo : public QObject
{
    Q_OBJECT
public:
    explicit TZavGetVersionInfo(QObject *owner = nullptr);

    // The file whose version information Execute reads.
    QString FileName;
    TGetRevisionNumberEvent OnGetRevisionNumber;

    // The "FileVersion" and "ProductVersion" texts the last Execute found.
    QString FileVerNum() const { return fFileVerNum; }
    QString ProdVerNum() const { return fProdVerNum; }
    // The "FileVersion" text of the running library's own version information, read on each
    // access; empty when it has none.
    QString InstanceVerNum() const;
    // The event's answer when it is assigned, else the stored text.
    QString RevisionNumber();
    void setRevisionNumber(const QString &value) { fRevisionNumber = value; }

    // Reads FileName's version information. A missing file raises eGetVerException; a file
    // without version information leaves the previous texts in place.
    void Execute();

    // Splits at "," when the text has one, else at "."; takes four fields, each 0 when empty
    // or not a number; a field above 255 carries into the one before it.
    static uint32_t StringToVersion(const QString &theVersion);
    // The four bytes, most significant first, joined by ".".
    static QString VersionAsString(uint32_t Version);

private:
    QString fFileVerNum;
    QString fProdVerNum;
    QString fRevisionNumber;
};
