#pragma once
// A takeoff controller over a draw list with one raster drawing at 100 pixels per inch and one
// current cell at a quarter inch to the foot, its messages answered by script; events are played
// from tables in drawing coordinates.
#include "../WorkspaceTestSupport.h"
#include "common/CommaLocale.h"
#include "model/ZavAdvDrawlistN.h"
#include "workspace/takeoff/TakeoffController.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// One row of an event table: a click (press and release) at a point, or an action.
struct Step
{
    TakeoffCommand command;
    double x = 0;
    double y = 0;
};
inline Step Click(double x, double y)
{
    return {TakeoffCommand::Pointer, x, y};
}
inline Step Do(TakeoffCommand command)
{
    return {command};
}

class TakeoffTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void setScale(int units, double factor);
    // Starts a takeoff of the mode and shows it (the steps before and at the show).
    int start(TTabletAction mode);
    void play(const std::vector<Step> &steps);
    // The current cell's point lines.
    QStringList lines() const;
    void setLines(TTabletAction kind, const QStringList &pointLines);

    ScriptedMessages messages;
    std::unique_ptr<TZavAdvDrawListN> draw;
    std::unique_ptr<TakeoffController> takeoff;
};
