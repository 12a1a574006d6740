#include "display/ZavRubberband.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

// The rubber band's header and the draw list's name their scaled-point events alike, so the band
// is handled in a unit of its own.

void TfrmAdvOSTakeoff_Base::createRubberband()
{
    ZavRubberband = new TZavRubberband(this);
}

void TfrmAdvOSTakeoff_Base::setRubberbandColor(rtl::TColor color)
{
    ZavRubberband->setLineColor(color);
}

void TfrmAdvOSTakeoff_Base::DrawRubberBand(const TZavRealPoint &P1, const TZavRealPoint &P2, const TZavRealPoint &P3,
                                           int Count)
{
    ZavRubberband->Rubberband(P1, P2, P3, true, fBandSnap, Count);
}

void TfrmAdvOSTakeoff_Base::RubberbandOff()
{
    ZavRubberband->BandOff();
}

void TfrmAdvOSTakeoff_Base::SetRubberBandOrigin(const TZavRealPoint &P)
{
    Takeoff().State.rubberBand = P;
}

void TfrmAdvOSTakeoff_Base::DrawRubberBand(const TZavRealPoint &P, bool Snap)
{
    fBandSnap = Snap;
    Takeoff().DrawRubberBandTo(P);
    fBandSnap = false;
}
