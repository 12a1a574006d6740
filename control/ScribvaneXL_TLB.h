/*
 * Fixes the binary contract between a host and the control: the identifiers a host looks the
 * control up by, and the table of functions it then calls through. At library load, LibraryStartUp
 * registers the class identifier, program name and description with the COM server, with
 * TIScribvane_IF::Create as the function that makes the object. Input queued through
 * ScribvaneQueueViewerInput plays into the windows shown during an entry; when an entry that
 * showed one returns, MethodReturned drops what is left.
 */
#pragma once
#include "platform/com/ComInterfaces.h"

// The control's interface as hosts see it: identifiers, the dual dispatch interface with its 95
// entries in interface order, and the empty events interface. No code lives here.
//
// Every entry returns an HRESULT; an entry with a value returns it through its last parameter.
// A property read is get_<Name>, a write put_<Name>; indexed properties take the index first.

inline constexpr com::GUID LIBID_ScribvaneXL = com::GuidLiteral("{EACC0113-4656-4A2B-9912-8AF69940E1C3}");
// Stands for the exact order and signatures of the entries below. By COM's rules a published
// interface does not change under its identifier, so a changed table needs a new one.
inline constexpr com::IID IID_IIScribvane_IF = com::GuidLiteral("{0B0E51BF-E4E6-4B29-ADE7-F75594F199C7}");
inline constexpr com::IID DIID_IIScribvane_IFEvents = com::GuidLiteral("{53C18057-4058-4357-814B-89742AB0FFB7}");
// The key the class is registered under at start-up; a host that has stored this value finds the
// control only while it stays the same.
inline constexpr com::CLSID CLSID_IScribvane_IF = com::GuidLiteral("{C891BD72-02F6-4BA3-8E4D-B7C7C149ECD2}");
// Widened with QString::fromLatin1 at start-up, as is the description below, so both must stay
// within Latin-1.
inline constexpr const char *kScribvaneProgId = "ScribvaneXL.IScribvane_IF";
inline constexpr const char *kScribvaneClassDescription = "IScribvane_IF Control";
inline constexpr const char *kScribvaneInterfaceHelp = "Dispatch interface for IScribvane_IF Control";

// Hosts bound early call by position, not by name. IDispatch with IUnknown takes seven slots, so
// counting from 0 digitize_Area is slot 7 and AddSelectedCell, the 95th entry, is slot 101. Moving
// or inserting an entry makes such hosts call the wrong function without any error.
class IIScribvane_IF : public com::IDispatch
{
public:
    using BSTR = com::BSTR;
    using HRESULT = com::HRESULT;
    using LONG = com::LONG;
    using OLE_COLOR = com::OLE_COLOR;
    using VARIANT_BOOL = com::VARIANT_BOOL;

