/*
 * Keeps the entities parsed from PDF pages in a table per document and page, on top of the kit
 * that opens and selects the documents. ParsePage selects a page, collects what the parser needs
 * in ParseInput, runs the parser and files its entities in the table, from which the query methods
 * then read. The table and the parser are addressed by the same document index, fDocIdx, which has
 * to be refreshed whenever the selection or the table changes. Queries without a document argument
 * depend on the selected document, and some also on the selected page, so selection comes first.
 * The PDFium binding is held separately and takes no part in parsing.
 */
#include "display/ZavPDFLibrary.h"
#include "display/ZavPDFiumDLL.h"

#include <algorithm>

TZavPDFLibrary::TZavPDFLibrary() : fPDFParser(std::make_unique<TQuickPDFParser>())
{
    // This entry fills index 0, so parsed documents start at index 1. RemoveDocument and
    // EnumerateEntities rely on that when they refuse an index below 1.
    fDocuments.push_back(TParseDocument{});
}

TZavPDFLibrary::~TZavPDFLibrary()
{
    // The parser and the parse results go before the PDFium binding, and Release has to run while
    // the binding object still exists.
    fPDFParser.reset();
    fDocuments.clear();
    if (fPDFium) {
        fPDFium->Release();
        fPDFium.reset();
    }
}

int TZavPDFLibrary::SelectDocument(int DocumentID)
{
    int result = PdfKitLibrary::SelectDocument(DocumentID);
    fSelectedDoc = DocumentID;
    // The index is -1 for a document that has not been parsed yet. The parser is given that value
    // too, so it does not stay on the document selected before.
    fDocIdx = FindDocument(DocumentID);
    if (fPDFParser)
        fPDFParser->SetDocument(fDocIdx);
    return result;
}

int TZavPDFLibrary::SelectPage(int PageNumber)
{
    int result = PdfKitLibrary::SelectPage(PageNumber);
    fPage = PageNumber;
    return result;
}

int TZavPDFLibrary::RemoveDocument(int DocumentID)
{
    // The index is looked up before anything is removed. The same position is then taken out of
    // the parser and the table, because both are addressed by one index and later documents move
    // down by one: removing index 1 turns index 2 into 1.
    int idx = FindDocument(DocumentID);
    if (idx >= 1) {
        if (fPDFParser)
            fPDFParser->RemoveDocument(idx);
        fDocuments.erase(fDocuments.begin() + idx);
    }
    int result = PdfKitLibrary::RemoveDocument(DocumentID);
    // The kit may have selected another document; the table index and the cache follow it.
    fSelectedDoc = PdfKitLibrary::SelectedDocument();
    fPage = PdfKitLibrary::SelectedPage();
    // The old index can be stale after the erase even when the same document is still selected, so
    // it is searched again by its ID.
    fDocIdx = FindDocument(fSelectedDoc);
    if (fPDFParser)
        fPDFParser->SetDocument(fDocIdx);
    return result;
}

int TZavPDFLibrary::FindDocument(int Document) const
{
    // The search runs from the end, so the latest entry would win if an ID occurred twice, and the
    // entry at index 0 is looked at last.
    for (int i = int(fDocuments.size()) - 1; i >= 0; --i)
        if (fDocuments[size_t(i)].DocID == Document)
            return i;
    return -1;
}

// Returns 2 when the page was parsed before, 0 when there is no parser, document or page, and
// otherwise the parser's own result, of which only 1 causes the entities to be stored.
int TZavPDFLibrary::ParsePage(double DPI, int Page, int DocumentID)
{
    SelectDocument(DocumentID);
    SelectPage(Page);
    if (!fPDFParser || !Document())
        return 0;
    // The first parse of a document creates its entry. ParseResults gets one element more than
    // there are pages because pages count from 1: a document of 12 pages gets 13 elements, and
    // element 0 stays unused.
    if (fDocIdx == -1) {
        TParseDocument entry;
        entry.DocID = DocumentID;
        entry.ParseResults.resize(size_t(PageCount()) + 1);
        fDocuments.push_back(std::move(entry));
        fDocIdx = int(fDocuments.size()) - 1;
        fPDFParser->SetDocument(fDocIdx);
        fPDFParser->SetArrayLengths(fDocIdx, PageCount());
    }
    const int count = PageCount();
    if (count < 1)
        return 0;
    // A page outside the document is taken as its nearest page; a page found parsed stays selected,
    // otherwise the page selected before is selected again, also when the parse fails.
    const int previous = SelectedPage();
    // With 12 pages, a request for page 15 becomes 12 and one for page 0 becomes 1. The parse, the
    // parsed check and the storing below all use this value, not the argument.
    const int page = std::clamp(Page, 1, count);
    SelectPage(page);
    if (fPDFParser->GetDocPageParsed(fDocIdx, page))
        return 2;
    int result = 0;
    // ParseInput is built inside the try as well, so an exception while reading the page also
    // restores the selection before it travels on. Nothing has been stored at that point.
    try {
        result = fPDFParser->ParsePage(ParseInput(DPI));
    } catch (...) {
        SelectPage(previous);
        throw;
    }
    SelectPage(previous);
    // With any other result the page keeps the entities it already had in the table.
    if (result == 1) {
        auto &pages = fDocuments[size_t(fDocIdx)].ParseResults;
        if (size_t(page) < pages.size())
            pages[size_t(page)] = fPDFParser->Entities();
    }
    return result;
}

