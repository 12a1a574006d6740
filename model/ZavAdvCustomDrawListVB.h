#pragma once
#include "model/ZavCustomDrawList.h"
#include "model/ZavStyleInfo.h"

#include <QPointer>

using TOSPreviewEvent = std::function<void(double minX, double minY, double maxX, double maxY, QObject *sender)>;

// The draw list as the spreadsheet host uses it: scale, units and styles come from the
// workbook's drawing list, takeoff text can be appended under a host cell, and the extents of
// everything to print are reported for the print preview.
class TZavAdvCustomDrawListVB : public TZavCustomDrawList
{
    Q_OBJECT
public:
    explicit TZavAdvCustomDrawListVB(QObject *owner = nullptr);

    TOSPreviewEvent OnPreview;
    bool AllCells = false;
    bool UseStyles = false;
    bool UseDrawings = false;

    QString Scale() const override;
    void setScale(const QString &value) override;
    double Factor() const override;
    void setFactor(double value) override;
    int Units() const override;
    void setUnits(int value) override;
    rtl::TColor LineColor() const override;
    TQyxPointStyle PointStyle() const override;
    void setPointStyle(TQyxPointStyle value) override;
    int LineStyle() const override;
    void setLineStyle(int value) override;
    int LineWidth() const override;
    void setLineWidth(int value) override;
    int FillStyle() const override;
    void setFillStyle(int value) override;
    int Style() const;
    void setStyle(int value);
    // The linked style set; it is forgotten by itself when the style set is destroyed.
    StyleSource *StyleControl() const;
    void setStyleControl(StyleSource *value);

    // Every drawing-information line of the workbook as one text.
    QString DrawingData() const;
    bool getHidden(int iDwg) const;

    virtual void Append(const QString &buffer, const QString &appendCell);
    virtual QString compressDrawing() = 0;
    // Paints every cell of the current drawing for the print preview, each with its sub-total
    // labels; Rotate turns the page for the duration.
    virtual void NewPreview(bool bRotate);
    virtual bool PreviewPrep();

    void Empty() override;
    double SelectionRadius() override;
    // The previews of this layer paint through NewPreview.
    void Preview() override { }
    void PrintStyles(paint::TCanvas &theCanvas, const QRect &theRect, bool FullPage) override;
    void PrintTitleBlock(paint::TCanvas &theCanvas, const QRect &DrawRect, int iSpace, const QString &sScale) override;

protected:
    TZavCustomCellList *CreateCellList() override;
    void DrawSubTotalLabel() override;
    void doPrintTakeoff(double OriginX, double OriginY, int lPageHeight, int iViewLeft, int iViewTop, bool bRotate,
                        double nPixelX, double nPixelY) override;
    void PrintCell(double OriginX, double OriginY, int lPageHeight, int iViewLeft, int iViewTop, bool bRotate,
                   double nPixelX, double nPixelY) override;
    // Paints the current cell for the preview.
    virtual void paintPreviewCell() { DrawCell(); }
    // Half the size of a printed count marker.
    virtual int printMarkerHalf();
    // The current cell's quantity by its kind, with Label as the sub-total step for the duration.
    void measureWithLabels(const TNotifyEvent &label);
    // The sub-total of the quantity in progress written on the print canvas.
    void printSubTotalLabel();
    // Moves the style set to the style chosen and takes its fill style, line colour, line
    // style, line width and point style into the engine (an index the set lacks gives its
    // default style); false when no style set is linked.
    bool TakeStyleValues(int style);
    // The same for the style a cell names when it is shown, but only when the set has that
    // style: false, changing nothing, otherwise.
    bool TakeCellStyleValues(int style);

    // With styles in use, the values of the style the current cell (or, without one, the
    // drawing) names, when the linked style set has it.
    bool OwnStyle(TZavStyleInfo &info) const;

private:
    void applyStyleValues(const TZavStyleInfo &info);

    StyleSource *fStyleControl = nullptr;
    // The style set as an object, watched so a destroyed one is never asked.
    QPointer<QObject> fStyleControlObject;
    bool fStyleControlWatched = false;
};