    // Area and Value are separate pointers, so the caller provides storage for both; the HRESULT
    // tells only whether the call itself worked.
    virtual HRESULT digitize_Area(double *Area, LONG *Value) = 0;
    virtual HRESULT digitize_ContLen(double *Length, LONG *Value) = 0;
    virtual HRESULT digitize_Count(double *Count, LONG *Value) = 0;
    // A VARIANT_BOOL is true as -1 and false as 0, so test it against 0; comparing it with 1
    // misses a true result.
    virtual HRESULT digitize_OpenDwgFile(VARIANT_BOOL *Value) = 0;
    virtual HRESULT digitize_BrowseDwgFile(VARIANT_BOOL *Value) = 0;
    virtual HRESULT digitize_OpenRefFile(VARIANT_BOOL *Value) = 0;
    virtual HRESULT digitize_BrowseRefFile(VARIANT_BOOL *Value) = 0;
    virtual HRESULT digitize_Print(LONG *Value) = 0;
    virtual HRESULT digitize_Scale(LONG *Value) = 0;
    virtual HRESULT digitize_SecLen(double *Length, LONG *Value) = 0;
    virtual HRESULT digitize_Setup(LONG *Value) = 0;
    virtual HRESULT digitize_Test(VARIANT_BOOL *Value) = 0;
    virtual HRESULT digitize_ChangeScale(LONG iUnits, BSTR sScale, BSTR sScaleY, double fFactor, double fFactorY,
                                         double *Value) = 0;
    virtual HRESULT Append(BSTR SRC, BSTR DwgData) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT CopyImage(LONG ImageIndex) = 0;
    virtual HRESULT Load(BSTR DwgData) = 0;
    virtual HRESULT Print_Append(BSTR DwgData) = 0;
    virtual HRESULT Print_Initiate() = 0;
    virtual HRESULT Print_Setup() = 0;
    virtual HRESULT digitize_ChangeStyle(LONG *Style) = 0;
    // OldType is passed by address although it comes first, so a caller needs a variable for it,
    // not a literal.
    virtual HRESULT IsSameDrawingType(LONG *OldType, VARIANT_BOOL *Value) = 0;
    // Strings handed back belong to the caller, who frees them. Setting CellScale, FactorString
    // and CellType to null before the call is right whether an implementation reads them or only
    // writes them.
    virtual HRESULT IsScribvaneCell(BSTR DwgData, LONG *DrawingNo, BSTR *CellScale, BSTR *FactorString, BSTR *CellType,
                                    VARIANT_BOOL *NewCell, VARIANT_BOOL *Value) = 0;
    virtual HRESULT UpdateCheck() = 0;
    virtual HRESULT ReplaceDrawing(VARIANT_BOOL *Value) = 0;
    virtual HRESULT digitize_SelectDrawing(LONG *Drawing, VARIANT_BOOL *Value) = 0;
    virtual HRESULT digitize_HelpAbout() = 0;
    virtual HRESULT digitize_setVersion(BSTR Version, VARIANT_BOOL Use_XLAM) = 0;
    virtual HRESULT get_AppFile(BSTR *Value) = 0;
    // The string passed in stays the caller's, who may free it after the call; an implementation
    // that keeps the value must copy it.
    virtual HRESULT put_AppFile(BSTR Value) = 0;
    virtual HRESULT get_HelpFile(BSTR *Value) = 0;
    virtual HRESULT put_HelpFile(BSTR Value) = 0;
    virtual HRESULT get_InstallPath(BSTR *Value) = 0;
    virtual HRESULT put_InstallPath(BSTR Value) = 0;
    virtual HRESULT get_CellType(BSTR *Value) = 0;
    virtual HRESULT get_CellScale(BSTR *Value) = 0;
    // An OLE_COLOR holds red in its lowest byte, so 0x000000FF is red and 0x00FF0000 blue; with
    // the high bit set it names a system colour instead.
    virtual HRESULT get_LineColor(OLE_COLOR *Value) = 0;
    virtual HRESULT get_Factor(double *Value) = 0;
    virtual HRESULT get_DrawingData(BSTR *Value) = 0;
    virtual HRESULT put_DrawingData(BSTR Value) = 0;
    virtual HRESULT get_SRC(BSTR *Value) = 0;
    virtual HRESULT put_SRC(BSTR Value) = 0;
    virtual HRESULT digitize_ManageDrawings(VARIANT_BOOL NewCell, VARIANT_BOOL *Value) = 0;
    virtual HRESULT get_VisibleDrawingIndex(LONG *Value) = 0;
    virtual HRESULT put_VisibleDrawingIndex(LONG Value) = 0;
    virtual HRESULT get_PathData(BSTR *Value) = 0;
    virtual HRESULT put_PathData(BSTR Value) = 0;
    virtual HRESULT get_DrawingInfo(LONG DrawingNo, BSTR *Value) = 0;
    virtual HRESULT put_DrawingInfo(LONG DrawingNo, BSTR Value) = 0;
    virtual HRESULT get_DrawingCount(LONG *Value) = 0;
    // Has the same signature as get_DrawingInfo, so calling one in place of the other compiles
    // without complaint.
    virtual HRESULT get_ManagerDrawingInfo(LONG DrawingNo, BSTR *Value) = 0;
    virtual HRESULT put_ManagerDrawingInfo(LONG DrawingNo, BSTR Value) = 0;
    virtual HRESULT get_ManagerDrawingCount(LONG *Value) = 0;
    virtual HRESULT Manager_Initiate() = 0;
    virtual HRESULT Manager_Terminate() = 0;
    virtual HRESULT get_ManagerPathData(BSTR *Value) = 0;
    virtual HRESULT put_ManagerPathData(BSTR Value) = 0;
    virtual HRESULT ApplyDefaults() = 0;
    virtual HRESULT get_DefaultData(BSTR *Value) = 0;
    virtual HRESULT put_DefaultData(BSTR Value) = 0;
    virtual HRESULT get_VisibleDescription(LONG Index, BSTR *Value) = 0;
    virtual HRESULT get_VisibleDrawingName(LONG Index, BSTR *Value) = 0;
    virtual HRESULT get_VisibleFullDrawingName(LONG Index, BSTR *Value) = 0;
    virtual HRESULT get_CellStyle(LONG *Value) = 0;
    virtual HRESULT get_NewCell(VARIANT_BOOL *Value) = 0;
    virtual HRESULT get_ShowHints(VARIANT_BOOL *Value) = 0;
    virtual HRESULT put_ShowHints(VARIANT_BOOL Value) = 0;
    virtual HRESULT get_DefaultHeader(BSTR *Value) = 0;
    virtual HRESULT put_DefaultHeader(BSTR Value) = 0;
    virtual HRESULT get_Hidden(LONG DrawingNo, VARIANT_BOOL *Value) = 0;
    virtual HRESULT get_FastMode(VARIANT_BOOL *Value) = 0;
    virtual HRESULT get_VisibleDrawingCount(LONG *Value) = 0;
    virtual HRESULT get_UpdateRequired(VARIANT_BOOL *Value) = 0;
    virtual HRESULT get_AbsoluteDrawingIndex(LONG *Value) = 0;
    virtual HRESULT get_DrawingListItemChange(VARIANT_BOOL *Value) = 0;
    virtual HRESULT NewProject() = 0;
    virtual HRESULT get_Units(LONG *Value) = 0;
    virtual HRESULT ClearCells() = 0;
    virtual HRESULT get_AbsoluteFullDrawingName(LONG Index, BSTR *Value) = 0;
    // A slot of its own, apart from get_Factor; both give a double, so the compiler does not catch
    // a mix-up.
    virtual HRESULT get_Factory(double *Value) = 0;
    virtual HRESULT get_Scale(BSTR *Value) = 0;
    virtual HRESULT get_ScaleY(BSTR *Value) = 0;
    virtual HRESULT CellsLoaded() = 0;
    virtual HRESULT get_FactorString(BSTR *Value) = 0;
    virtual HRESULT get_LastTakeoffInfo(BSTR *Value) = 0;
    virtual HRESULT put_LastTakeoffInfo(BSTR Value) = 0;
    virtual HRESULT get_ExcelVersion(LONG *Value) = 0;
    virtual HRESULT put_ExcelVersion(LONG Value) = 0;
    virtual HRESULT get_AutomaticConversion(VARIANT_BOOL *Value) = 0;
    virtual HRESULT get_IsSameScaleType(LONG *OldType, VARIANT_BOOL *Value) = 0;
    // Has no matching read, so a host cannot ask for the value back.
    virtual HRESULT put_WebShell(LONG Value) = 0;
    virtual HRESULT get_XRefSearchPaths(LONG DrawingNo, BSTR *Value) = 0;
    virtual HRESULT put_XRefSearchPaths(LONG DrawingNo, BSTR Value) = 0;
    virtual HRESULT ResetTabletAction() = 0;
    virtual HRESULT AddSelectedCell(BSTR SRC) = 0;

protected:
    // Protected, so deleting through an interface pointer does not compile: an object's life ends
    // through Release. Declaring it virtual here could add entries to the function table.
    ~IIScribvane_IF() = default;
};

// The events interface: a dispatch interface without members; the control raises no events.
using IIScribvane_IFEvents = com::IDispatch;
