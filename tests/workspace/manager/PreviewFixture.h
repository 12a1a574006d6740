/*
 * Drives a manager against real files in a temporary folder. The constructor routes the dialog's
 * messages into the base fixture's recorder and hooks the manager's callbacks, so each resize or
 * PNG name request is logged before it is answered.
 */
#pragma once
// A manager with the control's open dialog and drawing files of its own on disk: TIFF pages
// written by the test and PDF files given as bytes.
#include "common/PdfFixtures.h"
#include "common/RasterFixtures.h"
#include "common/ScopedFoldersRoot.h"
#include "display/dlg_ShellOpenAdv.h"
#include "workspace/manager/ManagerFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

struct PreviewFixture : ManagerFixture
{
    ScopedFoldersRoot folders;
    QTemporaryDir files;
    TdlgShellOpenAdv openDialog;
    std::vector<double> resizeAsked;
    std::vector<QString> pngProposed;
    // Handed back unchanged by the name prompt; it stays empty until a test sets it.
    std::optional<QString> pngAnswer;

    PreviewFixture()
    {
        openDialog.OnMessageEvent = messages.route();
        manager->setOpenDialog(&openDialog);
        manager->OnResizeTif = [this](double &multiplier, QObject *) {
            // Logged first, so the list keeps the multiplier as the manager passed it, whatever
            // ResizeTIF does with the reference.
            resizeAsked.push_back(multiplier);
            openDialog.ResizeTIF(multiplier, false);
        };
        manager->ManagerPrompts.SavePngName = [this](QWidget *, const QString &proposed) {
            pngProposed.push_back(proposed);
            return pngAnswer;
        };
        manager->Action(QStringLiteral("actShowHidden"))->setChecked(true);
    }

    QString tiff(const QString &name, int pages)
    {
        std::vector<rasterfixtures::PageSetup> setup;
        // bilevelPage gets a number counted from one: three pages pass 1, 2 and 3.
        for (int i = 0; i < pages; ++i)
            setup.push_back({rasterfixtures::TiffPage::G4, rasterfixtures::bilevelPage(400, 300, i + 1), 1, 200});
        const QString path = QDir::toNativeSeparators(files.filePath(name));
        EXPECT_TRUE(rasterfixtures::writeTiff(files.filePath(name), setup));
        return path;
    }

    QString pdf(const QString &name, const QByteArray &bytes)
    {
        // Closed by its destructor on return, so the bytes are flushed before the caller uses the
        // path.
        QFile f(files.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return files.filePath(name);
    }

    void show(int drawing) { manager->SetDrawingIndex(drawing); }
    void select(int position) { manager->SelectPositions({position}); }
    QString infoText()
    {
        // Comparing counts keeps an older message from passing as the answer: 2 before and 2 after
        // gives a null string.
        const size_t before = messages.asked.size();
        manager->Execute(QStringLiteral("actDrawingInfo"));
        return messages.asked.size() > before ? messages.asked.back().message : QString();
    }
};
