#pragma once
// The narrow panel at the left of the takeoff window and of the drawing manager's viewer that
// lists the layers of the drawing on show: a CAD drawing's layers, or the PDF layers of the
// current page. The panel keeps no layer state between calls: the owner keeps per drawing a
// visibility text and a frozen text (ZavLayerGrid.h), hands them in through the fill and update
// operations and the fetch events, and gets them back through the report events.
#include "dialogs/ZavAdvControls.h"
#include "dialogs/ZavAdvControlsLabels.h"
#include "display/ZavLayerGrid.h"

#include <QFrame>
#include <QPointer>
#include <QToolButton>
#include <functional>
#include <vector>

class TZavCustomViewer;
class TZavCADViewerAccess;
class TZavVectorImage;

using TOnGetLayerVisibilityEvent = std::function<void(QString &ALayersVisible, QObject *Sender)>;
using TOnUpdateLayerVisibilityEvent = std::function<void(const QString &ALayersVisible, QObject *Sender)>;
using TZavLayerClickEvent = std::function<void(int Layer, bool LayerVisible, QObject *Sender)>;

class TZavLayerPanel_II : public QFrame, public ITMSStyle
{
    Q_OBJECT
public:
    explicit TZavLayerPanel_II(QWidget *AOwner = nullptr);
    ~TZavLayerPanel_II() override;

    // Builds the inner controls; run once by the constructor.
    void Loaded();

    TZavCustomViewer *Viewer() const { return fViewer; }
    // Links a viewer (null is ignored) and empties the list.
    void setViewer(TZavCustomViewer *AViewer);
    bool HideEmptyLayers() const { return fHideEmptyLayers; }
    void setHideEmptyLayers(bool AValue);
    int ButtonCount() const { return FButtonCount; }
    bool Cleared() const { return fCleared; }
    int Page() const { return FPage; }
    void setPage(int APage) { FPage = APage; }
    TAdvPanelStyler *PanelStyler() const { return FPanelStyler; }
    void setPanelStyler(TAdvPanelStyler *AStyler);
    // Gives the styler's colours to the caption panel and the button bar.
    void applyPanelStyler();
    const TOCGArray &OCGArray() const { return FOCGArray; }
    QString DebugInfo;

    // Settings handed to the layers dialog.
    QString INIFile, INISection, RegKey;
    bool UseINI = true;
    rtl::TColor AppColor = 0;
    TTMSStyle Theme = tsWindows10;

    void Clear();
    void HandleCADLayers(TZavCustomViewer *AViewer, QString &AVisibility, bool AShowHideAll, bool AShow);
    void HandlePDFLayers(TZavCustomViewer *AViewer, QString &AVisibility, bool AShow);
    void UpdateCADLayers(TZavCustomViewer *AViewer, QString &AVisibility, bool AShowHideAll, bool AShow);
    void UpdatePDFLayers(TZavCustomViewer *AViewer, QString &AVisibility, bool AShowHideAll, bool AShow);
    void ShowClick(bool AShow);
    void FreezeClick(bool AFreeze);
    void ShowDialog();
    // A click on a cell of the grid, as the mouse gives it.
    void CellClick(int ARow, int AColumn);

    // Operations for the owner's layer menu.
    void HideLayerCAD(TZavCustomViewer *AViewer, int ALayer, QString &AVisibility);
    void HideLayerPDF(TZavCustomViewer *AViewer, int ALayer, QString &AVisibility);
    void HideOtherLayersCAD(TZavCustomViewer *AViewer, int ALayer, QString &AVisibility);
    void HideOtherLayersPDF(TZavCustomViewer *AViewer, int ALayer, QString &AVisibility);
    void FreezeLayerCAD(TZavCustomViewer *AViewer, int ALayer, QString &AFrozen);
    void FreezeOtherLayersCAD(TZavCustomViewer *AViewer, int ALayer, QString &AFrozen);
    void HideLayerListCAD(TZavCustomViewer *AViewer, const std::vector<int> &ALayers, QString &AVisibility);
    void HideLayerListPDF(TZavCustomViewer *AViewer, const std::vector<int> &ALayers, QString &AVisibility);
    void ShowLayerListCAD(TZavCustomViewer *AViewer, const std::vector<int> &ALayers, QString &AVisibility);
    void ShowLayerListPDF(TZavCustomViewer *AViewer, const std::vector<int> &ALayers, QString &AVisibility);
    void FreezeLayerListCAD(TZavCustomViewer *AViewer, const std::vector<int> &ALayers, QString &AVisibility);
    void ThawLayerListCAD(TZavCustomViewer *AViewer, const std::vector<int> &ALayers, QString &AVisibility);