TPDFParseInput TZavPDFLibrary::ParseInput(double DPI)
{
    QString contentError;
    // The content, the page dictionary and the page number are all read from the kit's current
    // selection, so the page must be selected before this method runs. A content error does not
    // stop it but is handed to the parser in ContentError.
    const QByteArray content = PageContent(&contentError);
    TPDFParseInput input = TPDFParseInput::ForPage(PageDictionary(), RenderCropType(), DPI, content);
    input.ContentError = contentError;
    input.GroupStates = OptionalContentGroupStates();
    // The configuration is read once per document and kept with its parse results.
    pdfkit::PdfKitObject config = GetConfigDictionary(fDocIdx);
    // A null configuration means it has not been stored yet for this document. Should the kit
    // answer null as well, it is asked again for the next page.
    if (config.isNull()) {
        config = OptionalContentConfigDictionary();
        SetConfigDictionary(fDocIdx, config);
    }
    // The flag records whether the order array exists at all, which an empty list of order items
    // alone could not tell.
    input.HasOrder = config.get("/Order").isArray();
    input.OrderItems = OptionalContentConfigOrderItems();
    input.Page = SelectedPage();
    input.PageCount = PageCount();
    return input;
}

int TZavPDFLibrary::CopyPage(int Page, int DocumentID)
{
    SelectDocument(DocumentID);
    SelectPage(Page);
    if (fDocIdx < 0 || !fPDFParser)
        return 1;
    // Nothing is parsed here: whatever entities the parser holds at the moment are filed under
    // Page, and the page's parsed flag is not touched. A page outside the table is ignored, and
    // the result is 1 either way.
    auto &pages = fDocuments[size_t(fDocIdx)].ParseResults;
    if (Page >= 1 && size_t(Page) < pages.size())
        pages[size_t(Page)] = fPDFParser->Entities();
    return 1;
}

bool TZavPDFLibrary::GetPageParsed(int APage) const
{
    // A negative index means the selected document has no entry yet, so none of its pages can
    // count as parsed.
    if (fDocIdx < 0 || !fPDFParser)
        return false;
    return fPDFParser->GetDocPageParsed(fDocIdx, APage);
}

void TZavPDFLibrary::SetPageParsed(int APage, bool Value)
{
    if (fDocIdx < 0 || !fPDFParser)
        return;
    fPDFParser->SetDocPageParsed(fDocIdx, APage, Value);
}

bool TZavPDFLibrary::Parsed(int ADoc, int APage) const
{
    return fPDFParser ? fPDFParser->Parsed(ADoc, APage) : false;
}

// The pointer leads into the table itself, so it must not be kept across a call that adds or
// removes a document. It is null when the selected document has no entry or the page is outside
// its results.
const TZavPDFEntityArrayByLayer *TZavPDFLibrary::selectedResults() const
{
    if (fDocIdx < 0 || fDocIdx >= int(fDocuments.size()))
        return nullptr;
    const auto &pages = fDocuments[size_t(fDocIdx)].ParseResults;
    if (fPage < 1 || size_t(fPage) >= pages.size())
        return nullptr;
    return &pages[size_t(fPage)];
}

// ADocIndex is a position in the table, not a document ID. Layer 0 is refused here, although
// GetEntity accepts it.
bool TZavPDFLibrary::HasEntities(int ALayer, int APage, int ADocIndex) const
{
    if (ADocIndex < 0 || ADocIndex >= int(fDocuments.size()) || ALayer < 1)
        return false;
    const auto &pages = fDocuments[size_t(ADocIndex)].ParseResults;
    if (APage < 1 || size_t(APage) >= pages.size())
        return false;
    const auto &layers = pages[size_t(APage)];
    return ALayer < int(layers.size()) && !layers[size_t(ALayer)].empty();
}

