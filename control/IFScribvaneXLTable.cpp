/*
 * Describes the IIScribvane_IF interface to late-bound COM callers as one constant table, built at
 * compile time. Each row ties a method pointer of the interface to the name, number and kind a
 * script or macro host uses to reach it. The rows go into an array, a compile-time count guards
 * that array, a table object wraps it, and the single function at the end hands that object out.
 * Nothing here changes at run time, so there is no set-up call and no order of calls to respect. A
 * new interface method needs a row here as well as its override in the control class.
 */
#include "control/IFScribvaneXL.h"

using com::DispatchKind;
using com::DispatchRow;
using I = IIScribvane_IF;

namespace {

// The kind is part of a row's identity, because the name and number alone do not single out a row:
// AppFile stands twice under 264, once as Get and once as Put. Of the 95 rows, 16 are such second
// halves, which leaves 79 distinct numbers. The numbers don't follow row order (SRC is 201 but
// comes after 266) and they have gaps such as 229, so a row's position can't be worked out from
// its number. Clients may have stored these numbers, so an existing one has to stay as it is.
constexpr DispatchKind Method = DispatchKind::Method;
// A Get may take arguments ahead of its result. get_DrawingInfo has two parameters and the one
// name DrawingNo, so the second parameter is the result. Counting matters more than pointer types:
// digitize_ChangeStyle takes a pointer too, but its single parameter is named Style, so that row
// has no result.
constexpr DispatchKind Get = DispatchKind::Get;
// For a Put with an index the order of names matters: DrawingInfo lists DrawingNo first and value
// last, matching the LONG and BSTR of put_DrawingInfo. WebShell is the one property with a Put row
// and no Get row.
constexpr DispatchKind Put = DispatchKind::Put;

// The entries in interface order. The last name list entry of a put is its value; an entry's
// result is the parameter its signature has beyond the names.
constexpr com::DispatchMember kMembers[] = {
    DispatchRow<&I::digitize_Area>("digitize_Area", 203, Method, "Area"),
    DispatchRow<&I::digitize_ContLen>("digitize_ContLen", 204, Method, "Length"),
    DispatchRow<&I::digitize_Count>("digitize_Count", 205, Method, "Count"),
    DispatchRow<&I::digitize_OpenDwgFile>("digitize_OpenDwgFile", 206, Method, ""),
    DispatchRow<&I::digitize_BrowseDwgFile>("digitize_BrowseDwgFile", 207, Method, ""),
    DispatchRow<&I::digitize_OpenRefFile>("digitize_OpenRefFile", 210, Method, ""),
    DispatchRow<&I::digitize_BrowseRefFile>("digitize_BrowseRefFile", 211, Method, ""),
    DispatchRow<&I::digitize_Print>("digitize_Print", 212, Method, ""),
    DispatchRow<&I::digitize_Scale>("digitize_Scale", 213, Method, ""),
    DispatchRow<&I::digitize_SecLen>("digitize_SecLen", 214, Method, "Length"),
    DispatchRow<&I::digitize_Setup>("digitize_Setup", 215, Method, ""),
    DispatchRow<&I::digitize_Test>("digitize_Test", 216, Method, ""),
    DispatchRow<&I::digitize_ChangeScale>("digitize_ChangeScale", 217, Method,
                                          "iUnits,sScale,sScaleY,fFactor,fFactorY"),
    DispatchRow<&I::Append>("Append", 226, Method, "SRC,DwgData"),
    DispatchRow<&I::Clear>("Clear", 227, Method, ""),
    DispatchRow<&I::CopyImage>("CopyImage", 228, Method, "ImageIndex"),
    DispatchRow<&I::Load>("Load", 231, Method, "DwgData"),
    DispatchRow<&I::Print_Append>("Print_Append", 240, Method, "DwgData"),
    DispatchRow<&I::Print_Initiate>("Print_Initiate", 241, Method, ""),
    DispatchRow<&I::Print_Setup>("Print_Setup", 242, Method, ""),
    DispatchRow<&I::digitize_ChangeStyle>("digitize_ChangeStyle", 246, Method, "Style"),
    DispatchRow<&I::IsSameDrawingType>("IsSameDrawingType", 252, Method, "OldType"),
    DispatchRow<&I::IsScribvaneCell>("IsScribvaneCell", 254, Method,
                                     "DwgData,DrawingNo,CellScale,FactorString,CellType,NewCell"),
    DispatchRow<&I::UpdateCheck>("UpdateCheck", 255, Method, ""),
    DispatchRow<&I::ReplaceDrawing>("ReplaceDrawing", 257, Method, ""),
    DispatchRow<&I::digitize_SelectDrawing>("digitize_SelectDrawing", 258, Method, "Drawing"),
    DispatchRow<&I::digitize_HelpAbout>("digitize_HelpAbout", 262, Method, ""),
    DispatchRow<&I::digitize_setVersion>("digitize_setVersion", 263, Method, "Version,Use_XLAM"),
    DispatchRow<&I::get_AppFile>("AppFile", 264, Get, ""),
    DispatchRow<&I::put_AppFile>("AppFile", 264, Put, "value"),
    DispatchRow<&I::get_HelpFile>("HelpFile", 265, Get, ""),
    DispatchRow<&I::put_HelpFile>("HelpFile", 265, Put, "value"),
    DispatchRow<&I::get_InstallPath>("InstallPath", 266, Get, ""),
    DispatchRow<&I::put_InstallPath>("InstallPath", 266, Put, "value"),
    DispatchRow<&I::get_CellType>("CellType", 291, Get, ""),
    DispatchRow<&I::get_CellScale>("CellScale", 290, Get, ""),
    DispatchRow<&I::get_LineColor>("LineColor", 220, Get, ""),
    DispatchRow<&I::get_Factor>("Factor", 219, Get, ""),
    DispatchRow<&I::get_DrawingData>("DrawingData", 209, Get, ""),
    DispatchRow<&I::put_DrawingData>("DrawingData", 209, Put, "value"),
    DispatchRow<&I::get_SRC>("SRC", 201, Get, ""),
    DispatchRow<&I::put_SRC>("SRC", 201, Put, "value"),
    DispatchRow<&I::digitize_ManageDrawings>("digitize_ManageDrawings", 202, Method, "NewCell"),
    DispatchRow<&I::get_VisibleDrawingIndex>("VisibleDrawingIndex", 218, Get, ""),
    DispatchRow<&I::put_VisibleDrawingIndex>("VisibleDrawingIndex", 218, Put, "value"),
    DispatchRow<&I::get_PathData>("PathData", 223, Get, ""),
    DispatchRow<&I::put_PathData>("PathData", 223, Put, "value"),
    DispatchRow<&I::get_DrawingInfo>("DrawingInfo", 224, Get, "DrawingNo"),
    DispatchRow<&I::put_DrawingInfo>("DrawingInfo", 224, Put, "DrawingNo,value"),
    DispatchRow<&I::get_DrawingCount>("DrawingCount", 225, Get, ""),
    DispatchRow<&I::get_ManagerDrawingInfo>("ManagerDrawingInfo", 230, Get, "DrawingNo"),
    DispatchRow<&I::put_ManagerDrawingInfo>("ManagerDrawingInfo", 230, Put, "DrawingNo,value"),
    DispatchRow<&I::get_ManagerDrawingCount>("ManagerDrawingCount", 232, Get, ""),
    DispatchRow<&I::Manager_Initiate>("Manager_Initiate", 233, Method, ""),
    DispatchRow<&I::Manager_Terminate>("Manager_Terminate", 234, Method, ""),
    DispatchRow<&I::get_ManagerPathData>("ManagerPathData", 235, Get, ""),
    DispatchRow<&I::put_ManagerPathData>("ManagerPathData", 235, Put, "value"),
    DispatchRow<&I::ApplyDefaults>("ApplyDefaults", 236, Method, ""),
    DispatchRow<&I::get_DefaultData>("DefaultData", 237, Get, ""),
    DispatchRow<&I::put_DefaultData>("DefaultData", 237, Put, "value"),
    DispatchRow<&I::get_VisibleDescription>("VisibleDescription", 238, Get, "Index"),
    DispatchRow<&I::get_VisibleDrawingName>("VisibleDrawingName", 239, Get, "Index"),
    DispatchRow<&I::get_VisibleFullDrawingName>("VisibleFullDrawingName", 243, Get, "Index"),
    DispatchRow<&I::get_CellStyle>("CellStyle", 245, Get, ""),
    DispatchRow<&I::get_NewCell>("NewCell", 247, Get, ""),
    DispatchRow<&I::get_ShowHints>("ShowHints", 221, Get, ""),
    DispatchRow<&I::put_ShowHints>("ShowHints", 221, Put, "value"),
    DispatchRow<&I::get_DefaultHeader>("DefaultHeader", 222, Get, ""),
    DispatchRow<&I::put_DefaultHeader>("DefaultHeader", 222, Put, "value"),
    DispatchRow<&I::get_Hidden>("Hidden", 208, Get, "DrawingNo"),
    DispatchRow<&I::get_FastMode>("FastMode", 248, Get, ""),
    DispatchRow<&I::get_VisibleDrawingCount>("VisibleDrawingCount", 249, Get, ""),
    DispatchRow<&I::get_UpdateRequired>("UpdateRequired", 250, Get, ""),
    DispatchRow<&I::get_AbsoluteDrawingIndex>("AbsoluteDrawingIndex", 251, Get, ""),
    DispatchRow<&I::get_DrawingListItemChange>("DrawingListItemChange", 253, Get, ""),
    DispatchRow<&I::NewProject>("NewProject", 256, Method, ""),
    DispatchRow<&I::get_Units>("Units", 259, Get, ""),
    DispatchRow<&I::ClearCells>("ClearCells", 260, Method, ""),
    DispatchRow<&I::get_AbsoluteFullDrawingName>("AbsoluteFullDrawingName", 261, Get, "Index"),
    DispatchRow<&I::get_Factory>("Factory", 267, Get, ""),
    DispatchRow<&I::get_Scale>("Scale", 268, Get, ""),
    DispatchRow<&I::get_ScaleY>("ScaleY", 269, Get, ""),
    DispatchRow<&I::CellsLoaded>("CellsLoaded", 270, Method, ""),
    DispatchRow<&I::get_FactorString>("FactorString", 271, Get, ""),
    DispatchRow<&I::get_LastTakeoffInfo>("LastTakeoffInfo", 272, Get, ""),
    DispatchRow<&I::put_LastTakeoffInfo>("LastTakeoffInfo", 272, Put, "value"),
    DispatchRow<&I::get_ExcelVersion>("ExcelVersion", 244, Get, ""),
    DispatchRow<&I::put_ExcelVersion>("ExcelVersion", 244, Put, "value"),
    DispatchRow<&I::get_AutomaticConversion>("AutomaticConversion", 273, Get, ""),
    DispatchRow<&I::get_IsSameScaleType>("IsSameScaleType", 274, Get, "OldType"),
    DispatchRow<&I::put_WebShell>("WebShell", 275, Put, "value"),
    DispatchRow<&I::get_XRefSearchPaths>("XRefSearchPaths", 276, Get, "DrawingNo"),
    DispatchRow<&I::put_XRefSearchPaths>("XRefSearchPaths", 276, Put, "DrawingNo,value"),
    DispatchRow<&I::ResetTabletAction>("ResetTabletAction", 277, Method, ""),
    DispatchRow<&I::AddSelectedCell>("AddSelectedCell", 278, Method, "SRC"),
};
// Stops the build when a row is dropped or added without changing the count; losing the Put row of
// AppFile, for instance, would give 94. Only the number of rows is checked. Swapping CellType and
// CellScale, or mistyping an identifier, still gives 95 and compiles, so order and numbers have to
// be compared with the interface by hand.
static_assert(std::size(kMembers) == 95);

// Being constexpr, the table is complete before any dynamic initialisation runs, so code in
// another file's static constructors can already use it. It has to follow kMembers, which it is
// built from.
constexpr com::DispatchTable kTable{kMembers};

} // namespace

// The only way to the table from outside, since the array and the table object sit in an unnamed
// namespace.
const com::DispatchTable &ScribvaneDispatchTable()
{
    // Returns the same object on each call. It has static storage, so a caller may keep the
    // reference for as long as the module stays loaded and must not free it.
    return kTable;
}
