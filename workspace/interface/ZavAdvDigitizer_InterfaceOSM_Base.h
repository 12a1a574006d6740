#pragma once
// The multi-drawing layer of the takeoff interface component: several drawings per workbook, the
// table of drawing folders, the version-3 drawing line, no takeoff while no drawing is shown, and
// printing one drawing with its takeoffs through the multi-drawing print preview.
#include "workspace/interface/ZavAdvCustomDigitizer_InterfaceOnScreen.h"

class TZavAdvDigitizer_InterfaceOSM_Base : public TZavAdvCustomDigitizer_InterfaceOnScreen
{
    Q_OBJECT
public:
    explicit TZavAdvDigitizer_InterfaceOSM_Base(QObject *owner = nullptr);

    // Setup option: no warning when a drawing format supplies its own scale.
    bool SuppressAutoscale = false;

    int DrawingIndex() const override;
    void setDrawingIndex(int value);
    int PathCount() const;
    QString PathData() const;
    void setPathData(const QString &value);
    QString DrawingScale() const;
    bool UseAutoScale() const;

    bool GetMultiDrawingPrint() override;
    // Each answers 2 while the window shows no drawing, without opening it, and 3 without a window.
    int Digitize_Count(double &nCount) override;
    int Digitize_SecLength(double &nLength) override;
    int Digitize_ContLength(double &nLength) override;
    int Digitize_Area(double &nArea) override;
    // Prints the window's drawing with the appended cells through the preview, which is freed on
    // every path: 1 printed or closed by the user, 3 when there was no preview or the drawing did
    // not load (each said through the message event). The cells argument is not used.
    int Digitize_Print(const QStringList &sPrintCells) override;
    void InitDrawingData() override;
    void LoadDrawingInfo(const QString &DrawingInfo, int Ver) override;
    // Configures the preview the final class made.
    void PrintInitiate() override;
};