bool TZavPDFLibrary::PageHasEntities(int APage) const
{
    // This check also guarantees that fDocIdx is not negative, which the table access below
    // depends on.
    if (!GetPageParsed(APage))
        return false;
    const auto &pages = fDocuments[size_t(fDocIdx)].ParseResults;
    if (APage < 1 || size_t(APage) >= pages.size())
        return false;
    for (const auto &layer : pages[size_t(APage)])
        if (!layer.empty())
            return true;
    return false;
}

int TZavPDFLibrary::GetPageEntityCount(int APage) const
{
    // APage counts from 0 here, unlike in the other page methods: 0 asks for page 1, so every
    // access adds one.
    if (!GetPageParsed(APage + 1))
        return 0;
    const auto &pages = fDocuments[size_t(fDocIdx)].ParseResults;
    if (size_t(APage + 1) >= pages.size())
        return 0;
    int n = 0;
    for (const auto &layer : pages[size_t(APage + 1)])
        n += int(layer.size());
    return n;
}

int TZavPDFLibrary::EntityCount() const
{
    if (!fPDFParser)
        return 0;
    int n = 0;
    // This counts what the parser holds now, which need not be the stored results of the selected
    // page that Entities returns.
    for (const auto &layer : fPDFParser->Entities())
        n += int(layer.size());
    return n;
}

TZavPDFEntityArrayByLayer TZavPDFLibrary::Entities() const
{
    const auto *r = selectedResults();
    // The caller gets a copy, so changing it leaves the table alone; without results it is empty.
    return r ? *r : TZavPDFEntityArrayByLayer();
}

void TZavPDFLibrary::EnumerateEntities(int Layer, int Page, int Document)
{
    int idx = FindDocument(Document);
    if (idx < 1 || Layer < 1 || !OnEnumerateEntity)
        return;
    const auto &pages = fDocuments[size_t(idx)].ParseResults;
    if (Page < 1 || size_t(Page) >= pages.size())
        return;
    const auto &layers = pages[size_t(Page)];
    if (Layer >= int(layers.size()))
        return;
    // The handler is called while the stored array is being walked, so it must not change the
    // table, for example by removing a document.
    for (const auto &e : layers[size_t(Layer)])
        OnEnumerateEntity(e, this);
}

bool TZavPDFLibrary::GetEntity(int Layer, int Ent_No, TZavPDFEntity &theEntity) const
{
    const auto *r = selectedResults();
    if (!r || Layer < 0 || Layer >= int(r->size()))
        return false;
    // Ent_No is compared with the number stored in the entity, not with its position in the array.
    // When nothing matches, theEntity is left unchanged.
    for (const auto &e : (*r)[size_t(Layer)])
        if (e.FEntityNumber == Ent_No) {
            theEntity.CopyEntity(e);
            return true;
        }
    return false;
}

bool TZavPDFLibrary::NextEntity(int Layer, int Ent_No, TZavPDFEntity &theEntity) const
{
    const auto *r = selectedResults();
    if (!r || Layer < 0 || Layer >= int(r->size()))
        return false;
    // The next entity is the neighbour in the array, not the one with the next higher number. With
    // numbers 4, 7, 9 stored in that order, 4 gives 7, and 9 gives false because it is the last.
    const auto &arr = (*r)[size_t(Layer)];
    for (size_t i = 0; i < arr.size(); ++i)
        if (arr[i].FEntityNumber == Ent_No) {
            if (i + 1 >= arr.size())
                return false;
            theEntity.CopyEntity(arr[i + 1]);
            return true;
        }
    return false;
}

rtl::TColor TZavPDFLibrary::getLayerColor(int Layer) const
{
    const auto *r = selectedResults();
    if (!r || Layer < 0 || Layer >= int(r->size()) || (*r)[size_t(Layer)].empty())
        return 0;
    // The first entity stands for the whole layer. The 0 returned for a missing or empty layer
    // cannot be told from a stroke colour of 0.
    return (*r)[size_t(Layer)].front().FStrokeColor;
}

int TZavPDFLibrary::LayerOCG(int ALayer) const
{
    return fPDFParser ? fPDFParser->GetLayerOCG(ALayer) : -1;
}

QString TZavPDFLibrary::LayerName(int ALayer) const
{
    // Layer names shown to users come from the page-layer answers; this one only numbers the layer.
    return QStringLiteral("Layer ") + QString::number(ALayer);
}

int TZavPDFLibrary::PageLayerCount(int APage) const
{
    return fPDFParser ? fPDFParser->GetPageLayerCount(APage) : 0;
}

