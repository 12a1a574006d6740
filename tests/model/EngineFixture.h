#pragma once
// A draw list with one drawing and one current cell, measured at a chosen resolution, units
// and scale factor; points go straight into the cell's point list.
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavCellList.h"
#include "model/ZavDrawingList.h"
#include "model/ZavPointList.h"

#include "platform/rtl/NumberText.h"

#include <gtest/gtest.h>
#include <memory>

struct TakeoffPoint
{
    TDrawAction action;
    double x;
    double y;
};

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override;
    // The draw list under test; suites that need another layer's behaviour make their own.
    virtual std::unique_ptr<TZavAdvDrawListN> makeDrawList() { return std::make_unique<TZavAdvDrawListN>(); }

    // Pixels per drawing unit, units code, scale factor (real length per drawing length).
    void setScale(double dpi, int units, double factor);
    void setKind(TTabletAction kind);
    void setPoints(std::initializer_list<TakeoffPoint> points);
    TZavCustomCellList *cells() const { return draw->CurrentCellList(); }

    std::unique_ptr<TZavAdvDrawListN> draw;
    struct Message
    {
        QString caption, text;
        rtl::TMsgDlgType type;
        rtl::TMsgDlgButtons buttons;
        int help;
        rtl::TMsgDlgBtn defaultButton;
    };
    std::vector<Message> messages;
};
