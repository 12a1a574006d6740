#pragma once
// The system's PDF document object: the kit's document class plus the vector entities of every
// parsed page, layer by layer, and the layer answers snapping and layer display need.

#include "display/QuickPDFParse.h"
#include "platform/pdf/PdfKitLibrary.h"

#include <functional>
#include <memory>

class TZavPDFiumDLL;
class TZavPDFLibrary;

using TParsedPages = std::vector<TZavPDFEntityArrayByLayer>;

struct TParseDocument
{
    int DocID = -1;
    pdfkit::PdfKitObject ConfigDict;
    TParsedPages ParseResults; // entry 0 unused: one per page number
};
using TParseDocumentArray = std::vector<TParseDocument>;

using TZavEnumerateEntityEvent = std::function<void(const TZavPDFEntity &theEntity, TZavPDFLibrary *Sender)>;

class TZavPDFLibrary : public pdfkit::PdfKitLibrary
{
public:
    TZavPDFLibrary();
    ~TZavPDFLibrary() override;

    int SelectDocument(int DocumentID) override;
    int SelectPage(int PageNumber) override;
    int RemoveDocument(int DocumentID) override;

    int FindDocument(int Document) const;
    int ParsePage(double DPI, int Page, int DocumentID);
    // What the content interpreter reads of the selected page of the selected document, at a
    // resolution: its content, resources, parse box and the document's optional content.
    TPDFParseInput ParseInput(double DPI);
    int CopyPage(int Page, int DocumentID);
    bool GetPageParsed(int APage) const;
    void SetPageParsed(int APage, bool Value);
    bool Parsed(int ADoc, int APage) const;
    bool HasEntities(int ALayer, int APage, int ADocIndex) const;
    bool PageHasEntities(int APage) const;
    int GetPageEntityCount(int APage) const;
    int EntityCount() const;
    TZavPDFEntityArrayByLayer Entities() const;
    void EnumerateEntities(int Layer, int Page, int Document);
    bool GetEntity(int Layer, int Ent_No, TZavPDFEntity &theEntity) const;
    bool NextEntity(int Layer, int Ent_No, TZavPDFEntity &theEntity) const;
    rtl::TColor getLayerColor(int Layer) const;
    int LayerOCG(int ALayer) const;
    QString LayerName(int ALayer) const;
    int PageLayerCount(int APage) const;
    int PageLayerLayer(int APage, int ALayer) const;
    QString PageLayerName(int APage, int ALayer) const;
    int PageLayerOCG(int APage, int ALayer) const;
    pdfkit::PdfKitObject GetConfigDictionary(int ADocIdx) const;
    void SetConfigDictionary(int ADocIdx, const pdfkit::PdfKitObject &Value);
    TZavPDFEntityArrayByLayer Doc0Entities() const;
    int Doc0EntitiesLength(int ALayer) const;
    void AddEntity(int ALayer, const TZavPDFEntity &AEntity);
    void AddLayer();
    pdfkit::PdfKitRenderSettings GDIPlusSettings() const;
    void SetGDIPlusSettings(const pdfkit::PdfKitRenderSettings &Value);
    int RenderCropType() const;
    void SetRenderCropType(int Value);
    QByteArray OperandString() const;

    // The getter names the viewers call.
    int GetLayerOCG(int ALayer) const { return LayerOCG(ALayer); }
    int GetPageLayerCount(int APage) const { return PageLayerCount(APage); }
    int GetPageLayerLayer(int APage, int ALayer) const { return PageLayerLayer(APage, ALayer); }
    QString GetPageLayerName(int APage, int ALayer) const { return PageLayerName(APage, ALayer); }
    int GetPageLayerOCG(int APage, int ALayer) const { return PageLayerOCG(APage, ALayer); }

    int DocumentIndex() const { return fDocIdx; }
    TQuickPDFParser *PDFParser() const { return fPDFParser.get(); }
    const TParseDocumentArray &ParseDocuments() const { return fDocuments; }

    TZavEnumerateEntityEvent OnEnumerateEntity;

    // The renderer library file: the binding is created and attached here; pages are still rendered
    // by the kit. 1 on success, 0 on failure, -1 when a different library is already bound.
    int SetPDFiumFileName(const QString &FileName);
    int LoadPDFium();
    QString PDFiumFileName() const { return fPDFiumFileName; }
    TZavPDFiumDLL *PDFium() const { return fPDFium.get(); }
    int SelectRenderer(int Renderer);
    int Renderer() const { return fRenderer; }

private:
    const TZavPDFEntityArrayByLayer *selectedResults() const;

    std::unique_ptr<TQuickPDFParser> fPDFParser;
    int fSelectedDoc = 0;
    int fDocIdx = -1;
    int fPage = 0;
    // The table of parsed documents belongs to this instance: a second document object must not
    // reset or see the first one's entities.
    TParseDocumentArray fDocuments;
    std::unique_ptr<TZavPDFiumDLL> fPDFium;
    QString fPDFiumFileName;
    int fRenderer = 0;
};
