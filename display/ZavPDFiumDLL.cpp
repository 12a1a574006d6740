/*
 * Binds a renderer library at run time: Attach opens the shared object, finds out which spelling
 * of the export names it uses and fills the function pointers one by one through lookup. A missing
 * entry raises one shared failure flag, which Attach clears again after the entries it can do
 * without, so that only the needed ones decide its result. AddRef and Release go through the
 * pointers Attach has filled and do nothing before it has run.
 */
#include "display/ZavPDFiumDLL.h"

#include <dlfcn.h>

namespace {
// Each value is an index into DecoratedNames, so both lists must keep the same order:
// eLoadDocument is 5 and picks "_FPDF_LoadDocument@8".
enum Entry {
    eAddRef,
    eRelease,
    eInitLibrary,
    eInitLibraryWithConfig,
    eDestroyLibrary,
    eLoadDocument,
    eLoadMemDocument,
    eLoadPage,
    eRenderPage,
    eRenderPageClose,
    eClosePage,
    eCloseDocument,
    eTextLoadPage,
    eTextClosePage,
    eTextGetBoundedText,
    eGetPageWidth,
    eGetPageHeight,
    eGetPageCount,
    eSetPrintMode,
    eSetCropBox,
    eHasTransparency,
    eBitmapCreate,
    eBitmapCreateEx,
    eBitmapFillRect
};

template <typename F> void bind(F &field, void *symbol)
{
    field = reinterpret_cast<F>(symbol);
}
} // namespace

const char *const TZavPDFiumDLL::DecoratedNames[24] = {
    "_FPDF_AddRef@0",
    "_FPDF_Release@0",
    "_FPDF_InitLibrary@0",
    "_FPDF_InitLibraryWithConfig@4",
    "_FPDF_DestroyLibrary@0",
    "_FPDF_LoadDocument@8",
    "_FPDF_LoadMemDocument@12",
    "_FPDF_LoadPage@8",
    "_FPDF_RenderPage@32",
    "_FPDF_RenderPage_Close@4",
    "_FPDF_ClosePage@4",
    "_FPDF_CloseDocument@4",
    "_FPDFText_LoadPage@4",
    "_FPDFText_ClosePage@4",
    "_FPDFText_GetBoundedText@44",
    "_FPDF_GetPageWidth@4",
    "_FPDF_GetPageHeight@4",
    "_FPDF_GetPageCount@4",
    "_FPDF_SetPrintMode@4",
    "_FPDFPage_SetCropBox@20",
    "_FPDFPage_HasTransparency@4",
    "_FPDFBitmap_Create@12",
    "_FPDFBitmap_CreateEx@20",
    "_FPDFBitmap_FillRect@24",
};

TZavPDFiumDLL::TZavPDFiumDLL() = default;

TZavPDFiumDLL::~TZavPDFiumDLL()
{
    if (DLLHandle && (FCanRelease || FHoldsReference))
        dlclose(DLLHandle);
}

QByteArray TZavPDFiumDLL::PlainName(const QByteArray &decorated)
{
    // "_FPDF_LoadDocument@8" loses its leading underscore, then everything from the "@" on, which
    // leaves "FPDF_LoadDocument".
    QByteArray s = decorated.startsWith('_') ? decorated.mid(1) : decorated;
    qsizetype at = s.indexOf('@');
    return at >= 0 ? s.left(at) : s;
}

void *TZavPDFiumDLL::lookup(int index)
{
    QByteArray name = FPlainNames ? PlainName(DecoratedNames[index]) : QByteArray(DecoratedNames[index]);
    void *symbol = dlsym(DLLHandle, name.constData());
    // The flag is only raised here, so one miss in a run of lookups survives the hits that follow
    // it.
    if (!symbol)
        FFailed = true;
    return symbol;
}

