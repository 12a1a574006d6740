#pragma once
#include "platform/rtl/MessageDialogTypes.h"

#include <QString>
#include <QStringList>
#include <functional>

// Feet in one metre. The CAD drawing-unit form converts a metric takeoff factor to its metres
// and back with this one value, so opening and closing the form leaves the factor as it was.
inline constexpr double kFeetPerMetre = 1.0 / 0.3048;

// A number as the scale forms show it: fixed with `decimals` decimals after rounding to
// `precision` significant digits, general format when the whole part has more digits than that;
// the user's decimal mark.
QString ShownFixed(double value, int precision, int decimals);
// Reads a number the user typed: the user's decimal mark or "."; false when it is none.
bool ReadShownNumber(const QString &text, double &value);

// The state and rules of a scale form, kept apart from its widgets: the units, the scale text
// and factor, the list of scales with its selection, what the factor display and the units
// controls show, and the questions the rules ask. The form mirrors this state on its widgets
// after every change; descendants fill in the list and what a factor means.
class ScaleFormModel
{
public:
    virtual ~ScaleFormModel();

    // Asks the user (caption, text, kind, buttons, the button Return presses or mbClose for none)
    // and answers the modal result; 0 when nobody answers.
    using Question = std::function<int(const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                       rtl::TMsgDlgButtons buttons, rtl::TMsgDlgBtn defaultButton)>;
    Question Ask;
    // The user changed the units (TDigUnitChangeEvent without its sender).
    std::function<void(int newUnits)> OnChangeUnits;

    int Units = 1;
    QString Scale;
    double Factor = 0;
    double ScaleSkew = 0;
    bool DualScales = false;
    bool XScale = false;
    bool OnScreen = false;
    bool Phase_2 = false;

    QStringList Entries; // the drop-down list of scales
    int Selected = -1; // its selected entry
    int OldIndex = -1; // the entry selected when the form settled after showing
    QString FactorText; // what the factor display shows
    QString UnitsItem = QStringLiteral("English"); // the "Units" group's choice
    bool UnitsEnabled = true; // the "Units" group with "Architectural" and "Engineering"
    bool ArchitecturalVisible = true;
    bool EngineeringVisible = true;
    bool ArchitecturalChecked = true;
    QString Caption = QStringLiteral("Scale");

    virtual void LoadScaleList(bool withLastEntry);
    virtual void UnitsChanged() = 0;
    // The factor the form hands its owner.
    virtual double GetAutoScaleFactor() const { return Factor; }
    virtual void SetFactor(double value) { ApplyFactor(false, value); }
    virtual void ApplyFactor(bool flag, double value) = 0;
    virtual void SetScale(const QString &value) = 0;
    virtual void SetUnits(int value);
    virtual void UpdateControls();
    // The owner's measurement result arrives here.
    virtual void SetAutoScaleFactor(double value) { ApplyFactor(false, value); }

    void setDualScales(bool value);
    void setXScale(bool value);

    // The user's own changes. Units: a click on "Architectural" (1), "Engineering" (3) or in the
    // "Units" group (metric: 2; otherwise the checked one of the two).
    void ArchitecturalClicked();
    void EngineeringClicked();
    virtual void UnitsGroupClicked(bool metric);
    // The user chose an entry of the list.
    virtual void ChooseEntry(int index);
    // The after-show step: the list filled when empty, the selection remembered.
    virtual void AfterShow();
    // Showing the form (after the shared handling).
    virtual void Showing() { }
    // The owner's AutoScale measurement answered; the modal result to close with, or 0 to stay.
    virtual int AutoScaleAnswered(int answer) = 0;
    // The Manual button's dialog closed with OK and this factor.
    virtual void ManualFactor(double factor) = 0;
    // The Manual button's dialog: the plain factor dialog, or the one with inches and feet.
    virtual bool ManualUsesInchesAndFeet() const { return false; }

    void ShowFactor(bool flag, double value);
    // The entry whose text equals Text, ignoring case; -1 when none.
    int EntryIndex(const QString &text) const;

protected:
    void userUnits(int units);
    int ask(const QString &caption, const QString &text, rtl::TMsgDlgType type, rtl::TMsgDlgButtons buttons,
            rtl::TMsgDlgBtn defaultButton = rtl::mbClose) const;
};
