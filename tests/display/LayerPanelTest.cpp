// Invariants of the layer panel and the layers dialog, on a DXF drawing and a layered PDF:
// - a short visibility text is extended with "1" to the layer count + 2 before use, and every
//   layer's character ends as the viewer's visibility of it;
// - with hide-empty on, layers without entities are hidden in the viewer and not listed; rows are
//   sorted by name and still act on their own layer;
// - bulbs show and hide, the freeze column freezes and thaws, each change reports the text and
//   re-lays the CAD picture once; a frozen layer's visibility never changes;
// - the menu operations act on exactly the rows they name;
// - the dialog lists the panel's rows; OK keeps its visibility and freeze changes, Cancel puts
//   back the visibility text and the frozen states the drawing had;
// - the caption panel and the button bar show the panel styler's face colour, and the panel's own
//   again once the styler is gone.
#include "common/PdfFixtures.h"
#include "dialogs/TestSupport.h"
#include "display/FakeViewers.h"
#include "display/OpeningFixtures.h"
#include "display/ZavAdvLayers_II.h"
#include "display/ZavLayerPanel_II.h"
#include "platform/cad/CadLoader.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// The layer table of layers.dxf: 0, Defpoints, WALLS, DOORS, EMPTY_A, ANNO, EMPTY_B, GRID;
// Defpoints, EMPTY_A and EMPTY_B hold nothing.
constexpr int kLayers = 8;
enum : int { L0, DEFPOINTS, WALLS, DOORS, EMPTY_A, ANNO, EMPTY_B, GRID };

// A panel showing layers.dxf through a CAD viewer, with the owner's two texts.
struct CadRig
{
    FakeCADViewer viewer;
    TZavLayerPanel_II panel;
    QString visibility, frozen;
    QStringList reports;
    std::vector<std::pair<int, bool>> clicks;

    CadRig()
    {
        const QString file = openingfixtures::path("layers.dxf");
        viewer.picture = std::shared_ptr<cad::CadDrawing>(cad::CadLoader::load(file));
        panel.resize(180, 300);
        panel.OnGetLayerVisibility = [this](QString &t, QObject *) { t = visibility; };
        panel.OnUpdateLayerVisibility = [this](const QString &t, QObject *) {
            visibility = t;
            reports << QStringLiteral("visible ") + t;
        };
        panel.OnGetLayerFreeze = [this](QString &t, QObject *) { t = frozen; };
        panel.OnUpdateLayerFreeze = [this](const QString &t, QObject *) {
            frozen = t;
            reports << QStringLiteral("frozen ") + t;
        };
        panel.OnLayerClick = [this](int layer, bool visible, QObject *) { clicks.emplace_back(layer, visible); };
    }
    void fill(QString text = QString())
    {
        visibility = text;
        panel.HandleCADLayers(&viewer, visibility, false, false);
    }
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < panel.Grid->rowCount(); ++r)
            out << panel.Grid->Name(r);
        return out;
    }
    int rowOf(const QString &name) const { return int(names().indexOf(name)); }
    QString viewerText() const
    {
        QString t;
        for (int i = 0; i < kLayers; ++i)
            t += viewer.getLayerVisible(i) ? QLatin1Char('1') : QLatin1Char('0');
        return t;
    }
};

// A panel showing the three-layer PDF page through a raster/PDF viewer.
struct PdfRig
{
    TZavPDFLibrary library;
    FakeVectorViewer viewer;
    TZavLayerPanel_II panel;
    QString visibility;
    int snapInvalidations = 0;

    explicit PdfRig(const QByteArray &pdf = pdffixtures::ThreeLayers())
    {
        viewer.image->setQuickPDF(&library);
        viewer.image->setUsingPDFLibrary(true);
        QBuffer buffer;
        buffer.setData(pdf);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_TRUE(viewer.image->LoadPDFStream(&buffer, 1));
        viewer.image->UpdateDPI(72, 72);
        EXPECT_TRUE(viewer.image->QuickPDFToBitmap(true, true));
        panel.OnGetLayerVisibility = [this](QString &t, QObject *) { t = visibility; };
        panel.OnUpdateLayerVisibility = [this](const QString &t, QObject *) { visibility = t; };
        panel.OnInvalidateSnapMatrix = [this](QObject *) { ++snapInvalidations; };
    }
    bool groupVisible(const QString &name) const
    {
        for (int layer = 1; layer <= viewer.image->LayerCount(); ++layer)
            if (viewer.image->getLayerName(layer) == name)
                return viewer.image->getLayerVisible(viewer.image->GetPDFOCGItemID(layer));
        ADD_FAILURE() << "no layer " << name.toStdString();
        return false;
    }
};

} // namespace

