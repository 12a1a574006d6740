/*
 * Keeps parse results so that a page already parsed is not run again. Three tables, indexed by
 * document number, hold the parsed flags, the layer table and the layers of each page, and they
 * are grown and erased together. The entities are different: there is one set, replaced by each
 * parse, so it belongs to the page parsed last. SetDocument chooses the document that ParsePage
 * and the layer queries work on. ParsePage checks the flag, runs a TPDFParser that writes into
 * these tables, and then sets the flag.
 */
#include "display/QuickPDFParse.h"

#include <algorithm>

// One empty slot per table makes document 0, the initial current document, valid from the start.
TQuickPDFParser::TQuickPDFParser() : FDocLayerOCGArray(1), FDocPageLayerArray(1), FDocPageParsedArray(1) { }

TQuickPDFParser::~TQuickPDFParser() = default;

// The number is used directly as an index, so document 3 needs 4 slots. The tables only grow here,
// and what other documents stored is kept. A negative number leaves no current document, and the
// layer queries then return their defaults.
void TQuickPDFParser::SetDocument(int Value)
{
    FDocument = Value;
    if (Value >= 1) {
        size_t need = size_t(Value) + 1;
        if (FDocLayerOCGArray.size() < need) {
            FDocLayerOCGArray.resize(need);
            FDocPageLayerArray.resize(need);
            FDocPageParsedArray.resize(need);
        }
    }
}

void TQuickPDFParser::SetArrayLengths(int ADoc, int APageCount)
{
    if (ADoc < 0 || APageCount < 0)
        return;
    if (size_t(ADoc) >= FDocLayerOCGArray.size()) {
        FDocLayerOCGArray.resize(size_t(ADoc) + 1);
        FDocPageLayerArray.resize(size_t(ADoc) + 1);
        FDocPageParsedArray.resize(size_t(ADoc) + 1);
    }
    FDocPageLayerArray[size_t(ADoc)].resize(size_t(APageCount));
    FDocLayerOCGArray[size_t(ADoc)].resize(size_t(APageCount));
    FDocPageParsedArray[size_t(ADoc)].resize(size_t(APageCount));
}

// Documents behind ADoc move down by one, so after removing 2 the former 3 is found as 2.
// FDocument and the entities are left as they are.
void TQuickPDFParser::RemoveDocument(int ADoc)
{
    if (ADoc < 0 || size_t(ADoc) >= FDocLayerOCGArray.size())
        return;
    FDocLayerOCGArray.erase(FDocLayerOCGArray.begin() + ADoc);
    FDocPageLayerArray.erase(FDocPageLayerArray.begin() + ADoc);
    FDocPageParsedArray.erase(FDocPageParsedArray.begin() + ADoc);
}

// Pages count from 1 and their flags from 0. Unknown documents and pages count as not parsed.
bool TQuickPDFParser::GetDocPageParsed(int ADoc, int APage) const
{
    if (ADoc < 0 || size_t(ADoc) >= FDocPageParsedArray.size())
        return false;
    const auto &flags = FDocPageParsedArray[size_t(ADoc)];
    if (APage < 1 || size_t(APage) > flags.size())
        return false;
    return flags[size_t(APage - 1)];
}

// Clearing a flag makes the next ParsePage run that page again. Numbers out of range are ignored
// and do not grow the table.
void TQuickPDFParser::SetDocPageParsed(int ADoc, int APage, bool Value)
{
    if (ADoc < 0 || size_t(ADoc) >= FDocPageParsedArray.size())
        return;
    auto &flags = FDocPageParsedArray[size_t(ADoc)];
    if (APage < 1 || size_t(APage) > flags.size())
        return;
    flags[size_t(APage - 1)] = Value;
}

// Tells whether some page other than APage has been parsed. With only page 1 flagged, asking for
// page 1 gives false and for page 2 true; GetDocPageParsed answers for the page itself.
bool TQuickPDFParser::Parsed(int ADoc, int APage) const
{
    if (ADoc < 0 || size_t(ADoc) >= FDocPageParsedArray.size())
        return false;
    const auto &flags = FDocPageParsedArray[size_t(ADoc)];
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i] && int(i) + 1 != APage)
            return true;
    return false;
}

