/*
 * Loads and stores the window's options by text key through a saver. Restore gives each missing
 * key a default equal to the member's initial value, then settles the two PDF options so that
 * exactly one is on. The five last-style values depend on useStyles in both directions: with style
 * sets, stored values are only tested for presence on reading and left alone on saving. The caller
 * should therefore pass the same flag to both methods.
 */
#include "workspace/multi/MultiTakeoffSettings.h"

#include "dialogs/PosSaver.h"

#include <array>

namespace {
// The order matters: position i here pairs with defaults[i], values[i] and lastStyleApplies[i] in
// Restore, and Save uses the same positions by number. A new or moved key must change in all of
// these places.
const std::array<QString, 5> kLastStyleKeys = {QStringLiteral("Last Line Color"), QStringLiteral("Last Line Width"),
                                               QStringLiteral("Last Line Style"), QStringLiteral("Last Fill Pattern"),
                                               QStringLiteral("Last Point Style")};
} // namespace

// Members that have no key here, antialiasing and snapToObject, keep whatever value they had
// before the call.
void MultiTakeoffSettings::Restore(TZavSaver &saver, bool useStyles)
{
    continuousPanning = saver.restoreBool(QStringLiteral("Continuous Panning"), true);
    showPanWindow = saver.restoreBool(QStringLiteral("Show Pan Window"), false);
    showMagnifierWindow = saver.restoreBool(QStringLiteral("Show Magnifier Window"), false);
    showLayerPanel = saver.restoreBool(QStringLiteral("Show Layer Panel"), true);
    layerPanelWidth = saver.restoreInteger(QStringLiteral("Layer Panel Width"), 78);
    cadSnapEntityPoint = saver.restoreBool(QStringLiteral("CAD Snap Entity Point"), true);
    // The default 2 equals kSelectEntityDefault, the strict code, as it does for the PDF key
    // below.
    cadEntitySelectionType = saver.restoreInteger(QStringLiteral("CAD Entity Selection Type"), 2);
    cadEntitySelection = saver.restoreBool(QStringLiteral("CAD Entity Selection"), false);
    pdfSnapEntityPoint = saver.restoreBool(QStringLiteral("PDF Snap Entity Point"), true);
    pdfEntitySelectionType = saver.restoreInteger(QStringLiteral("PDF Entity Selection Type"), 2);
    pdfEntitySelection = saver.restoreBool(QStringLiteral("PDF Entity Selection"), false);
    useAcrobat = saver.restoreBool(QStringLiteral("Use Acrobat"), false);
    useVector = saver.restoreBool(QStringLiteral("Use Vector PDF"), true);
    // PDF drawings open one way: vector unless Acrobat alone was chosen.
    if (!useAcrobat && !useVector)
        useVector = true;
    // Vector wins when both are on. A file with "Use Acrobat" true and no "Use Vector PDF" key
    // also ends as vector, because the missing key reads as true; Acrobat needs the second key
    // stored as false.
    if (useVector)
        useAcrobat = false;
    showDrawingComments = saver.restoreBool(QStringLiteral("Show Drawing Comments"), true);
    enableAutoScroll = saver.restoreBool(QStringLiteral("Enable Auto Scroll"), true);
    hideEmptyLayers = saver.restoreBool(QStringLiteral("Hide Empty Layers"), true);
    // The colour travels as a plain integer, and Save casts it back the same way.
    gridColor = static_cast<rtl::TColor>(saver.restoreInteger(QStringLiteral("Grid Color"), 12639424));
    showPointNumbers = saver.restoreBool(QStringLiteral("Show Point Numbers"), true);
    rubberbandWidth = saver.restoreInteger(QStringLiteral("Rubberband Width"), 1);
    showTakeoffWhilePanning = saver.restoreBool(QStringLiteral("Show Takeoff While Panning"), true);
    const std::array<int, 5> defaults = {16711680, 2, 0, 5, 0};
    std::array<int, 5> values{};
    for (size_t i = 0; i < kLastStyleKeys.size(); ++i) {
        if (!useStyles) {
            // Without style sets the stored value is used directly and marked as applying, whether
            // it came from the file or from the default.
            values[i] = saver.restoreInteger(kLastStyleKeys[i], defaults[i]);
            lastStyleApplies[i] = true;
        } else {
            // Here -1 marks a missing key. For "Last Line Width", a stored 4 gives lastLineWidth 2
            // with lastStyleApplies[1] false, while a missing key gives the same 2 with the flag
            // true. A stored -1 cannot be told from a missing key.
            const int stored = saver.restoreInteger(kLastStyleKeys[i], -1);
            lastStyleApplies[i] = stored == -1;
            values[i] = defaults[i];
        }
    }
    lastLineColor = static_cast<rtl::TColor>(values[0]);
    lastLineWidth = values[1];
    lastLineStyle = values[2];
    lastFillPattern = values[3];
    lastPointStyle = values[4];
    enableTrace = saver.restoreBool(QStringLiteral("Enable Trace"), true);
    traceResolution = saver.restoreInteger(QStringLiteral("Trace Resolution"), 1);
}

