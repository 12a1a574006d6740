/*
 * Shows a preview of a raster file's page and lets the user choose the page number. Each change of
 * the spin edit loads that page of FileName into the image, so FileName has to be set before a
 * page change can show anything.
 */
#include "workspace/prompts/dlg_AdvSelPageL.h"

#include "display/LeadImage.h"
#include "workspace/FormLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TdlgAdvSelPageL::TdlgAdvSelPageL(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvSelPageL"));
    setWindowTitle(QStringLiteral("SelectPage"));
    PosSaver->DefaultCenter = true;

    auto *column = new QVBoxLayout;
    ClientArea(pnlDlgMain, column);
    LEADImage1 = new TZavLEADImage;
    column->addWidget(LEADImage1, 1);
    auto *row = new QHBoxLayout;
    lblPage = new TZavAdvLabel(QStringLiteral("Page No:"));
    sePage = new TZavAdvSpinEdit;
    sePage->setObjectName(QStringLiteral("sePage"));
    sePage->setRange(1, 9999);
    sePage->setValue(1);
    row->addWidget(lblPage);
    row->addWidget(sePage);
    row->addStretch();
    column->addLayout(row);
    // Connected after the range and start value are set, so those do not start a load.
    connect(sePage, &QSpinBox::valueChanged, this, [this](int page) { loadPage(page); });
}

TdlgAdvSelPageL::~TdlgAdvSelPageL() = default;

int TdlgAdvSelPageL::PageNo() const
{
    return result() == rtl::mrOk ? sePage->value() : 0;
}

void TdlgAdvSelPageL::loadPage(int page)
{
    // A page change that comes in while another page is loading is dropped, not queued.
    if (fLoading || FileName.isEmpty())
        return;
    fLoading = true;
    {
        const shell::CursorGuard busy;
        LEADImage1->LoadFile(FileName, page);
        LEADImage1->update();
    }
    fLoading = false;
}

void TdlgAdvSelPageL::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    // The arrow cursor guard lives while the dialog is shown; hideEvent() destroys it.
    fArrow.emplace(Qt::ArrowCursor);
}

void TdlgAdvSelPageL::hideEvent(QHideEvent *event)
{
    fArrow.reset();
    TdlgAdvBasePanelNP::hideEvent(event);
}
