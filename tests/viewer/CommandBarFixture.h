#pragma once

// A main window with the ten command-bar buttons the click tests use, over
// a picture holiday.2004.jpg and a second one.

#include "ViewerHarness.h"

#include "core/ProgramFiles.h"
#include "support/TestPictures.h"
#include "widgets/CommandBar.h"
#include "viewer/PagingButton.h"
#include "viewer/ViewerControls.h"
#include "support/Patience.h"

#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace {

// The buttons every test gets, as items 0 to 9 of the bar.
enum Item {
    CopyQueued,
    MoveQueued,
    PrintQueued,
    EmailQueued,       // own resolution 80
    EmailDefaultSize,  // resolution 0: the EmailSize setting
    Web,
    EmailHiRes,
    LowerCaseEmail,    // "email" is no button type
    CopyOntoItself,
    MoveOntoItself,
    ButtonCount
};

struct ButtonDef {
    const char* name;
    QString folder;
    const char* type;
    bool sendList;
    int resolution;
};

constexpr int kEmailSize = 200;
constexpr QSize kPictureSize(400, 300);

// The stored width by the resize rule: the height from the original's aspect,
// a half going to the even neighbour.
QSize ruleSize(QSize original, int width)
{
    return {width, int(std::nearbyint(double(original.height()) / original.width() * width))};
}

class Fixture {
public:
    explicit Fixture(bool installIcons = true)
    {
        QDir().mkpath(h.paths.programFolder());
        if (installIcons) {
            QVERIFY2(InstallProgramFiles(h.paths), "the command-bar pictures could not be installed");
        } else {
            // Files that are no pictures: the window's first-start copy
            // leaves them alone, and the bar cannot load them.
            QDir().mkpath(h.paths.imagesFolder());
            for (const char* name : {"Move.ico", "MoveEM.ico", "Copy.ico", "CopyEM.ico", "Web.ico", "WebEM.ico",
                                     "Em.ico", "EMList.ico", "EMHR.ico", "Print.ico", "PrintEM.ico"})
                QVERIFY(TestPictures::writeFile(h.paths.imagesFolder() + QLatin1Char('/') + QLatin1String(name),
                                                "not a picture"));
        }
        h.settings->setNumber(QStringLiteral("EmailSize"), kEmailSize);
        h.settings->setNumber(QStringLiteral("HiRes"), 90);
        h.settings->setNumber(QStringLiteral("MedRes"), 60);
        h.settings->setNumber(QStringLiteral("LowRes"), 30);
        h.settings->setNumber(QStringLiteral("JQuality"), 90);
        picture = h.dir.filePath(QStringLiteral("pics/holiday.2004.jpg"));
        writeButtons(standardButtons());
        QDir().mkpath(QFileInfo(picture).absolutePath());
        QVERIFY(TestPictures::writeFile(picture, TestPictures::jpegBytes(
                                                     TestPictures::quarters(kPictureSize.width(),
                                                                            kPictureSize.height()))));
        second = h.makePicture(QStringLiteral("pics/second.jpg"));
        bytes = TestPictures::readFile(picture);
    }

    QString out(const QString& name) const { return h.dir.filePath(QStringLiteral("out/") + name); }
    QString picturesFolder() const { return QFileInfo(picture).absolutePath(); }

    QList<ButtonDef> standardButtons() const
    {
        return {
            {"Copy", out("copy"), "Copy", true, 0},
            {"Move", out("move"), "Move", true, 0},
            {"Print", out("print"), "Print", true, 0},
            {"Mail", out("mail"), "Email", true, 80},
            {"Mail default", out("maildefault"), "Email", false, 0},
            {"Web", out("web"), "Web", false, 0},
            {"Hi-Res", QString(), "Email Hi-Res", false, 0},
            {"Odd", out("odd"), "email", false, 0},
            {"Copy here", picturesFolder(), "Copy", false, 0},
            {"Move here", picturesFolder() + QLatin1Char('/'), "Move", false, 0},
        };
    }

    void writeButtons(const QList<ButtonDef>& buttons) const
    {
        QString text = QStringLiteral("[Buttons]\nNumButtons=%1\n").arg(buttons.size());
        for (int k = 1; k <= buttons.size(); ++k) {
            const ButtonDef& b = buttons.at(k - 1);
            text += QStringLiteral("ButtonName%1=%2\nButtonPath%1=%3\nButtonType%1=%4\n"
                                   "SendList%1=%5\nResolution%1=%6\nQuality%1=80\n")
                        .arg(k)
                        .arg(QLatin1String(b.name), b.folder, QLatin1String(b.type))
                        .arg(b.sendList ? 1 : 0)
                        .arg(b.resolution);
        }
        QVERIFY(TestPictures::writeFile(h.paths.iniFile(), text.toUtf8()));
    }

    // Opens the window and, when asked, shows the first of the two pictures.
    bool open(bool withPictures = true)
    {
        h.open();
        if (!QTest::qWaitForWindowExposed(h.window.get()))
            return false;
        if (!withPictures)
            return true;
        h.setList({picture, second});
        QTest::mouseClick(h.window->controls().NextPicture, Qt::LeftButton);
        return h.waitShown(picture) && !h.window->paging().isLoading();
    }

    CommandBar& bar() const { return *h.window->controls().fpOutlookBar1; }
    // Clicks the item and waits until what it started has ended (web and
    // e-mail copies run on a worker thread).
    void click(int item) const
    {
        QTest::mouseClick(bar().itemButton(item), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!context().operationRunning(), Patience::kOtherThreadMs);
    }
    ViewerContext& context() const { return h.window->context(); }

    ViewerHarness h;
    QString picture;
    QString second;
    QByteArray bytes;
};

} // namespace