    void SetStyle(int AStyle);
    void SetComponentStyle(TTMSStyle AStyle) override;
    TTMSStyle ComponentStyle() const { return fStyle; }

    // The inner controls.
    TZavAdvGroupBox *pnlCaption;
    TZavAdvLabel *lblCaption;
    QToolButton *btnClose;
    TZavAdvGroupBox *pnlButtons;
    QToolButton *btnShow;
    QToolButton *btnHide;
    QToolButton *btnFreeze;
    QToolButton *btnThaw;
    TZavAdvGroupBox *pnlNote;
    TZavAdvLabel *lblNote;
    TZavLayerGrid *Grid;

    TOnGetLayerVisibilityEvent OnGetLayerVisibility;
    TOnUpdateLayerVisibilityEvent OnUpdateLayerVisibility;
    TOnGetLayerVisibilityEvent OnGetLayerFreeze;
    TOnUpdateLayerVisibilityEvent OnUpdateLayerFreeze;
    TZavLayerClickEvent OnLayerClick;
    TNotifyEvent OnInvalidateSnapMatrix;
    TNotifyEvent OnShowAllClick;
    TNotifyEvent OnShowNoneClick;
    TNotifyEvent OnCloseClick;
    TNotifyEvent OnHelpClick;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A CAD panel: its linked viewer is a CAD viewer.
    bool isCADPanel() const;
    TZavVectorImage *imageOf(TZavCustomViewer *AViewer) const;
    bool inHelpMode() const;
    // True (and the help event raised) while the screen cursor is the help cursor.
    bool helpInstead();
    void linkViewer(TZavCustomViewer *AViewer);
    void showGridOrNote();
    void layoutButtons();
    void finishFill(bool AIsCAD);
    QString fetchVisibility();
    // The owner's frozen text, extended to the layer count.
    QString fetchFrozen();
    void reportVisibility(const QString &AText);
    // Sets every listed layer as AVisible answers for it: 1 shown, 0 hidden, -1 left alone;
    // the viewer, the bulb and the text's character follow. The CAD picture is re-laid once.
    void applyVisibilityCAD(TZavCustomViewer *AViewer, QString &AVisibility, bool ASkipFrozen,
                            const std::function<int(int layer)> &AVisible);
    void applyVisibilityPDF(TZavCustomViewer *AViewer, QString &AVisibility,
                            const std::function<int(int layer)> &AVisible);
    // Freezes (1), thaws (0) or leaves (-1) every listed CAD layer as AFreeze answers, re-lays the
    // picture once and selects a row.
    void freezeRows(TZavCustomViewer *AViewer, const std::function<int(int layer)> &AFreeze, bool ABracket,
                    int ASelectRow);
    // The first row whose layer AAffected answers true for; 0 when none.
    int firstRow(const std::function<bool(int layer)> &AAffected) const;
    // The menu operations do nothing without a viewer or for a CAD viewer without layers.
    bool menuTarget(TZavCustomViewer *AViewer) const;
    void repaintPDF(TZavCustomViewer *AViewer, TZavVectorImage *AImage);

    QPointer<TZavCustomViewer> fViewer;
    bool fHideEmptyLayers = true;
    int FButtonCount = 0;
    bool fCleared = true;
    int FPage = 1;
    QPointer<TAdvPanelStyler> FPanelStyler;
    TTMSStyle fStyle = tsCustom;
    TOCGArray FOCGArray;
    int m_imageSize = 20;
    // The minimum width the owner set, before names widened the panel (-1 until first filled).
    int m_ownerMinimumWidth = -1;
    // Widens the panel to show the names of its rows whole.
    void fitNames();
};
