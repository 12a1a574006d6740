#pragma once
#include "dialogs/ZavAdvBaseDlgNPForm.h"

#include <array>

// The page margins of the print preview: a quarter inch, half an inch or one inch on the left,
// at the top, and on the right and bottom, each limited by what the printer can reach.
class TdlgAdvMargins : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgAdvMargins(QWidget *parent = nullptr);

    TZavAdvGroupBox *GroupBox1;
    TZavAdvGroupBox *GroupBox2;
    TZavAdvGroupBox *GroupBox3;
    TZavAdvOfficeRadioButton *rbLeft_1, *rbLeft_2, *rbLeft_4;
    TZavAdvOfficeRadioButton *rbTop_1, *rbTop_2, *rbTop_4;
    TZavAdvOfficeRadioButton *rbOther_1, *rbOther_2, *rbOther_4;

    // The printer's unprintable edges in printer pixels and its resolution.
    int fOffset_L, fOffSet_T, fOffset_R, fOffSet_B;
    int fPPIX, fPPIY;

    double Margin_L() const { return groupValue(left()); }
    void setMargin_L(double value) { setGroupValue(left(), value); }
    double Margin_T() const { return groupValue(top()); }
    void setMargin_T(double value) { setGroupValue(top(), value); }
    double Margin_R() const { return groupValue(other()); }
    void setMargin_R(double value) { setGroupValue(other(), value); }
    double Margin_B() const { return groupValue(other()); }
    void setMargin_B(double value) { setGroupValue(other(), value); }

protected:
    void FormShow() override;

private:
    using Group = std::array<TZavAdvOfficeRadioButton *, 3>;
    Group left() const { return {rbLeft_1, rbLeft_2, rbLeft_4}; }
    Group top() const { return {rbTop_1, rbTop_2, rbTop_4}; }
    Group other() const { return {rbOther_1, rbOther_2, rbOther_4}; }
    static double groupValue(const Group &group);
    static void setGroupValue(const Group &group, double value);
    // Leaves only the sizes the printer can reach (a minimum of Minimum inches) and moves a
    // choice it cannot reach to the next size up.
    static void limitGroup(const Group &group, double minimum);
    void layoutGroups();
};
