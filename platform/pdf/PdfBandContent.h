#pragma once
#include <QByteArray>
#include <array>
#include <vector>

namespace pdfkit {

// A page's decoded content read once and shared out to the horizontal bands of its image: each band
// gets the content less the painted paths that cannot reach its rows, so a band's renderer neither
// reads nor strokes the rest of the sheet. Everything else (state, text, images, clipping paths,
// marked content) stays in every band, in its order. A path is left out only where its points,
// widened by its pen and a few pixels, lie wholly above or below the band; content the reader cannot
// follow (a comment, an unreadable number) is not split at all.
class PdfBandContent
{
public:
    // pageToImage maps the page's default user space to pixels of the page image, as a matrix
    // [a b c d e f] (x' = a x + c y + e, y' = b x + d y + f).
    PdfBandContent(const QByteArray &content, const std::array<double, 6> &pageToImage);

    // Whether the content was split: otherwise every band gets all of it.
    bool isSplit() const { return m_split; }
    // The content the rows [top, bottom) of the page image need.
    QByteArray band(int top, int bottom) const;
    // How many painted paths the content has that some band may leave out.
    size_t pathCount() const { return m_pathCount; }

private:
    // A run of the content's bytes with the first and last row it can paint: kept runs paint
    // anywhere. Sixteen bytes each, as a sheet may hold millions of paths.
    struct Piece
    {
        quint32 Begin = 0;
        quint32 End = 0;
        qint32 Top = 0;
        qint32 Bottom = 0;
    };
    static Piece keptPiece(qsizetype begin, qsizetype end);
    // Whether the content's bytes [begin, end) are all white space.
    bool blank(qsizetype begin, qsizetype end) const;
    void split(const std::array<double, 6> &pageToImage);

    QByteArray m_content;
    std::vector<Piece> m_pieces;
    size_t m_pathCount = 0;
    bool m_split = false;
};

} // namespace pdfkit
