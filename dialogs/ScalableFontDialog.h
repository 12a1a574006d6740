#pragma once
// The font dialog of the print preview and the comment dialog: a family, a style and a size typed
// or picked from lists that hold only scalable fonts (a bitmap font prints jagged and cannot be
// turned), strike-out and underline, and the font colour from the sixteen basic colours. A colour
// outside them that the font comes with is offered once more as "Custom", so that choosing a
// font alone never changes the colour.
#include "dialogs/NamedColors.h"

#include "platform/rtl/Font.h"

#include <QDialog>
#include <span>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The sixteen basic colours the font dialog offers, in its order.
std::span<const NamedColor> FontDialogColors();
bool IsFontDialogColor(rtl::TColor color);

// The families the font dialog lists: every scalable family of the system, sorted.
QStringList ScalableFontFamilies();

// Whether a font of the family can be made in the style and point size, as drawing needs it: the
// family exists, has a face of the style (strike-out or underline are drawn over the regular
// face) and the size is positive (a bitmap family only at a size it holds).
bool FontCanBeMade(const QString &family, rtl::TFontStyles style, int pointSize);

class ScalableFontDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ScalableFontDialog(QWidget *parent = nullptr);

    // Fills the fields from the font, its colour included.
    void setCurrentFont(const rtl::TFont &font);
    // The font as the fields give it now: a size that is no number reads 0, a style other than
    // the four named ones reads regular.
    rtl::TFont currentFont() const;

    // Runs the dialog on the font; on OK the font takes the fields' values and true is answered.
    static bool Execute(rtl::TFont &font, QWidget *parent, const QString &caption);

    QLineEdit *edFamily = nullptr;
    QListWidget *lstFamily = nullptr;
    QLineEdit *edStyle = nullptr;
    QListWidget *lstStyle = nullptr;
    QLineEdit *edSize = nullptr;
    QListWidget *lstSize = nullptr;
    QCheckBox *chkStrikeOut = nullptr;
    QCheckBox *chkUnderline = nullptr;
    QComboBox *cmbColor = nullptr;
    QLabel *lblSample = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void fillStyles();
    void selectMatching(QListWidget *list, const QString &text);
    void showSample();

    rtl::TFont m_font; // what the fields do not show (charset, pitch, orientation)
};