int TZavPDFLibrary::PageLayerLayer(int APage, int ALayer) const
{
    return fPDFParser ? fPDFParser->GetPageLayerLayer(APage, ALayer) : -1;
}

QString TZavPDFLibrary::PageLayerName(int APage, int ALayer) const
{
    return fPDFParser ? fPDFParser->GetPageLayerName(APage, ALayer) : QString();
}

int TZavPDFLibrary::PageLayerOCG(int APage, int ALayer) const
{
    return fPDFParser ? fPDFParser->GetPageLayerOCG(APage, ALayer) : -1;
}

pdfkit::PdfKitObject TZavPDFLibrary::GetConfigDictionary(int ADocIdx) const
{
    if (ADocIdx < 0 || ADocIdx >= int(fDocuments.size()))
        return pdfkit::PdfKitObject();
    return fDocuments[size_t(ADocIdx)].ConfigDict;
}

void TZavPDFLibrary::SetConfigDictionary(int ADocIdx, const pdfkit::PdfKitObject &Value)
{
    if (ADocIdx < 0 || ADocIdx >= int(fDocuments.size()))
        return;
    fDocuments[size_t(ADocIdx)].ConfigDict = Value;
}

TZavPDFEntityArrayByLayer TZavPDFLibrary::Doc0Entities() const
{
    // Index 1 is the first parsed document still in the table, and its element 1 is page 1. Both
    // sizes must therefore be at least 2.
    if (fDocuments.size() < 2 || fDocuments[1].ParseResults.size() < 2)
        return TZavPDFEntityArrayByLayer();
    return fDocuments[1].ParseResults[1];
}

int TZavPDFLibrary::Doc0EntitiesLength(int ALayer) const
{
    if (fDocuments.size() < 2 || fDocuments[1].ParseResults.size() < 2)
        return 0;
    const auto &layers = fDocuments[1].ParseResults[1];
    if (ALayer < 0 || ALayer >= int(layers.size()))
        return 0;
    return int(layers[size_t(ALayer)].size());
}

void TZavPDFLibrary::AddEntity(int ALayer, const TZavPDFEntity &AEntity)
{
    if (fPDFParser)
        fPDFParser->AddEntity(ALayer, AEntity);
}

void TZavPDFLibrary::AddLayer()
{
    if (fPDFParser)
        fPDFParser->AddLayer();
}

pdfkit::PdfKitRenderSettings TZavPDFLibrary::GDIPlusSettings() const
{
    // The settings live in the parser alone. Without one the getter answers defaults and the
    // setter drops the value.
    return fPDFParser ? fPDFParser->GDIPlusSettings : pdfkit::PdfKitRenderSettings();
}

void TZavPDFLibrary::SetGDIPlusSettings(const pdfkit::PdfKitRenderSettings &Value)
{
    if (fPDFParser)
        fPDFParser->GDIPlusSettings = Value;
}

int TZavPDFLibrary::RenderCropType() const
{
    return fPDFParser ? fPDFParser->RenderCropType : -1;
}

void TZavPDFLibrary::SetRenderCropType(int Value)
{
    if (fPDFParser)
        fPDFParser->RenderCropType = Value;
}

QByteArray TZavPDFLibrary::OperandString() const
{
    return fPDFParser ? fPDFParser->OperandString() : QByteArray();
}

int TZavPDFLibrary::SetPDFiumFileName(const QString &FileName)
{
    // Once a library is bound, another file name is refused with -1, and the same name is simply
    // confirmed with 1.
    if (fPDFium) {
        if (fPDFium->DLLFileName() != FileName)
            return -1;
        fPDFiumFileName = FileName;
        return 1;
    }
    auto binding = std::make_unique<TZavPDFiumDLL>();
    // The binding stays local until it has attached, so a failure returns 0 with neither the
    // member nor the stored file name changed.
    if (!binding->Attach(FileName))
        return 0;
    binding->FPDF_InitLibrary();
    fPDFium = std::move(binding);
    fPDFiumFileName = FileName;
    return 1;
}

int TZavPDFLibrary::LoadPDFium()
{
    // The current binding is dropped before the new one attaches, so a result of 0 leaves none
    // bound.
    fPDFium.reset();
    auto binding = std::make_unique<TZavPDFiumDLL>();
    if (!binding->Attach(fPDFiumFileName))
        return 0;
    binding->AddRef();
    binding->FPDF_InitLibrary();
    fPDFium = std::move(binding);
    return 1;
}

int TZavPDFLibrary::SelectRenderer(int Renderer)
{
    // Pages are rendered by the kit whichever renderer is chosen; the choice is kept for callers.
    fRenderer = Renderer;
    return 1;
}
