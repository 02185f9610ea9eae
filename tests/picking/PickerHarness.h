#pragma once

// A program folder, settings, recorded messages and shared state in a
// throw-away folder, with real picture files and play lists made on demand.

#include "support/ProgramSandbox.h"
#include "support/TestPictures.h"
#include "widgets/FileBrowserPanel.h"
#include "support/Patience.h"

#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct PickerHarness : ProgramSandbox {
    PickerHarness()
    {
        // Pickers open at the folder named by ShellFolder.
        settings->setText(QStringLiteral("ShellFolder"), folder(QStringLiteral("p")));
    }

    QString picture(const QString& relative) const
    {
        static const QByteArray jpeg = TestPictures::jpegBytes(TestPictures::quarters());
        return file(relative, jpeg);
    }
    // A play list with CR LF line ends, as the program writes them.
    QString playList(const QString& relative, const QStringList& lines) const
    {
        return file(relative, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
};

// Waits until the panel's folder view lists the file names (it reads folders
// in the background), then selects the paths as a click would.
inline bool selectInView(FileBrowserPanel& panel, const QStringList& paths)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < Patience::kOtherThreadMs) {
        panel.selectPaths(paths);
        if (panel.selectedPaths().size() == paths.size())
            return true;
        QTest::qWait(10);
    }
    return false;
}
