/*
 * Turns error numbers into text for the user. PDFErrorText takes a raw PDF-library code, while
 * ErrorMsg takes the picture's fLastError, where raster, rendering and library errors occupy
 * separate ranges. ErrorMsg gives a library error by number alone; the wording comes from passing
 * that number to PDFErrorText.
 */
#include "display/VectorImage.h"

QString PDFErrorText(int code)
{
    // Kept for codes without a case, so 999 reads "Unknown error (999)" and the number is not
    // lost.
    const char *text = "Unknown error";
    switch (code) {
    case 101:
        text = "The Strength parameter passed to the Encrypt function was invalid";
        break;
    case 102:
        text = "The Permissions parameter passed to the Encrypt function was invalid. Use the "
               "EncodePermissions function to construct a value for this parameter";
        break;
    case 103:
        text = "The Encrypt function was used on a document that was already encrypted";
        break;
    case 104:
        text = "The Encrypt function failed for an unknown reason";
        break;
    case 201:
        text = "The SetInformation function failed because the document is encrypted";
        break;
    case 202:
        text = "The Key parameter passed to the SetInformation function was out of range";
        break;
    case 301:
        text = "An invalid combination of barcode and option was sent to the DrawBarcode function";
        break;
    case 302:
        text = "Non-numeric characters were sent to DrawBarcode using EAN-13";
        break;
    case 303:
        text = "The EAN-13 barcode has an invalid checksum character";
        break;
    case 401:
        text = "Could not open input file";
        break;
    case 402:
        text = "Output file already exists and could not be deleted";
        break;
    case 403:
        text = "Could not open output file";
        break;
    case 404:
        text = "Invalid password";
        break;
    case 405:
        text = "Document is not encrypted";
        break;
    case 406:
        text = "Document is already encrypted";
        break;
    case 407:
        text = "Invalid encryption strength";
        break;
    case 408:
        text = "Invalid permissions";
        break;
    case 409:
        text = "Invalid file structure, file is damaged";
        break;
    case 410:
        text = "One of the input files is encrypted";
        break;
    case 411:
        text = "File not found";
        break;
    case 412:
        text = "Invalid page range list";
        break;
    case 501:
        text = "The specified FileHandle was invalid";
        break;
    default:
        break;
    }
    return QString::fromLatin1(text) + QStringLiteral(" (") + QString::number(code) + QLatin1Char(')');
}

QString TZavVectorImage::ErrorMsg() const
{
    // Values from -100000 up belong to the raster base; the codes added for PDF work all lie
    // below.
    if (fLastError >= -100000)
        return TZavLEADImage::ErrorMsg();
    // The detail is fetched now rather than stored with the code, so ask for the message before
    // another render runs on the shared object.
    if (fLastError == PDFRenderError)
        return QStringLiteral("Error rendering image - ") + (fQuickPDF ? fQuickPDF->LastRenderError() : QString());
    if (fLastError == PDFNotUsedError)
        return QStringLiteral("Error converting TBitmap to Dib");
    // Undoes storeLibraryError: -100407 becomes 100407 - 100003 = 404. The value is widened before
    // the minus sign because INT_MIN has no positive int counterpart.
    return QStringLiteral("PDF Error ") + QString::number(-qint64(fLastError) + PDFLibraryErrorBase);
}