void TQuickPDFParser::AddLayer()
{
    FEntities.emplace_back();
}

// The stored copy gets the layer it is filed under, whatever AEntity said. Its entity number is
// kept as given, and the lookups below search by it.
void TQuickPDFParser::AddEntity(int ALayer, const TZavPDFEntity &AEntity)
{
    if (ALayer < 0 || ALayer >= int(FEntities.size()))
        return;
    TZavPDFEntity copy = AEntity;
    copy.FLayer = ALayer;
    FEntities[size_t(ALayer)].push_back(std::move(copy));
}

// Searches by entity number, not by position in the layer. theEntity is left untouched when
// nothing matches.
bool TQuickPDFParser::GetEntity(int Layer, int Ent_No, TZavPDFEntity &theEntity) const
{
    if (Layer < 0 || Layer >= int(FEntities.size()))
        return false;
    for (const auto &e : FEntities[size_t(Layer)])
        if (e.FEntityNumber == Ent_No) {
            theEntity = e;
            return true;
        }
    return false;
}

// Next means next in stored order on the same layer, whatever its number. False covers both the
// last entity and a number that is not found.
bool TQuickPDFParser::NextEntity(int Layer, int Ent_No, TZavPDFEntity &theEntity) const
{
    if (Layer < 0 || Layer >= int(FEntities.size()))
        return false;
    const auto &arr = FEntities[size_t(Layer)];
    for (size_t i = 0; i < arr.size(); ++i)
        if (arr[i].FEntityNumber == Ent_No) {
            if (i + 1 >= arr.size())
                return false;
            theEntity = arr[i + 1];
            return true;
        }
    return false;
}

// -1 means no such document or layer, while 0 is a real entry without a group, such as a label or
// the default layer.
int TQuickPDFParser::GetLayerOCG(int ALayer) const
{
    if (!docValid())
        return -1;
    const auto &t = FDocLayerOCGArray[size_t(FDocument)];
    if (ALayer < 0 || ALayer >= int(t.size()))
        return -1;
    return t[size_t(ALayer)].OCG;
}

QString TQuickPDFParser::GetLayerName(int ALayer) const
{
    if (!docValid())
        return QString();
    const auto &t = FDocLayerOCGArray[size_t(FDocument)];
    if (ALayer < 0 || ALayer >= int(t.size()))
        return QString();
    return t[size_t(ALayer)].Name;
}

// APage counts from 0 here, so page 1 as given to ParsePage is APage 0. The three queries below
// use this count as their whole range check, which also covers the document.
int TQuickPDFParser::GetPageLayerCount(int APage) const
{
    if (!docValid())
        return 0;
    const auto &pages = FDocPageLayerArray[size_t(FDocument)];
    if (APage < 0 || APage >= int(pages.size()))
        return 0;
    return int(pages[size_t(APage)].Layers.size());
}

int TQuickPDFParser::GetPageLayerLayer(int APage, int ALayer) const
{
    if (ALayer < 0 || ALayer >= GetPageLayerCount(APage))
        return -1;
    return FDocPageLayerArray[size_t(FDocument)][size_t(APage)].Layers[size_t(ALayer)].LayerNo;
}

QString TQuickPDFParser::GetPageLayerName(int APage, int ALayer) const
{
    if (ALayer < 0 || ALayer >= GetPageLayerCount(APage))
        return QString();
    return FDocPageLayerArray[size_t(FDocument)][size_t(APage)].Layers[size_t(ALayer)].Name;
}

int TQuickPDFParser::GetPageLayerOCG(int APage, int ALayer) const
{
    if (ALayer < 0 || ALayer >= GetPageLayerCount(APage))
        return -1;
    return FDocPageLayerArray[size_t(FDocument)][size_t(APage)].Layers[size_t(ALayer)].OCG;
}

