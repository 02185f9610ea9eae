/*
 * Tests the Select Files to Email picker on a harness that supplies shared viewer state, a
 * settings store, program paths and recorded messages. Each test sets the state as the mail window
 * leaves it, drives the picker through its Add, Add All, OK and Cancel buttons, then checks what
 * lands in EmailPickList and the settings. checkViewerStateUntouched runs after every outcome, so
 * the picker must leave the viewer's picture list, position, readiness and slide-show time alone.
 */
#include "PickerHarness.h"

#include "picking/PickListModel.h"
#include "picking/SelectFilesEM.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

// The viewer's state while the mail window is open: a list with its second
// picture shown, and the mail window's empty pick list.
void fillState(PickerHarness& h)
{
    h.state.setPictures({h.path(QStringLiteral("old/1.jpg")), h.path(QStringLiteral("old/2.jpg"))});
    h.state.CurrentPicture = 1;
    h.state.ListReady = true;
    h.state.SSTime = 5;
    // A one-element list holding an empty string is the mail window's empty pick list; Cancel and
    // an empty OK must leave it exactly so.
    h.state.EmailPickList = QStringList{QString()};
}

// Compares every field fillState set, and requires that no SSTime setting was written.
void checkViewerStateUntouched(const PickerHarness& h)
{
    QCOMPARE(h.state.PictureList,
             QStringList({h.path(QStringLiteral("old/1.jpg")), h.path(QStringLiteral("old/2.jpg"))}));
    QCOMPARE(h.state.PictureCount, 2);
    QCOMPARE(h.state.CurrentPicture, 1);
    QVERIFY(h.state.ListReady);
    QCOMPARE(h.state.SSTime, 5);
    QVERIFY(h.settings->text(QStringLiteral("SSTime")).isEmpty());
}

} // namespace

class TestSelectFilesEM : public QObject {
    Q_OBJECT

private slots:
    void okFillsPickListSorted()
    {
        PickerHarness h;
        fillState(h);
        const QString c = h.picture(QStringLiteral("p/c.jpg"));
        const QString b = h.picture(QStringLiteral("p/B.jpg"));
        const QString a = h.picture(QStringLiteral("x/a.jpg"));
        // A picture on a drive that is not mounted now is added all the same.
        const QString unmounted = QStringLiteral("/zz-not-mounted/d.jpg");
        // The play list names a and the unmounted path; adding it puts both entries into the pick
        // list, in file order, ahead of c and b.
        const QString trip = h.playList(QStringLiteral("p/trip.lst"), {a, unmounted});
        SelectFilesEM picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();
        QCOMPARE(picker.windowTitle(), QStringLiteral("Select Files to Email"));
        QVERIFY(!picker.findChild<QRadioButton*>());

        QVERIFY(selectInView(picker.panel(), {trip}));
        QTest::mouseClick(picker.AddButton, Qt::LeftButton);
        for (const QString& picture : {c, b}) {
            QVERIFY(selectInView(picker.panel(), {picture}));
            QTest::mouseClick(picker.AddButton, Qt::LeftButton);
        }
        QCOMPARE(picker.pickList().paths(), QStringList({a, unmounted, c, b}));

        QTest::mouseClick(picker.OK, Qt::LeftButton);
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        // OK writes the list sorted rather than in adding order: B.jpg before c.jpg in folder p,
        // then x/a.jpg, then the unmounted path.
        QCOMPARE(h.state.EmailPickList, QStringList({b, c, a, unmounted}));
        checkViewerStateUntouched(h);
        // ShellFolder is left naming folder p, where the play list and the last two pictures were
        // picked.
        QCOMPARE(h.settings->text(QStringLiteral("ShellFolder")), h.path(QStringLiteral("p")));
    }

    void cancelLeavesPickListAsTheMailWindowSetIt_data()
    {
        // Both ways of closing without OK must reject the dialog and leave the pick list
        // unchanged.
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }

    void cancelLeavesPickListAsTheMailWindowSetIt()
    {
        QFETCH(bool, closeBox);
        PickerHarness h;
        fillState(h);
        h.picture(QStringLiteral("p/a.jpg"));
        h.picture(QStringLiteral("p/b.jpg"));
        SelectFilesEM picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();
        QTest::mouseClick(picker.AddAllButton, Qt::LeftButton);
        QCOMPARE(picker.pickList().count(), 2);
        // Moving the panel to another folder before cancelling lets the test show that the visit
        // is not stored as ShellFolder.
        QVERIFY(picker.panel().showFolder(h.folder(QStringLiteral("elsewhere"))));

        if (closeBox)
            picker.close();
        else
            QTest::mouseClick(picker.Cancel, Qt::LeftButton);
        QCOMPARE(picker.result(), int(QDialog::Rejected));
        QCOMPARE(h.state.EmailPickList, QStringList{QString()});
        checkViewerStateUntouched(h);
        // ShellFolder still names p after the cancel, and no JPG setting is written.
        QCOMPARE(h.settings->text(QStringLiteral("ShellFolder")), h.path(QStringLiteral("p")));
        QVERIFY(h.settings->text(QStringLiteral("JPG")).isEmpty());
    }

    void emptyListOnOkShowsMessageAndStaysOpen()
    {
        PickerHarness h;
        fillState(h);
        SelectFilesEM picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();
        QTest::mouseClick(picker.OK, Qt::LeftButton);
        // OK with nothing picked shows exactly one message, keeps the picker open and changes
        // neither the pick list nor the viewer state.
        QCOMPARE(h.messages.texts(), QStringList{QStringLiteral("You have not selected any pictures!")});
        QVERIFY(picker.isVisible());
        QCOMPARE(h.state.EmailPickList, QStringList{QString()});
        checkViewerStateUntouched(h);
    }
};

QTEST_MAIN(TestSelectFilesEM)
#include "tst_selectfilesem.moc"
