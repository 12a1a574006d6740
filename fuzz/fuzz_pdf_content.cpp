// Content interpreter over arbitrary bytes: must end without crashing, hanging or unbounded memory,
// and keep its entities consistent (every entity's layer is the array it sits in).
#include "display/QuickPDFParse.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const pdfkit::PdfKitObject page = pdfkit::PdfKitObject::parse(
        "<< /MediaBox [0 0 612 792] /Rotate 90 /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
        "/BaseFont /Helvetica >> /T3 << /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] >> >> "
        "/ColorSpace << /CS0 [/Separation /Spot /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] "
        "/C1 [1 0 0] /N 1 >>] /CS1 [/Indexed /DeviceRGB 1 <FF000000FF00>] /CS2 [/Lab << /WhitePoint [0.95 1 "
        "1.09] >>] >> /ExtGState << /G0 << /LW 3 /D [[2 1] 0] /CA 0.5 >> >> >> >>");
    TZavPDFEntityArrayByLayer layers(3);
    TPDFParser parser(TPDFParseInput::ForPage(page, pdfkit::pkbCropBox, 150,
                                              QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    parser.Entities = &layers;
    parser.Parse();
    int total = 0;
    for (size_t l = 0; l < layers.size(); ++l)
        for (const auto &e : layers[l]) {
            if (e.FLayer != int(l))
                std::abort();
            ++total;
        }
    if (total != parser.EntityNo())
        std::abort();
    return 0;
}
