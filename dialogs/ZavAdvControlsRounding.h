#pragma once
#include <QComboBox>

// The rounding choices of a units code and their rounding codes.

// The rounding choices of a units code on any combo box (the code is kept in its "tag").
void LoadRoundingChoices(QComboBox *combo, int units);

class TZavAdvRoundingCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TZavAdvRoundingCombo(QWidget *parent = nullptr);
    int Units = 1;
    void LoadList(int units);
    int Rounding() const;
    void setRounding(int code);
};
