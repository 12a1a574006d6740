/*
 * Builds DWFx and XPS packages in memory for tests. A package is first gathered as a list of part
 * names with their bytes, the XML being joined from plain strings, and then packed into an
 * uncompressed zip. Sheet markup, path data and names go into the XML unescaped, so callers must
 * pass text that is already valid there. The zip writer keeps the order of the list, and nothing
 * touches the disk until a caller hands the finished bytes to the file writer.
 */
#include "common/DwfxFixtures.h"

#include <QFile>
#include <array>

namespace dwfxfixtures {

namespace {

// The CRC-32 that zip records use, in its bit-reversed form: the register starts with all bits
// set, takes one table step per byte and is inverted at the end. Empty input therefore gives
// 0xffffffff ^ 0xffffffff = 0.
quint32 crc32Of(const QByteArray &bytes)
{
    // Built on the first call and kept for later ones. Entry i is the register after shifting the
    // eight bits of i through the polynomial, which lets the loop below handle a whole byte at
    // once.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (const char ch : bytes)
        c = table[(c ^ uchar(ch)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Zip numbers are little-endian, so the low byte goes first. Bits above the sixteenth are dropped.
void put16(QByteArray &b, quint32 v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

// Low half first, which keeps the whole number little-endian: 0x04034b50 is written as the bytes
// 50 4b 03 04.
void put32(QByteArray &b, quint32 v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

const QByteArray kXpsNamespace = "http://schemas.microsoft.com/xps/2005/06";

// The content types of an XPS package's parts, and more of a package's own.
QByteArray ContentTypes(const QByteArray &more)
{
    // The caller's additions go before the closing tag, so they must be complete Default or
    // Override elements. An empty argument leaves just the four common types.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"fdseq\" ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
           "<Default Extension=\"fdoc\" ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>"
           "<Default Extension=\"fpage\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/>" +
        more + "</Types>";
}

} // namespace

QByteArray StrokedPath(const QByteArray &data)
{
    return "<Path Data=\"" + data + "\" Stroke=\"#FF000000\" StrokeThickness=\"2\" />";
}

// Writes a local header, name and data for each part, while the matching directory entries collect
// in a second buffer that is added at the end. Sizes and offsets are 32-bit and the part count is
// 16-bit, so the input must stay within those ranges. Repeated names are not merged.
QByteArray StoredZip(const std::vector<std::pair<QByteArray, QByteArray>> &parts)
{
    QByteArray zip, directory;
    for (const auto &[name, data] : parts) {
        // The offset must be read before the header is appended, because the directory entry has
        // to point at the start of this part's local header.
        const quint32 offset = quint32(zip.size()), crc = crc32Of(data), size = quint32(data.size());
        put32(zip, 0x04034b50);
        put16(zip, 20); // version needed
        put16(zip, 0); // flags
        put16(zip, 0); // stored
        put32(zip, 0); // time and date
        put32(zip, crc);
        // Compressed size, then uncompressed size. The two are equal because the data is stored as
        // it is.
        put32(zip, size);
        put32(zip, size);
        put16(zip, quint32(name.size()));
        put16(zip, 0);
        zip += name;
        zip += data;
        // The directory entry repeats the CRC, sizes and name length of the local header; readers
        // may compare the two, so change them together.
        put32(directory, 0x02014b50);
        put16(directory, 20); // made by
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, quint32(name.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += name;
    }
    // Taken before the directory is appended, as the end record needs the place where it starts.
    // With one part named "a" holding "xy", the local record takes 30 + 1 + 2 = 33 bytes, so this
    // is 33.
    const quint32 directoryAt = quint32(zip.size());
    zip += directory;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    // Entries on this disk, then entries in total; they are the same in an archive of one piece.
    put16(zip, quint32(parts.size()));
    put16(zip, quint32(parts.size()));
    put32(zip, quint32(directory.size()));
    put32(zip, directoryAt);
    put16(zip, 0);
    return zip;
}

std::vector<std::pair<QByteArray, QByteArray>> DwfxParts(const std::vector<Sheet> &sheets)
{
    // Has no leading slash, as zip names have none; the references in the XML add one. The last
    // component is also the objectId in the manifest below, so the two should change together.
    const QByteArray doc = "dwf/documents/D0C5E7A1";
    std::vector<std::pair<QByteArray, QByteArray>> parts;
    parts.push_back(
        {"[Content_Types].xml",
         ContentTypes(
             "<Default Extension=\"dwfseq\" ContentType=\"application/vnd.adsk-package.dwfx-dwfdocumentsequence+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/" +
             doc + "/manifest.xml\" ContentType=\"application/vnd.adsk-package.dwfx-dwfdocument+xml\"/>")});
    parts.push_back({"_rels/.rels",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"R1\" Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" "
                     "Target=\"/FixedDocumentSequence.fdseq\"/>"
                     "<Relationship Id=\"R2\" "
                     "Type=\"http://schemas.autodesk.com/dwfx/2007/relationships/documentsequence\" "
                     "Target=\"/DWFDocumentSequence.dwfseq\"/>"
                     "</Relationships>"});
    parts.push_back({"DWFDocumentSequence.dwfseq",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<DWFDocumentSequence xmlns=\"http://schemas.autodesk.com/dwfx/2007/documentsequence\">"
                     "<DWFDocument Source=\"/" +
                         doc + "/manifest.xml\"/></DWFDocumentSequence>"});
    parts.push_back({"FixedDocumentSequence.fdseq",
                     "<FixedDocumentSequence xmlns=\"" + kXpsNamespace + "\"><DocumentReference Source=\"/" + doc +
                         "/FixedDocument.fdoc\"/></FixedDocumentSequence>"});
    // These two indexes grow along with the sheets in the loop, so both list the sheets in the
    // same order.
    QByteArray fixedDocument = "<FixedDocument xmlns=\"" + kXpsNamespace + "\">";
    QByteArray manifest = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<dwf:Manifest xmlns:dwf=\"DWF-Manifest:7.0\" version=\"7.0\" objectId=\"D0C5E7A1\">"
                          "<Sections>";
    for (size_t i = 0; i < sheets.size(); ++i) {
        // Sheets count from 1 in names and titles: sheets[0] becomes section S1 with the title
        // "Sheet 1".
        const QByteArray n = QByteArray::number(qulonglong(i + 1));
        const QByteArray section = doc + "/sections/S" + n;
        fixedDocument += "<PageContent Source=\"/" + section + "/sheet.fpage\"/>";
        manifest += "<Section type=\"com.autodesk.dwf.ePlot\" name=\"S" + n + "\" title=\"Sheet " + n +
            "\"><Resources><Resource role=\"descriptor\" href=\"/" + section +
            "/descriptor.xml\"/></Resources></Section>";
        parts.push_back({section + "/descriptor.xml",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ePlot:Page xmlns:ePlot=\"DWF-ePlot:7.0\" "
                         "version=\"7.0\" name=\"Sheet " +
                             n + "\" units=\"in\"/>"});
        // Seventeen significant digits are enough for a double to read back as the same value,
        // while a whole number stays short: 1056 is written as "1056".
        parts.push_back({section + "/sheet.fpage",
                         "<FixedPage xmlns=\"" + kXpsNamespace + "\" Width=\"" +
                             QByteArray::number(sheets[i].Width, 'g', 17) + "\" Height=\"" +
                             QByteArray::number(sheets[i].Height, 'g', 17) + "\" xml:lang=\"en-US\">" +
                             sheets[i].Markup + "</FixedPage>"});
    }
    fixedDocument += "</FixedDocument>";
    manifest += "</Sections></dwf:Manifest>";
    // Added only now because their text is complete only after the last sheet. With no sheets both
    // are still present, without page or section entries.
    parts.push_back({doc + "/FixedDocument.fdoc", fixedDocument});
    parts.push_back({doc + "/manifest.xml", manifest});
    return parts;
}

QByteArray Dwfx(const std::vector<Sheet> &sheets)
{
    return StoredZip(DwfxParts(sheets));
}

QByteArray Xps(const std::vector<Sheet> &sheets, bool openXps)
{
    // The namespace and the relationship type have to switch together, since a reader finds the
    // document through the relationship and then checks the elements' namespace.
    const QByteArray ns = openXps ? "http://schemas.openxps.org/oxps/v1.0" : kXpsNamespace;
    const QByteArray representation = openXps ? "http://schemas.openxps.org/oxps/v1.0/fixedrepresentation"
                                              : "http://schemas.microsoft.com/xps/2005/06/fixedrepresentation";
    std::vector<std::pair<QByteArray, QByteArray>> parts;
    parts.push_back({"[Content_Types].xml", ContentTypes({})});
    parts.push_back({"_rels/.rels",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"R1\" Type=\"" +
                         representation + "\" Target=\"/FixedDocumentSequence.fdseq\"/></Relationships>"});
    parts.push_back({"FixedDocumentSequence.fdseq",
                     "<FixedDocumentSequence xmlns=\"" + ns +
                         "\"><DocumentReference Source=\"/Documents/1/FixedDocument.fdoc\"/></FixedDocumentSequence>"});
    QByteArray fixedDocument = "<FixedDocument xmlns=\"" + ns + "\">";
    for (size_t i = 0; i < sheets.size(); ++i) {
        // The same path serves as zip name and, with a slash in front, as the page's Source, so
        // the reference matches the part.
        const QByteArray page = "Documents/1/Pages/" + QByteArray::number(qulonglong(i + 1)) + ".fpage";
        fixedDocument += "<PageContent Source=\"/" + page + "\"/>";
        parts.push_back({page,
                         "<FixedPage xmlns=\"" + ns + "\" Width=\"" + QByteArray::number(sheets[i].Width, 'g', 17) +
                             "\" Height=\"" + QByteArray::number(sheets[i].Height, 'g', 17) + "\" xml:lang=\"en-US\">" +
                             sheets[i].Markup + "</FixedPage>"});
    }
    parts.push_back({"Documents/1/FixedDocument.fdoc", fixedDocument + "</FixedDocument>"});
    return StoredZip(parts);
}

bool WriteFile(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    // Opening for writing empties a file that exists. The count check catches a short or failed
    // write, and the flush brings out errors that buffering would otherwise hold back until the
    // file closes, after the result was given.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

} // namespace dwfxfixtures