bool TZavPDFiumDLL::Attach(const QString &DLLFileName)
{
    FCanRelease = false;
    FFailed = true;
    if (DLLFileName.isEmpty())
        return false;
    if (DLLHandle && (FCanRelease || FHoldsReference))
        dlclose(DLLHandle);
    DLLHandle = nullptr;
    FHoldsReference = false;
    QByteArray path = DLLFileName.toLocal8Bit();
    // RTLD_NOLOAD gives a handle only when the library is already in the process, and that handle
    // counts as a reference that has to be closed too. Otherwise the second dlopen does the
    // loading.
    void *h = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (h) {
        FHoldsReference = true;
    } else {
        h = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        FCanRelease = h != nullptr;
    }
    DLLHandle = h;
    if (!DLLHandle)
        return false;

    FFailed = false;
    // One known entry decides the spelling for the whole table: if its plain name resolves, lookup
    // strips the decoration from every name.
    FPlainNames = dlsym(DLLHandle, "FPDF_LoadDocument") != nullptr;

    FFailed = false;
    HasAddRef = false;
    bind(FPDF_AddRef, lookup(eAddRef));
    bind(FPDF_Release, lookup(eRelease));
    HasAddRef = FPDF_AddRef && FPDF_Release;
    // The reference-counting pair is optional, so a miss is forgiven here.
    FFailed = false;

    HasInitConfig = false;
    bind(FPDF_InitLibraryWithConfig, lookup(eInitLibraryWithConfig));
    HasInitConfig = FPDF_InitLibraryWithConfig != nullptr;
    FFailed = false;

    bind(FPDF_LoadDocument, lookup(eLoadDocument));
    bind(FPDF_LoadMemDocument, lookup(eLoadMemDocument));
    bind(FPDF_LoadPage, lookup(eLoadPage));
    bind(FPDF_RenderPage, lookup(eRenderPage));
    bind(FPDF_RenderPage_Close, lookup(eRenderPageClose));
    bind(FPDF_ClosePage, lookup(eClosePage));
    bind(FPDF_CloseDocument, lookup(eCloseDocument));
    bind(FPDFText_LoadPage, lookup(eTextLoadPage));
    bind(FPDFText_ClosePage, lookup(eTextClosePage));
    bind(FPDFText_GetBoundedText, lookup(eTextGetBoundedText));
    bind(FPDF_GetPageWidth, lookup(eGetPageWidth));
    bind(FPDF_GetPageHeight, lookup(eGetPageHeight));
    bind(FPDF_GetPageCount, lookup(eGetPageCount));
    bind(FPDFPage_HasTransparency, lookup(eHasTransparency));
    bind(FPDFBitmap_Create, lookup(eBitmapCreate));
    bind(FPDFBitmap_CreateEX, lookup(eBitmapCreateEx));
    bind(FPDFBitmap_FillRect, lookup(eBitmapFillRect));
    bind(FPDF_InitLibrary, lookup(eInitLibrary));
    bind(FPDF_DestroyLibrary, lookup(eDestroyLibrary));

    // Print mode is optional, but clearing the flag after it would also wipe out a miss among the
    // required entries above; hence it is tried only while none has failed.
    if (!FFailed) {
        HasPrintMode = false;
        bind(FPDF_SetPrintMode, lookup(eSetPrintMode));
        HasPrintMode = FPDF_SetPrintMode != nullptr;
        FFailed = false;
    }

    // Bound after the last reset, so a missing crop box entry does fail the attach.
    bind(FPDFPage_SetCropBox, lookup(eSetCropBox));

    if (FFailed)
        return false;
    FDLLFileName = DLLFileName;
    return true;
}

void TZavPDFiumDLL::AddRef()
{
    // HasAddRef needs both entries of the pair, so AddRef and Release always take the same branch
    // and their calls balance.
    if (HasAddRef)
        FPDF_AddRef();
    else if (FPDF_InitLibrary)
        FPDF_InitLibrary();
}

void TZavPDFiumDLL::Release()
{
    if (HasAddRef)
        FPDF_Release();
    else if (FPDF_DestroyLibrary)
        FPDF_DestroyLibrary();
}
