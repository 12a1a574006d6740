#pragma once
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "dialogs/ZavAdvControlsLabels.h"
#include "platform/shell/CursorGuard.h"

#include <optional>

class TZavLEADImage;

// Picks the page of a multi-page raster file, previewing each page chosen. Only OK names a page:
// after Cancel there is none, so nothing is loaded.
class TdlgAdvSelPageL : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgAdvSelPageL(QWidget *parent = nullptr);
    ~TdlgAdvSelPageL() override;

    QString FileName;
    int NumPages() const { return sePage->maximum(); }
    void setNumPages(int value) { sePage->setMaximum(value); }
    // The chosen page once the dialog closed with OK; 0 after Cancel or the close box.
    int PageNo() const;
    void setPageNo(int value) { sePage->setValue(value); }

    TZavLEADImage *LEADImage1;
    TZavAdvLabel *lblPage;
    TZavAdvSpinEdit *sePage;

protected:
    void FormShow() override;
    void hideEvent(QHideEvent *event) override;

private:
    void loadPage(int page);

    bool fLoading = false;
    std::optional<shell::CursorGuard> fArrow;
};
