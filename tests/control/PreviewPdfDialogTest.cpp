// Invariants of answering the windows a test waits for, on the print preview's PDF file dialog
// (the dialog whose answer raced its own activation):
// - the dialog is answered whether the answer comes as it shows or once it is active with its
//   name field focused, and the PDF is written under the name given;
// - a window that must show and does not fails the test at its time limit and the modal window in
//   the way is cancelled, so the run goes on; one that may not show ends its wait quietly;
// - a question the file dialog asks inside its button that nobody answers fails the test at the
//   time limit and is closed: the answer returns instead of sitting in the question.
#include "RealTakeoffWindow.h"
#include "common/EventLoopWait.h"
#include "common/ModalWait.h"
#include "display/fAdvPrntPrvwOSM.h"
#include "display/zavAdvTitle.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(PreviewPdfDialog, ThePdfDialogIsAnsweredWhenItShowsAndOnceItIsActive)
{
    struct Row
    {
        const char *name;
        bool waitForFocus; // answered once the dialog is active, its name field focused; else as it shows
    };
    const Row rows[] = {{"at-once", false}, {"focused", true}};
    realwindow::RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString pdf = real.plans.filePath(QString::fromLatin1(row.name) + QStringLiteral(".pdf"));
        bool focused = false, closed = false;
        realwindow::DuringAreaTakeoff(real, [&](TfrmAdvOSTakeoffMulti &w) {
            realwindow::DrawTriangle(w);
            real.whenDialogShows<TfrmAdvTitle>([](TfrmAdvTitle &title) { title.btnOK->click(); },
                                               testsupport::WindowWait::MayNotShow);
            real.whenDialogShows<TfrmAdvPrintPrvwOSM>([&](TfrmAdvPrintPrvwOSM &preview) {
                real.whenDialogShows<QFileDialog>([&](QFileDialog &save) {
                    if (row.waitForFocus) {
                        auto *name = save.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                        focused = name && testsupport::WaitFor([name] { return name->hasFocus(); });
                    }
                    closed = testsupport::AnswerFileDialog(save, pdf);
                });
                preview.sbPDF->click();
                preview.sbClose->click();
            });
            w.actFilePrintExecute();
        });
        if (row.waitForFocus) {
            EXPECT_TRUE(focused) << "the name field never had the focus";
        }
        EXPECT_TRUE(closed);
        EXPECT_GT(QFileInfo(pdf).size(), 0) << "no PDF under the name given";
    }
}

TEST(PreviewPdfDialog, AWindowThatDoesNotShowFailsAtItsTimeLimitAndTheOneInTheWayIsCancelled)
{
    struct Row
    {
        const char *name;
        testsupport::WindowWait wait;
        int failures;
        int result; // of the dialog in the way
    };
    const Row rows[] = {
        {"must show: one failure, the dialog in the way cancelled", testsupport::WindowWait::MustShow, 1,
         QDialog::Rejected},
        {"may not show: no failure, the dialog in the way left to its own answer", testsupport::WindowWait::MayNotShow,
         0, QDialog::Accepted},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QDialog inTheWay;
        // The dialog's own answer, long after the wait's limit.
        QTimer::singleShot(1500, &inTheWay, [&inTheWay] { inTheWay.accept(); });
        testsupport::WhenModal<QFileDialog>(
            &inTheWay, [](QFileDialog &) { ADD_FAILURE() << "no file dialog was shown"; }, row.wait, 300);
        int result = -1;
        testing::TestPartResultArray failures;
        {
            testing::ScopedFakeTestPartResultReporter intercept(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            result = inTheWay.exec();
        }
        EXPECT_EQ(failures.size(), row.failures);
        if (failures.size() > 0) {
            EXPECT_THAT(failures.GetTestPartResult(0).message(),
                        testing::HasSubstr("the window QFileDialog did not show within 300 ms"));
        }
        EXPECT_EQ(result, row.result);
    }
}

TEST(PreviewPdfDialog, AQuestionTheFileDialogAsksAndNobodyAnswersFailsAndIsClosed)
{
    QTemporaryDir folder;
    const QString there = folder.filePath(QStringLiteral("there.pdf"));
    QFile file(there);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QFileDialog save(nullptr, QStringLiteral("Save PDF"), folder.path());
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    bool closed = true;
    testing::TestPartResultArray failures;
    QTimer::singleShot(0, &save, [&] {
        testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        closed = testsupport::AnswerFileDialog(save, there, 300);
    });
    save.exec();
    ASSERT_GE(failures.size(), 1);
    EXPECT_THAT(failures.GetTestPartResult(0).message(), testing::HasSubstr("nobody answered within 300 ms"));
    EXPECT_FALSE(closed) << "the file there was replaced although nobody agreed";
}
