#pragma once
#include "dialogs/ZavAdvBaseDlgNP.h"
#include "dialogs/ZavAdvControlsLabels.h"

#include <array>

// "Update Available": the found update's text and the choice of when to install it.
class TfrmUpdateQuery : public TdlgAdvBaseNP
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 378;
    static constexpr int kClientHeight = 238;
    // The answers, in the order of the radio group's items.
    enum TUpdateRequest { urNow, urWhenWorkbookCloses, urNextTime };

    explicit TfrmUpdateQuery(QWidget *parent = nullptr);

    TZavAdvLabel *LabelUpdate;
    TZavAdvOfficeRadioGroup *rgUpdate;
    std::array<TZavAdvOfficeRadioButton *, 3> rgUpdateItems;

    QString UpdateText() const { return LabelUpdate->text(); }
    void setUpdateText(const QString &text);
    int UpdateRequest() const;
    // Values outside the items are ignored.
    void setUpdateRequest(int index);

private:
    void ReLayout();
};
