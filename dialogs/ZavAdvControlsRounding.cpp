/*
 * Fills a combo box with the rounding choices of a units code and translates between the chosen
 * item and its rounding code. LoadList must run before Rounding or setRounding, because the units
 * it stores decide whether the code tables apply. For the two imperial units the codes do not
 * follow the item order; for the others the code is the item index.
 */
#include "dialogs/ZavAdvControlsRounding.h"

#include "model/TakeoffConstants.h"

static const char kTagProperty[] = "tag";

static int normalisedUnits(int units)
{
    // Units -4 to -2 share the choices of units 1.
    return (units >= -4 && units <= -2) ? 1 : units;
}

void LoadRoundingChoices(QComboBox *combo, int units)
{
    units = normalisedUnits(units);
    const QVariant tag = combo->property(kTagProperty);
    // The same units on a filled combo keep the list and the user's selection; an emptied combo is
    // filled again even if its tag matches.
    if (tag.isValid() && tag.toInt() == units && combo->count() > 0)
        return;
    combo->clear();
    combo->addItem(QStringLiteral("None"));
    if (units == kUnitsArchitectural || units == kUnitsEngineering) {
        for (const char *s : {"2'", "1'", "8\"", "6\"", "4\"", "3\"", "1\""})
            combo->addItem(QString::fromLatin1(s));
    } else if (units == kUnitsMetric) {
        for (const char *s : {"1m", "50cm", "10cm", "1cm"})
            combo->addItem(QString::fromLatin1(s));
    }
    combo->setProperty(kTagProperty, units);
    combo->setCurrentIndex(0);
}

TZavAdvRoundingCombo::TZavAdvRoundingCombo(QWidget *parent) : QComboBox(parent) { }

void TZavAdvRoundingCombo::LoadList(int units)
{
    LoadRoundingChoices(this, units);
    Units = normalisedUnits(units);
}

static bool imperial(int units)
{
    return units == kUnitsArchitectural || units == kUnitsEngineering;
}

int TZavAdvRoundingCombo::Rounding() const
{
    const int i = currentIndex();
    if (imperial(Units)) {
        // Indexed by item, in the order LoadRoundingChoices adds them: item 1 (2') is code 7 and
        // item 3 (8") is code 5.
        static constexpr int kCodes[] = {0, 7, 1, 5, 2, 3, 4, 6};
        return i >= 0 && i < 8 ? kCodes[i] : 0;
    }
    return i < 0 ? 0 : i;
}

void TZavAdvRoundingCombo::setRounding(int code)
{
    if (imperial(Units)) {
        // The inverse of kCodes: code 7 gives item 1 and code 5 item 3. A change to the imperial
        // choices must be made in the list and in both tables.
        static constexpr int kItems[] = {0, 2, 4, 5, 6, 3, 7, 1};
        setCurrentIndex(code >= 1 && code <= 7 ? kItems[code] : 0);
    } else {
        // A code beyond the loaded items falls back to "None".
        setCurrentIndex(code >= 0 && code < count() ? code : 0);
    }
}

#include "moc_ZavAdvControlsRounding.cpp"
