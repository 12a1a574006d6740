#pragma once
#include "dialogs/SelectColorDlg.h"
#include "dialogs/ZavAdvBaseDlgNP.h"
#include "dialogs/ZavAdvColorLookup.h"
#include "dialogs/ZavAdvControlsLabels.h"

// The eight places around a comment's box where an arrow may start, in the rectangle R of the
// position picture: 0 top-left, 1 middle left, 2 bottom-left, 3 middle bottom, 4 bottom-right,
// 5 middle right, 6 top-right, 7 middle top. Any other position counts as 0.
QPoint ArrowStartPoint(const QRect &r, int position);
// The position whose point is nearest to p (the first of equal distances).
int NearestArrowPosition(const QRect &r, const QPoint &p);
// Stepping past the last position comes back to the first and the other way round.
int WrapArrowPosition(int position);

// Edits the line of an arrow or highlight, and where an arrow attached to a comment starts.
// Its user creates it, sets it, shows it modally and reads it back on OK.
class TdlgAdvLineStyle : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgAdvLineStyle(QWidget *parent = nullptr);

    rtl::TColor LineColor() const { return cmbLineColor->SelectedColor(); }
    void setLineColor(rtl::TColor colour) { cmbLineColor->SetSelection(colour, QString()); }
    int LineStyle() const { return cmbLineStyle->currentIndex(); }
    void setLineStyle(int style) { cmbLineStyle->setCurrentIndex(style); }
    int LineWidth() const { return seLineWidth->value(); }
    // Only 1 to 8; any other width leaves it as it is.
    void setLineWidth(int width);
    TSelectColorDlg *SelectColorDlg() const { return cmbLineColor->SelectColorDialog; }
    void setSelectColorDlg(TSelectColorDlg *dialog) { cmbLineColor->SelectColorDialog = dialog; }
    bool ShowArrow() const { return m_showArrow; }
    void setShowArrow(bool show);
    // One comment per line: its colour in decimal, a comma, its text.
    QString CommentLines() const { return m_commentLines; }
    void setCommentLines(const QString &lines);
    bool AssociatedArrow() const { return chkAttach->isChecked(); }
    void setAssociatedArrow(bool attached) { chkAttach->setChecked(attached); }
    // The chosen comment; -1 when the box is not ticked or none is chosen.
    int AssociatedComment() const;
    void setAssociatedComment(int index);
    int AssociatedLocation() const { return udComment->value(); }
    void setAssociatedLocation(int position) { udComment->setValue(position); }
    int HelpCtx() const { return HelpContext; }
    void setHelpCtx(int context) { HelpContext = context; }

    // The picture's rectangle that the positions lie on.
    QRect PositionRect() const;
    // A press in the position picture picks the nearest position.
    void PressPosition(const QPoint &p);

    TZavAdvComboBox *cmbLineStyle;
    TZavAdvSpinEdit *seLineWidth;
    TZavAdvColorLookup *cmbLineColor;
    TZavAdvGroupBox *pnlArrow;
    TZavAdvOfficeCheckBox *chkAttach;
    TZavAdvLabel *lblSelectComment;
    QComboBox *cmbComment;
    TZavAdvLabel *lblPosition;
    QWidget *pbComment;
    TZavAdvUpDown *udComment;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateArrowPositionControls();
    void layoutMain();
    void layoutArrow();
    void paintPositions();

    TZavAdvLabel *m_styleLabel, *m_widthLabel, *m_colorLabel;
    QString m_commentLines;
    QList<rtl::TColor> m_commentColours;
    bool m_showArrow = true;
};
