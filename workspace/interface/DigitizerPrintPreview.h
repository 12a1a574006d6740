#pragma once
// What the takeoff interface component does with the multi-drawing print preview, one operation
// per call in the order the print road makes them. The component owns one from print initiation
// until the print ends; a test stands in a preview of its own that records the calls.
#include "dialogs/ZavAdvControls.h"
#include "model/FileKinds.h"
#include "model/TakeoffConstants.h"
#include "platform/cad/CadPoint.h"

#include <QString>

class StyleSource;
class TZavAdvVectorViewer;
class TZavCustomViewer;
class TZavDrawingListOS;

class DigitizerPrintPreview
{
public:
    virtual ~DigitizerPrintPreview() = default;

    // Print initiation.
    virtual void setEnableAcrobat(bool value) = 0;
    // The preview's own settings: file, section and whether it is an INI file (else the registry).
    virtual void setSettings(const QString &iniFile, const QString &section, bool useIni) = 0;
    virtual void setHelpFile(const QString &value) = 0;
    virtual void setPrintMetaFiles(bool value) = 0;
    virtual void setPrintStyle_2nd(bool value) = 0;
    virtual void setCompressPDF(bool value) = 0;
    virtual void setShowHint(bool value) = 0;
    virtual void Initialize() = 0;

    // Print setup and the cells.
    virtual void PrintClear() = 0;
    virtual void setAxes(const TAXIS &xAxis, const TAXIS &yAxis) = 0;
    virtual void setPrintUnits(int value) = 0;
    virtual void setPrintDualScale(bool value) = 0;
    virtual void setPrintScale(const QString &value) = 0;
    virtual void setPrintScaleY(const QString &value) = 0;
    virtual void SetPrintFactor(double value) = 0;
    virtual void SetPrintFactorY(double value) = 0;
    virtual void setUseStyles(bool value) = 0;
    virtual void setDrawListUnits(int value) = 0;
    // The preview's own drawing list, which takes a copy of the window's.
    virtual TZavDrawingListOS *DrawingList() = 0;
    virtual void setStyleControl(StyleSource *value) = 0;
    virtual void PrintAppend(const QString &buffer, const QString &appendCell) = 0;
    virtual bool MultiDrawingPrint() const = 0;

    // The print itself.
    virtual void setProjectTitles(const QString &location, const QString &job, const QString &measurement,
                                  const QString &appProgram) = 0;
    virtual void setReportTitles(const QString &title1, const QString &title2, const QString &title3) = 0;
    virtual void setSelectedViewer(TZavCustomViewer *value) = 0;
    // The preview draw list's current cell and resolution.
    virtual void setDrawListCell(const QString &src, double xRes, double yRes) = 0;
    virtual void setStyle(TTMSStyle value) = 0;
    virtual void setFileType(TsvFileType value) = 0;
    // The preview draw list's viewer kind and version of the current drawing.
    virtual TZavViewerType ViewerType() const = 0;
    virtual int ViewerVersion() const = 0;
    virtual void setLEADViewer(TZavAdvVectorViewer *value) = 0;
    virtual bool LoadDrawingFile(const QString &sFileName, int iPage, int iRotation) = 0;
    virtual void setDrawingRect(const cad::TFRect &value) = 0;
    virtual int ShowModal() = 0;
    virtual bool CompressPDF() const = 0;
    virtual bool PrintStyle_2nd() const = 0;
};