int TQuickPDFParser::ParsePage(const TPDFParseInput &Input)
{
    FLastRenderError.clear();
    if (FDocument < 0 || Input.Page < 1)
        return 0;
    // Makes sure the tables reach the current document before they are indexed.
    SetDocument(FDocument);
    auto &flags = FDocPageParsedArray[size_t(FDocument)];
    while (flags.size() < size_t(Input.Page))
        flags.push_back(false);
    // Nothing is reloaded in this case, so the stored entities may still be those of another page.
    if (flags[size_t(Input.Page - 1)])
        return 2;
    parsePage(Input);
    // Set whatever error text the run left, so a page with faulty content is not parsed again on
    // the next call.
    FDocPageParsedArray[size_t(FDocument)][size_t(Input.Page - 1)] = true;
    return 1;
}

void TQuickPDFParser::parsePage(const TPDFParseInput &Input)
{
    TPDFParser parser(Input);
    parser.Document = FDocument;
    parser.GDIPlusSettings = GDIPlusSettings;

    // With an order list, layer n is its n-th item (groups and labels alike); without one the
    // document has the single layer 1, "Default".
    const size_t n = Input.OrderItems.size();
    FEntities.clear();
    // Slot 0 is a spare that lets layer numbers serve as indexes: 3 order items give 4 slots, none
    // gives 2.
    FEntities.resize(n == 0 ? 2 : n + 1);
    TLayerOCGArray &table = FDocLayerOCGArray[size_t(FDocument)];
    table.assign(FEntities.size(), TLayerOCGArrayEntry());
    for (size_t i = 1; i < table.size(); ++i) {
        // An order list that is present but empty fails the second test, so its layer 1 is also
        // named "Default".
        if (Input.HasOrder && i - 1 < n) {
            const auto &item = Input.OrderItems[i - 1];
            // Only groups carry a handle the content can be matched with; labels get 0.
            table[i].OCG = item.IsGroup ? item.Handle : 0;
            table[i].Name = item.Name;
            table[i].ObjectNumber = item.Handle > 0 ? item.ObjectNumber : -1;
        } else {
            table[i].OCG = 0;
            table[i].Name = QStringLiteral("Default");
            table[i].ObjectNumber = -1;
        }
    }

    // The parser works directly on the cache's own tables, so both have to be sized and filled
    // before Parse runs.
    parser.DocLayerOCGArray = &FDocLayerOCGArray;
    parser.Entities = &FEntities;
    parser.Parse();

    TPageLayerArray &pages = FDocPageLayerArray[size_t(FDocument)];
    if (pages.empty())
        pages.resize(size_t(std::max(Input.PageCount, 0)));
    // Covers a page number beyond the stated page count.
    if (size_t(Input.Page) > pages.size())
        pages.resize(size_t(Input.Page));
    TLayerArray &list = pages[size_t(Input.Page - 1)].Layers;
    list.clear();
    const QString &layers = parser.LayerString();
    // The commas on both sides keep layer 1 from matching inside 12: ",12," contains neither ",1,"
    // nor ",2,". Slot 0 is skipped.
    for (size_t j = 1; j < table.size(); ++j)
        if (layers.contains(QLatin1Char(',') + QString::number(j) + QLatin1Char(',')))
            list.push_back(TLayerArrayEntry{int(j), table[j].OCG, table[j].Name});
    // Without an order list a page reports its single layer even when the run noted none; with
    // one, its list may stay empty.
    if (!Input.HasOrder && list.empty())
        list.push_back(TLayerArrayEntry{1, 0, QStringLiteral("Default")});

    FOperandString = parser.OperandString();
    // A failure to read the content takes precedence over what the parser reported, since the
    // parser then had only empty content to work on.
    FLastRenderError =
        Input.ContentError.isEmpty() ? parser.ErrorDesc() : TPDFParser::ContentErrorText(Input.ContentError, 0);
}
