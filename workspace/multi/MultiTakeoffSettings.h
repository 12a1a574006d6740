#pragma once
// The multi-drawing window's own keys in the control's section "Main", read after and written
// after those of the layers below, in the order the window has always used. Read and written
// only inside the saver's restoring and saving events; the window applies the values.
#include "platform/rtl/Color.h"

class TZavSaver;

struct MultiTakeoffSettings
{
    bool continuousPanning = true;
    bool showPanWindow = false;
    bool showMagnifierWindow = false;
    bool showLayerPanel = true;
    int layerPanelWidth = 78;
    bool cadSnapEntityPoint = true;
    int cadEntitySelectionType = 2;
    bool cadEntitySelection = false;
    bool pdfSnapEntityPoint = true;
    int pdfEntitySelectionType = 2;
    bool pdfEntitySelection = false;
    bool useAcrobat = false;
    bool useVector = true;
    bool showDrawingComments = true;
    bool enableAutoScroll = true;
    bool hideEmptyLayers = true;
    rtl::TColor gridColor = 12639424;
    bool showPointNumbers = true;
    int rubberbandWidth = 1;
    bool showTakeoffWhilePanning = true;
    // The drawing list's defaults for new cells. With style sets a stored value is not applied:
    // it is read with the default -1 and only a missing key (-1) gives the default below.
    rtl::TColor lastLineColor = 16711680;
    int lastLineWidth = 2;
    int lastLineStyle = 0;
    int lastFillPattern = 5;
    int lastPointStyle = 0;
    // Which of the five were read (all without style sets; the missing ones with them).
    bool lastStyleApplies[5] = {true, true, true, true, true};
    bool enableTrace = true;
    int traceResolution = 1;

    // What is written but not read back.
    bool antialiasing = true;
    bool snapToObject = false;

    void Restore(TZavSaver &saver, bool useStyles);
    void Save(TZavSaver &saver, bool useStyles) const;
};
