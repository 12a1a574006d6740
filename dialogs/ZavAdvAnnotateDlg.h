#pragma once
#include "dialogs/SelectColorDlg.h"
#include "dialogs/ZavAdvColorLookup.h"
#include "dialogs/ZavAdvControlsLabels.h"
#include "dialogs/ZavAdvControlsLists.h"
#include "platform/rtl/Font.h"
#include "platform/rtl/StringList.h"

#include <QPlainTextEdit>

// The box a comment's text needs at a zoom, with the border's margin: the text measured in the
// family at the form font's size and style (times the zoom; below 6 pixels measured unzoomed
// and scaled), framed by LineWidth + 2 on every side, twice that for text of 6 pixels or more.
// The rectangle's corners are its Left, Top, Right and Bottom.
QRect ComputeAnnotateRect(const QString &family, int pointSize, rtl::TFontStyles style, double zoom, int lineWidth,
                          const QString &text);

// The comment properties form: its text, font, colour and border line.
class TdlgAdvAnnotate : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgAdvAnnotate(QWidget *parent = nullptr);

    QString Text() const { return memAnnotate->toPlainText(); }
    void setText(const QString &text) { memAnnotate->setPlainText(text); }
    virtual int Count() const;
    // A line of the memo; empty past the end.
    virtual QString getLine(int lineNo) const;
    rtl::TFont AnnotateFont() const { return m_annotateFont; }
    // Takes the font's values (the form keeps its own font) and shows the memo in it at 12 points.
    void setAnnotateFont(const rtl::TFont &font);
    QRect AnnotateRect() const;
    // The memo's text colour.
    rtl::TColor LineColor() const { return m_memoColour; }
    void setLineColor(rtl::TColor colour);
    int LineStyle() const { return std::max(0, cmbLineStyle->currentIndex()); }
    // Styles 1 to 4 are taken, anything else is solid.
    void setLineStyle(int style);
    int LineWidth() const { return seLineWidth->value(); }
    // Widths 1 to 8 are taken, anything else is 2.
    void setLineWidth(int width);
    bool TakeoffCell() const { return m_takeoffCell; }
    void setTakeoffCell(bool takeoffCell);
    double Zoom = 1;
    void setSelectColorDlg(TSelectColorDlg *dialog) { cmbLineColor->SelectColorDialog = dialog; }
    bool ShowHelpButton() const { return !btnHelp->isHidden(); }
    void setShowHelpButton(bool show) { btnHelp->setVisible(show); }

    // The font chosen in the font dialog: refused with a warning when it cannot be drawn.
    void ApplyChosenFont(const rtl::TFont &font);

    TZavAdvGroupBox *pnlStyle;
    TZavAdvStyleComboBox *cmbLineStyle;
    TZavAdvSpinEdit *seLineWidth;
    TZavAdvLabel *lblColor;
    TZavAdvColorLookup *cmbLineColor;
    TZavAdvGlowButton *btnFont;
    QPlainTextEdit *memAnnotate;
    TZavAdvGlowButton *btnHelp;
    TZavAdvGlowButton *btnTestText;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void chooseFont();
    void showMemoFont();
    void layoutStyle();

    rtl::TFont m_annotateFont;
    rtl::TColor m_lineColour = rtl::clBlack;
    rtl::TColor m_memoColour = rtl::clBlack;
    bool m_takeoffCell = false;
    TZavAdvLabel *m_styleLabel, *m_widthLabel, *m_textLabel;
};

// The comment properties of an annotation: the owner sets them, runs the dialog and reads the
// text, font, colour, line and the box the text needs back on OK.
class TZavAdvAnnotateDlg : public TZavAdvBasePanelDlgNP
{
    Q_OBJECT
public:
    explicit TZavAdvAnnotateDlg(QObject *owner);

    QString Text() const { return m_lines.text(); }
    void setText(const QString &text) { m_lines.setText(text); }
    virtual int Count() const { return m_lines.count(); }
    virtual QString getLine(int lineNo) const;
    void Clear() { m_lines.clear(); }
    void Append(const QString &line) { m_lines.add(line); }
    rtl::TFont AnnotationFont;
    QString FontInfo() const;
    // An empty text changes nothing.
    void setFontInfo(const QString &info);
    rtl::TColor LineColor = rtl::clBlack;
    int LineStyle = 0;
    int LineWidth = 2;
    bool TakeoffCell = false;
    double Zoom = 1;
    QRect AnnotateRect() const { return m_annotateRect; }
    QPointer<TSelectColorDlg> SelectColorDlg;
    bool ShowHelpButton = true;

    bool Execute() override;
    void InitDialog() override;

private:
    rtl::StringList m_lines;
    QRect m_annotateRect;
};