TEST(LayerText, ShortTextsAreExtendedToTheLayerCountPlusTwo)
{
    struct Case
    {
        const char *name;
        QString text;
        int layers;
        QString extended;
    };
    const Case cases[] = {
        {"three characters, five layers", "010", 5, "0101111"}, {"empty, three layers", "", 3, "11111"},
        {"count + 1 is long enough", "000000", 5, "000000"},    {"count exactly is extended", "00000", 5, "0000011"},
        {"longer texts stay", "0000000000", 2, "0000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString t = c.text;
        ExtendLayerText(t, c.layers);
        EXPECT_EQ(t, c.extended);
    }
    EXPECT_TRUE(LayerVisible("0", 5));
    QString t = "00";
    SetLayerChar(t, 5, true);
    EXPECT_EQ(t, "00");
}

TEST(LayerPanelCAD, FillsFromTheOwnersTextWithEmptyLayersHidden)
{
    ASSERT_FALSE(openingfixtures::dir().isEmpty()) << "the fixtures could not be written (python3-ezdxf)";
    struct Case
    {
        const char *name;
        bool hideEmpty;
        QString text;
        QStringList names;
        QString viewerText, handedBack;
    };
    const Case cases[] = {
        {"hide empty, no text", true, "", {"0", "ANNO", "DOORS", "GRID", "WALLS"}, "10110101", "1011010111"},
        {"hide empty, DOORS hidden", true, "1110", {"0", "ANNO", "DOORS", "GRID", "WALLS"}, "10100101", "1010010111"},
        {"every layer, owner's text",
         false,
         "0111011",
         {"0", "ANNO", "Defpoints", "DOORS", "EMPTY_A", "EMPTY_B", "GRID", "WALLS"},
         "01110111",
         "0111011111"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CadRig rig;
        if (!c.hideEmpty) {
            rig.panel.setViewer(&rig.viewer);
            rig.visibility = c.text;
            rig.panel.setHideEmptyLayers(false);
        } else {
            rig.fill(c.text);
        }
        EXPECT_EQ(rig.names(), c.names);
        EXPECT_EQ(rig.panel.ButtonCount(), c.names.size());
        EXPECT_EQ(rig.viewerText(), c.viewerText);
        if (c.hideEmpty) {
            EXPECT_EQ(rig.visibility, c.handedBack);
        }
        // The four-column CAD grid and the freeze buttons.
        EXPECT_EQ(rig.panel.Grid->columnCount(), 4);
        EXPECT_FALSE(rig.panel.btnFreeze->isHidden());
        for (int r = 0; r < rig.panel.Grid->rowCount(); ++r)
            EXPECT_EQ(rig.panel.Grid->Bulb(r),
                      c.viewerText[rig.panel.OCGArray()[size_t(rig.panel.Grid->EntryOfRow(r))].Layer] == '1');
        EXPECT_EQ(rig.viewer.openBrackets, 0);
    }
}

TEST(LayerPanelCAD, BulbsAndFreezeIconsChangeTheirOwnLayerAndReport)
{
    CadRig rig;
    rig.fill();
    const int doors = rig.rowOf("DOORS");
    rig.viewer.relays = 0;
    rig.panel.CellClick(doors, 1);
    EXPECT_FALSE(rig.viewer.getLayerVisible(DOORS));
    EXPECT_FALSE(rig.panel.Grid->Bulb(doors));
    EXPECT_EQ(rig.visibility[DOORS], QLatin1Char('0'));
    EXPECT_EQ(rig.viewer.relays, 1);
    ASSERT_EQ(rig.clicks.size(), 1u);
    EXPECT_EQ(rig.clicks[0], std::make_pair(int(DOORS), false));

    // Freezing WALLS: the frozen text (short here) gets its character; one re-lay.
    const int walls = rig.rowOf("WALLS");
    rig.frozen = "0";
    rig.viewer.relays = 0;
    rig.panel.CellClick(walls, 2);
    EXPECT_TRUE(rig.viewer.getIsFrozen(WALLS));
    EXPECT_TRUE(rig.panel.Grid->FreezeIcon(walls));
    EXPECT_EQ(rig.frozen, "00100000");
    EXPECT_EQ(rig.viewer.relays, 1);

    // The bulb of a frozen layer changes nothing in the drawing, but is still reported.
    rig.reports.clear();
    rig.panel.CellClick(walls, 1);
    EXPECT_TRUE(rig.viewer.getLayerVisible(WALLS));
    EXPECT_TRUE(rig.panel.Grid->Bulb(walls));
    EXPECT_EQ(rig.reports.size(), 1);
    ASSERT_EQ(rig.clicks.size(), 2u);
    EXPECT_EQ(rig.clicks[1], std::make_pair(int(WALLS), false));
}

TEST(LayerPanelCAD, AllButtonsReLayOnceAndSpareFrozenLayers)
{
    CadRig rig;
    rig.fill();
    rig.viewer.FreezeLayer(ANNO, true);
    rig.viewer.relays = 0;
    rig.panel.btnHide->click();
    EXPECT_EQ(rig.viewerText(), "00000100"); // only the frozen ANNO stays visible
    EXPECT_EQ(rig.visibility.left(kLayers), "00000100");
    EXPECT_EQ(rig.viewer.relays, 1);

    rig.panel.btnShow->click();
    EXPECT_EQ(rig.viewerText(), "10110101");

    // Thaw all with no frozen text: the text is extended with thawed layers, never frozen ones.
    rig.frozen.clear();
    rig.viewer.relays = 0;
    rig.panel.btnThaw->click();
    EXPECT_EQ(rig.frozen, "00000000");
    EXPECT_FALSE(rig.viewer.getIsFrozen(ANNO));
    EXPECT_EQ(rig.viewer.relays, 1);
    rig.panel.btnFreeze->click();
    EXPECT_EQ(rig.frozen, "10110101");
    for (int r = 0; r < rig.panel.Grid->rowCount(); ++r)
        EXPECT_TRUE(rig.panel.Grid->FreezeIcon(r)) << r;
}

TEST(LayerPanelCAD, MenuOperationsActOnTheRowsTheyName)
{
    struct Case
    {
        const char *name;
        std::function<void(CadRig &, QString &)> act;
        QString viewerText, text;
    };
    const Case cases[] = {
        {"hide one layer", [](CadRig &r, QString &t) { r.panel.HideLayerCAD(&r.viewer, DOORS, t); }, "10100101",
         "1010010111"},
        {"hide the others", [](CadRig &r, QString &t) { r.panel.HideOtherLayersCAD(&r.viewer, DOORS, t); }, "00010000",
         "0001000011"},
        {"hide a list",
         [](CadRig &r, QString &t) {
             r.panel.HideLayerListCAD(&r.viewer, {WALLS, GRID}, t);
         },
         "10010100", "1001010011"},
        {"show a list",
         [](CadRig &r, QString &t) {
             r.panel.ShowLayerListCAD(&r.viewer, {WALLS, GRID}, t);
         },
         "00100001", "0010000111"},
        {"a layer that is not listed", [](CadRig &r, QString &t) { r.panel.HideLayerCAD(&r.viewer, EMPTY_A, t); },
         "10110101", "1011010111"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CadRig rig;
        rig.fill();
        QString text = rig.visibility;
        c.act(rig, text);
        EXPECT_EQ(rig.viewerText(), c.viewerText);
        EXPECT_EQ(text, c.text);
    }
}

TEST(LayerPanelCAD, FreezeListsLeaveTheTextAlone)
{
    CadRig rig;
    rig.fill();
    QString text = rig.visibility;
    rig.viewer.relays = 0;
    rig.panel.FreezeLayerListCAD(&rig.viewer, {WALLS, ANNO}, text);
    EXPECT_TRUE(rig.viewer.getIsFrozen(WALLS));
    EXPECT_TRUE(rig.viewer.getIsFrozen(ANNO));
    EXPECT_FALSE(rig.viewer.getIsFrozen(DOORS));
    EXPECT_EQ(rig.viewer.relays, 1);
    rig.panel.ThawLayerListCAD(&rig.viewer, {WALLS}, text);
    EXPECT_FALSE(rig.viewer.getIsFrozen(WALLS));
    for (int layer : {L0, DOORS, ANNO, GRID})
        EXPECT_TRUE(rig.viewer.getIsFrozen(layer)) << layer;
    EXPECT_FALSE(rig.viewer.getIsFrozen(EMPTY_A)); // not listed
    EXPECT_EQ(text, rig.visibility);
    EXPECT_EQ(rig.panel.Grid->currentRow(), 0); // "0", the first row not in the list

    QString frozen = "00000000";
    rig.panel.FreezeOtherLayersCAD(&rig.viewer, GRID, frozen);
    EXPECT_EQ(frozen, "10110100");
}

TEST(LayerPanelCAD, ADrawingWithoutLayersMakesTheMenuOperationsDoNothing)
{
    FakeCADViewer empty;
    empty.picture = std::make_shared<cad::CadDrawing>();
    TZavLayerPanel_II panel;
    QString text = "1";
    panel.HideLayerCAD(&empty, 0, text);
    panel.HideOtherLayersCAD(&empty, 0, text);
    EXPECT_EQ(text, "1");
    EXPECT_EQ(empty.relays, 0);
}

TEST(LayerPanelStyle, TheCaptionAndButtonBarsTakeTheStylersFace)
{
    TZavLayerPanel_II panel;
    panel.resize(180, 300);
    const QColor plain = panel.pnlButtons->grab().toImage().pixelColor(1, 1);
    const QColor face(90, 140, 200);
    auto styler = std::make_unique<TAdvPanelStyler>(nullptr);
    styler->FaceColor = rtl::FromQColor(face);
    panel.setPanelStyler(styler.get());
    // A corner of each bar where no button or label lies.
    for (TZavAdvGroupBox *bar : {panel.pnlCaption, panel.pnlButtons}) {
        SCOPED_TRACE(bar == panel.pnlCaption ? "caption" : "buttons");
        EXPECT_EQ(bar->grab().toImage().pixelColor(bar->width() / 2, bar->height() - 1), face);
    }
    styler.reset();
    EXPECT_EQ(panel.PanelStyler(), nullptr);
    EXPECT_EQ(panel.pnlButtons->grab().toImage().pixelColor(1, 1), plain);
}

TEST(LayerPanelPDF, ListsThePagesLayersAndHidesTheirGroups)
{
    PdfRig rig;
    rig.panel.setPage(1);
    rig.visibility = "1101"; // layer 2 (group A) hidden
    rig.panel.HandlePDFLayers(&rig.viewer, rig.visibility, false);
    EXPECT_EQ(rig.panel.Grid->columnCount(), 3);
    EXPECT_TRUE(rig.panel.btnFreeze->isHidden());
    QStringList names;
    for (int r = 0; r < rig.panel.Grid->rowCount(); ++r)
        names << rig.panel.Grid->Name(r);
    EXPECT_EQ(names, (QStringList{"A", "B", "C"}));
    EXPECT_FALSE(rig.groupVisible("A"));
    EXPECT_TRUE(rig.groupVisible("B"));
    EXPECT_EQ(rig.visibility, "110111");
    EXPECT_EQ(rig.snapInvalidations, 1);

    // B's bulb hides group B and writes the character of its layer number.
    rig.panel.CellClick(1, 1);
    EXPECT_FALSE(rig.groupVisible("B"));
    EXPECT_EQ(rig.visibility, "110011");
    rig.panel.ShowClick(true);
    EXPECT_TRUE(rig.groupVisible("A"));
    EXPECT_TRUE(rig.groupVisible("B"));
    EXPECT_EQ(rig.visibility, "111111");

    // Hide-empty belongs to CAD drawings.
    rig.panel.setHideEmptyLayers(false);
    EXPECT_TRUE(rig.panel.HideEmptyLayers());
}

TEST(LayerPanelPDF, APageWithoutLayersThatHoldEntitiesShowsTheNote)
{
    // The document has layers, but the page draws outside all of them.
    PdfRig rig(pdffixtures::MakePdf({
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] /D << /Order [5 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << >> >>",
        pdffixtures::Stream("0 G 4 w 10 5 m 10 95 l S\n"),
        "<< /Type /OCG /Name (A) >>",
    }));
    rig.panel.HandlePDFLayers(&rig.viewer, rig.visibility, false);
    EXPECT_EQ(rig.panel.ButtonCount(), 0);
    EXPECT_TRUE(rig.panel.Grid->isHidden());
    EXPECT_FALSE(rig.panel.pnlNote->isHidden());
    EXPECT_EQ(rig.panel.lblNote->text(), QStringLiteral("This drawing has no usable layers"));
    EXPECT_FALSE(rig.panel.btnShow->isEnabled());
    EXPECT_FALSE(rig.panel.btnHide->isEnabled());
}

TEST(LayersDialog, ListsThePanelsRowsAndOKKeepsItsChanges)
{
    CadRig rig;
    rig.fill();
    rig.viewer.FreezeLayer(GRID, true);
    rig.frozen = "00000001";
    QStringList dialogNames;
    std::vector<bool> dialogFrozen;
    whenModal<TfrmAdvLayers_II>([&](TfrmAdvLayers_II *d) {
        for (int r = 0; r < d->asgLayers->rowCount(); ++r) {
            dialogNames << d->asgLayers->Name(r);
            dialogFrozen.push_back(d->asgLayers->FreezeIcon(r));
        }
        EXPECT_EQ(d->asgLayers->columnCount(), 4);
        EXPECT_FALSE(d->btnFreeze->isHidden());
        EXPECT_EQ(d->asgLayers->Color(d->asgLayers->RowOfEntry(0)),
                  rig.viewer.getLayerColor(rig.panel.OCGArray()[0].Layer));
        // Second row (entry order): hide it; freeze the third.
        d->CellClick(1, 1);
        d->CellClick(2, 2);
        d->btnOK->click();
    });
    rig.panel.ShowDialog();
    // The dialog keeps the panel's entry order: the layer table order of the listed layers.
    EXPECT_EQ(dialogNames, (QStringList{"0", "WALLS", "DOORS", "ANNO", "GRID"}));
    EXPECT_EQ(dialogFrozen, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_FALSE(rig.viewer.getLayerVisible(WALLS));
    EXPECT_EQ(rig.visibility[WALLS], QLatin1Char('0'));
    EXPECT_TRUE(rig.viewer.getIsFrozen(DOORS));
    EXPECT_EQ(rig.frozen, "00010001");
    EXPECT_TRUE(rig.panel.Grid->FreezeIcon(rig.rowOf("DOORS")));
}

TEST(LayersDialog, CancelPutsBackVisibilityAndFreezing)
{
    CadRig rig;
    rig.fill();
    rig.viewer.FreezeLayer(ANNO, true);
    const QString before = rig.visibility;
    rig.reports.clear();
    whenModal<TfrmAdvLayers_II>([&](TfrmAdvLayers_II *d) {
        d->ShowAll(false);
        // Hide All leaves the frozen layer's visibility.
        EXPECT_TRUE(rig.viewer.getLayerVisible(ANNO));
        EXPECT_FALSE(rig.viewer.getLayerVisible(WALLS));
        d->FreezeAll(false);
        EXPECT_FALSE(rig.viewer.getIsFrozen(ANNO));
        d->btnCancel->click();
    });
    rig.panel.ShowDialog();
    EXPECT_EQ(rig.viewerText(), "10110101");
    EXPECT_EQ(rig.visibility, before);
    EXPECT_TRUE(rig.viewer.getIsFrozen(ANNO));
    EXPECT_FALSE(rig.viewer.getIsFrozen(WALLS));
    EXPECT_TRUE(rig.reports.isEmpty());
}

TEST(LayersDialog, APDFHasNoFreezeButtonsAndIsSortedByName)
{
    PdfRig rig;
    rig.panel.HandlePDFLayers(&rig.viewer, rig.visibility, false);
    QStringList names;
    whenModal<TfrmAdvLayers_II>([&](TfrmAdvLayers_II *d) {
        EXPECT_TRUE(d->btnFreeze->isHidden());
        EXPECT_TRUE(d->btnThaw->isHidden());
        EXPECT_EQ(d->asgLayers->columnCount(), 3);
        for (int r = 0; r < d->asgLayers->rowCount(); ++r)
            names << d->asgLayers->Name(r);
        d->CellClick(2, 1); // C
        d->btnOK->click();
    });
    rig.panel.ShowDialog();
    EXPECT_EQ(names, (QStringList{"A", "B", "C"}));
    EXPECT_FALSE(rig.groupVisible("C"));
    EXPECT_EQ(rig.visibility, "111101");
}
