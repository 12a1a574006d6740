#pragma once
// Areas whose outline crosses itself: the check of one figure from the context menu, and the walk
// that offers to repair every figure of the cell after an area computation. The walk reaches the
// figures through a repairer, so the editor behind it can be scripted.
#include "model/TakeoffConstants.h"
#include "platform/rtl/RtlException.h"

class TZavCustomDrawList;
class TZavEditObject;
class TZavEditPointList;
class TZavPointList;

RTL_DECLARE_EXCEPTION(eInvalidRepairReturn, rtl::Exception)

// The outline of lines First..Last of the list (drawing units; an arc expanded one vertex per
// degree of sweep) crosses none of its own edges.
bool FigureIsSimple(const TZavCustomDrawList &drawList, TZavPointList &list, int first, int last);
// "Check Complex Area" over the figure holding line Index: tells the user whether it is simple.
void CheckComplexArea(const TZavCustomDrawList &drawList, TZavPointList &list, int index,
                      const TZavMessageDialogEvent &message);

// The editor as the repair walk uses it.
class FigureRepairer
{
public:
    virtual ~FigureRepairer() = default;
    // Takes the figure that ends at line Last as the working copy.
    virtual void Begin(int last) = 0;
    // 0 not complex, 1 repaired, 2 cannot be repaired.
    virtual int RepairComplexPoly() = 0;
    virtual void FinishEdit(bool save) = 0;
};

// The object point editor over the draw list's current point list; the draw list draws the copy
// through DrawnCopy. The editor's own messages are held back while it lives, since the walk
// reports once for all figures.
class EditorFigureRepairer : public FigureRepairer
{
public:
    EditorFigureRepairer(TZavEditObject &editor, TZavCustomDrawList &drawList, TZavEditPointList *&drawnCopy);
    ~EditorFigureRepairer() override;
    EditorFigureRepairer(const EditorFigureRepairer &) = delete;
    EditorFigureRepairer &operator=(const EditorFigureRepairer &) = delete;

    void Begin(int last) override;
    int RepairComplexPoly() override;
    void FinishEdit(bool save) override;

private:
    TZavEditObject &m_editor;
    TZavCustomDrawList &m_drawList;
    TZavEditPointList *&m_drawnCopy;
    TZavMessageDialogEvent m_heldMessage;
};

enum class ComplexRepairOutcome { NoneFound, Repaired, Unable };

// Figure by figure from line 0: a figure that cannot be repaired ends the walk, the ones before
// it stay repaired. An answer other than 0, 1 or 2 raises eInvalidRepairReturn.
ComplexRepairOutcome RepairComplexFigures(TZavPointList &list, FigureRepairer &repairer);

// After an area computation that answered BaseResult: when errors are shown and a figure crossed
// itself, asks whether to repair, runs the walk and reports its outcome. After a repair the area
// is computed again (without errors) so the quantity is the repaired one. Answers the code of the
// last computation.
int OfferComplexAreaRepair(int baseResult, bool showErrors, TZavCustomDrawList &drawList, FigureRepairer &repairer,
                           const TZavMessageDialogEvent &message);
