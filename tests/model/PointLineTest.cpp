// Invariants: a point line reads the same whichever way its fields are read: plain fields
// straight from their characters, blanks, hexadecimal codes and extreme values through the
// general number readers; a missing, unreadable or non-finite field reads as 0.
#include "model/PointLine.h"

#include <QString>
#include <gtest/gtest.h>
#include <limits>

TEST(PointLine, FieldsReadAlikePlainOrNot)
{
    struct Row
    {
        const char *line;
        int action;
        double x, y;
    };
    const Row rows[] = {
        {"3,10,20", 3, 10, 20},
        {"3,10.5,-20.25", 3, 10.5, -20.25},
        {"-3,+5,-.5", -3, 5, -0.5},
        {"2,1e3,2E-1", 2, 1000, 0.2},
        {" 3,1,2", 3, 1, 2},
        {"$A,1,2", 10, 1, 2},
        {"0x1F,1,2", 31, 1, 2},
        {"2, 1,2", 2, 1, 2},
        {"2,1.79769313486232E308,0", 2, std::numeric_limits<double>::max(), 0},
        {"2,1e400,5", 2, 0, 5},
        {"2,inf,nan", 2, 0, 0},
        {"2,a,--5", 2, 0, 0},
        {"x,1,2", 0, 1, 2},
        {"99999999999,1,2", 0, 1, 2},
        {"2,1", 2, 1, 0},
        {"", 0, 0, 0},
        {"2,1,2,extra,fields", 2, 1, 2},
        {"2,1,2e", 2, 1, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        const TPointLineValues v = ReadPointLine(QString::fromLatin1(row.line));
        EXPECT_EQ(v.action, row.action);
        EXPECT_EQ(v.x, row.x);
        EXPECT_EQ(v.y, row.y);
    }
}
