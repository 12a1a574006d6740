#pragma once
// A takeoff controller over a draw list with one raster drawing at 100 pixels per inch and one
// current cell at a quarter inch to the foot (100 pixels are 4 feet), the object point editor and
// the window's object editing over them; messages are answered by script.
#include "../WorkspaceTestSupport.h"
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavObjectEdit.h"
#include "workspace/multi/TakeoffObjectEditing.h"
#include "workspace/takeoff/TakeoffController.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class TakeoffObjectTest : public ::testing::Test
{
protected:
    void SetUp() override;
    // The current cell's point lines, and putting them there with the cell's kind as the mode.
    QStringList lines() const;
    void setLines(TTabletAction kind, const QStringList &pointLines);
    void select(int line);

    ScriptedMessages messages;
    std::unique_ptr<TZavAdvDrawListN> draw;
    std::unique_ptr<TakeoffController> takeoff;
    TZavEditObject editor;
    TZavEditPointList *drawnCopy = nullptr;
    std::unique_ptr<TakeoffObjectEditing> editing;
    int repaints = 0;
};
