#pragma once
#include "dialogs/ZavAdvBaseDlgNPForm.h"

class QRadioButton;

// How far a moved drawing's new folder reaches: this drawing, all drawings sharing its folder,
// or (with one folder in the paths table) every drawing.
class TdlgAdvUpdateDrawing : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgAdvUpdateDrawing(QWidget *parent = nullptr);

    // Whether the third choice, "Change path for all drawings", is offered.
    bool AllDrawings() const { return fChoices.size() == 3; }
    void setAllDrawings(bool value);
    // 0 this drawing only, 1 all drawings sharing the folder, 2 one folder for all drawings.
    int updateType() const;
    // Only 0 to the number of choices less 1 are taken.
    void setUpdateType(int value);

    QStringList Choices() const { return fChoices; }

    TZavAdvOfficeRadioGroup *rgUpdate;

private:
    void showChoices();

    QStringList fChoices;
    QList<QRadioButton *> fButtons;
};
