// Invariants: each thread has one error object slot; GetErrorInfo hands the object over and
// empties the slot; another thread never sees it; a held error object keeps its library in
// memory (it counts as a live object).
#include "platform/com/ComErrorInfo.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComModule.h"

#include <gtest/gtest.h>
#include <thread>

using namespace com;

namespace {

// The texts differ from one another, so a getter that returned the wrong field would fail its
// comparison.
ErrorRecord sampleRecord()
{
    ErrorRecord record;
    record.Guid = GuidLiteral("{0B0E51BF-E4E6-4B29-ADE7-F75594F199C7}");
    record.Source = QStringLiteral("Sample.Source");
    record.Description = QStringLiteral("It failed");
    record.HelpFile = QStringLiteral("help.chm");
    record.HelpContext = 1270;
    return record;
}

} // namespace

TEST(ComErrorInfo, TheFailingCallsRecordReachesItsCallerOnce)
{
    // ReportError gives back the result code it was passed, so a failing method can record the
    // error and return in one statement.
    EXPECT_EQ(ReportError(E_UNEXPECTED, sampleRecord()), E_UNEXPECTED);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.Out()), S_OK);
    ASSERT_TRUE(info);
    Bstr description, source;
    info->GetDescription(description.Out());
    info->GetSource(source.Out());
    DWORD help = 0;
    info->GetHelpContext(&help);
    GUID guid;
    info->GetGUID(&guid);
    EXPECT_EQ(description.Text(), QStringLiteral("It failed"));
    EXPECT_EQ(source.Text(), QStringLiteral("Sample.Source"));
    EXPECT_EQ(help, 1270u);
    EXPECT_TRUE(guid == sampleRecord().Guid);

    ComPtr<IErrorInfo> again;
    // S_FALSE counts as success for the SUCCEEDED macro, so a caller has to compare with S_OK or
    // test the pointer before using it.
    EXPECT_EQ(GetErrorInfo(0, again.Out()), S_FALSE);
    EXPECT_FALSE(again);
}

TEST(ComErrorInfo, EachThreadHasItsOwnSlot)
{
    ReportError(E_FAIL, sampleRecord());
    // Starts as true so that the check below fails unless the thread really ran and found its slot
    // empty.
    bool otherSawOne = true;
    std::thread other([&] {
        ErrorRecord record;
        otherSawOne = TakeErrorRecord(record);
        // The second thread fills and then clears its own slot. With a shared slot this would
        // replace or remove the record that the first thread reads back at the end.
        ReportError(E_FAIL, ErrorRecord());
        Uninitialize();
    });
    // The join must come before otherSawOne is read, since the thread writes it through a
    // reference without a lock.
    other.join();
    EXPECT_FALSE(otherSawOne);
    ErrorRecord record;
    ASSERT_TRUE(TakeErrorRecord(record));
    EXPECT_EQ(record.Description, QStringLiteral("It failed"));
}

TEST(ComErrorInfo, AHeldErrorObjectKeepsTheLibraryLoaded)
{
    // Later counts are compared with this starting value and not with zero, so other objects that
    // stay alive in the process do not matter.
    const long before = ModuleLockCount();
    ReportError(E_FAIL, sampleRecord());
    EXPECT_EQ(ModuleLockCount(), before + 1);
    {
        ComPtr<IErrorInfo> info;
        GetErrorInfo(0, info.Out());
        // Fetching moves the object from the slot to info, so there is still one live object and
        // not two.
        EXPECT_EQ(ModuleLockCount(), before + 1);
    }
    EXPECT_EQ(ModuleLockCount(), before);
    ReportError(E_FAIL, sampleRecord());
    // Nobody fetched this second object, so Uninitialize has to release it from the slot for the
    // count to fall back.
    Uninitialize();
    EXPECT_EQ(ModuleLockCount(), before);
}
