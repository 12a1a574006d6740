#pragma once
// Run-time binding of the PDFium renderer library, entry point by entry point. Nothing here shows a
// message or raises: every failure ends in a false result.

#include <QString>
#include <cstdint>

class TZavPDFiumDLL
{
public:
    using FPDF_DOCUMENT = void *;
    using FPDF_PAGE = void *;
    using FPDF_TEXTPAGE = void *;
    using FPDF_BITMAP = void *;

    TZavPDFiumDLL();
    virtual ~TZavPDFiumDLL();
    TZavPDFiumDLL(const TZavPDFiumDLL &) = delete;
    TZavPDFiumDLL &operator=(const TZavPDFiumDLL &) = delete;

    bool Attach(const QString &DLLFileName);
    void AddRef();
    void Release();

    bool CanRelease() const { return FCanRelease; }
    bool CanCallPrintMode() const { return HasPrintMode; }
    QString DLLFileName() const { return FDLLFileName; }
    void *Handle() const { return DLLHandle; }
    bool AddRefFound() const { return HasAddRef; }
    bool InitConfigFound() const { return HasInitConfig; }

    // Derives the plain name from a decorated one: "_Name@N" -> "Name".
    static QByteArray PlainName(const QByteArray &decorated);
    // The fixed table of decorated names, in the order of the entry fields.
    static const char *const DecoratedNames[24];

    void (*FPDF_AddRef)() = nullptr;
    void (*FPDF_Release)() = nullptr;
    void (*FPDF_InitLibrary)() = nullptr;
    void (*FPDF_InitLibraryWithConfig)(const void *config) = nullptr;
    void (*FPDF_DestroyLibrary)() = nullptr;
    FPDF_DOCUMENT (*FPDF_LoadDocument)(const char *file_path, const char *password) = nullptr;
    FPDF_DOCUMENT (*FPDF_LoadMemDocument)(const void *data_buf, int size, const char *password) = nullptr;
    FPDF_PAGE (*FPDF_LoadPage)(FPDF_DOCUMENT document, int page_index) = nullptr;
    void (*FPDF_RenderPage)(void *dc, FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate,
                            int flags) = nullptr;
    void (*FPDF_RenderPage_Close)(FPDF_PAGE page) = nullptr;
    void (*FPDF_ClosePage)(FPDF_PAGE page) = nullptr;
    void (*FPDF_CloseDocument)(FPDF_DOCUMENT document) = nullptr;
    FPDF_TEXTPAGE (*FPDFText_LoadPage)(FPDF_PAGE page) = nullptr;
    void (*FPDFText_ClosePage)(FPDF_TEXTPAGE text_page) = nullptr;
    int (*FPDFText_GetBoundedText)(FPDF_TEXTPAGE text_page, double left, double top, double right, double bottom,
                                   unsigned short *Buffer, int BufferLen) = nullptr;
    double (*FPDF_GetPageWidth)(FPDF_PAGE page) = nullptr;
    double (*FPDF_GetPageHeight)(FPDF_PAGE page) = nullptr;
    int (*FPDF_GetPageCount)(FPDF_DOCUMENT document) = nullptr;
    int (*FPDF_SetPrintMode)(int mode) = nullptr;
    void (*FPDFPage_SetCropBox)(FPDF_PAGE page, float left, float bottom, float right, float top) = nullptr;
    int (*FPDFPage_HasTransparency)(FPDF_PAGE page) = nullptr;
    FPDF_BITMAP (*FPDFBitmap_Create)(int Width, int Height, int HasTransparency) = nullptr;
    FPDF_BITMAP (*FPDFBitmap_CreateEX)(int AWidth, int AHeight, int AFormat, void *AFirstScan, int AStride) = nullptr;
    int (*FPDFBitmap_FillRect)(FPDF_BITMAP bitmap, int left, int top, int width, int height, uint32_t color) = nullptr;

private:
    void *lookup(int index);

    bool FCanRelease = false;
    void *DLLHandle = nullptr;
    bool HasAddRef = false;
    bool HasInitConfig = false;
    bool HasPrintMode = false;
    QString FDLLFileName;
    // A library found already loaded is still opened once more here, so it cannot be unloaded
    // under the binding; that reference is dropped when the binding goes.
    bool FHoldsReference = false;
    bool FPlainNames = true;
    bool FFailed = false;
};