// Writes the members as they stand and changes none of them, so the window must copy its current
// state into the struct first.
void MultiTakeoffSettings::Save(TZavSaver &saver, bool useStyles) const
{
    // Restore never sets this member or snapToObject, so unless the window assigns them, their
    // initial values true and false are written.
    saver.saveBool(QStringLiteral("Antialiasing"), antialiasing);
    saver.saveBool(QStringLiteral("Continuous Panning"), continuousPanning);
    saver.saveBool(QStringLiteral("Show Pan Window"), showPanWindow);
    saver.saveBool(QStringLiteral("Show Magnifier Window"), showMagnifierWindow);
    saver.saveBool(QStringLiteral("Show Layer Panel"), showLayerPanel);
    saver.saveInteger(QStringLiteral("Layer Panel Width"), layerPanelWidth);
    saver.saveBool(QStringLiteral("Snap to Object"), snapToObject);
    // Both PDF options are written without settling them against each other; Restore does that on
    // the next read.
    saver.saveBool(QStringLiteral("Use Acrobat"), useAcrobat);
    saver.saveBool(QStringLiteral("Use Vector PDF"), useVector);
    saver.saveBool(QStringLiteral("Show Drawing Comments"), showDrawingComments);
    saver.saveBool(QStringLiteral("CAD Snap Entity Point"), cadSnapEntityPoint);
    saver.saveInteger(QStringLiteral("CAD Entity Selection Type"), cadEntitySelectionType);
    saver.saveBool(QStringLiteral("CAD Entity Selection"), cadEntitySelection);
    saver.saveBool(QStringLiteral("PDF Snap Entity Point"), pdfSnapEntityPoint);
    saver.saveInteger(QStringLiteral("PDF Entity Selection Type"), pdfEntitySelectionType);
    saver.saveBool(QStringLiteral("PDF Entity Selection"), pdfEntitySelection);
    saver.saveBool(QStringLiteral("Enable Auto Scroll"), enableAutoScroll);
    saver.saveBool(QStringLiteral("Hide Empty Layers"), hideEmptyLayers);
    saver.saveInteger(QStringLiteral("Grid Color"), static_cast<int>(gridColor));
    saver.saveBool(QStringLiteral("Show Point Numbers"), showPointNumbers);
    saver.saveInteger(QStringLiteral("Rubberband Width"), rubberbandWidth);
    saver.saveBool(QStringLiteral("Show Takeoff While Panning"), showTakeoffWhilePanning);
    // With style sets the members may hold only the defaults from Restore, so writing them would
    // replace the user's stored values. Skipping the keys leaves those values for a later run
    // without style sets.
    if (!useStyles) {
        saver.saveInteger(kLastStyleKeys[0], static_cast<int>(lastLineColor));
        saver.saveInteger(kLastStyleKeys[1], lastLineWidth);
        saver.saveInteger(kLastStyleKeys[2], lastLineStyle);
        saver.saveInteger(kLastStyleKeys[3], lastFillPattern);
        saver.saveInteger(kLastStyleKeys[4], lastPointStyle);
    }
    saver.saveBool(QStringLiteral("Enable Trace"), enableTrace);
    saver.saveInteger(QStringLiteral("Trace Resolution"), traceResolution);
}
