/*
 * Drives a CommandBar widget through its public calls and its itemClicked signal, and checks what
 * the bar shows and reports. initTestCase writes two solid 48x48 pictures, one red and one blue,
 * plus a text file named like an icon, into one temporary folder that every test shares. picture()
 * builds paths into that folder, and centre() tells the pictures apart by colour. Each test builds
 * its own bar and fills it with addItem or SetupCommandBar. Tests that click or press keys first
 * show the bar and wait until it is exposed, then catch itemClicked with a QSignalSpy; the
 * signal's first argument is the page and its second is the item index.
 */
#include "core/AppPaths.h"
#include "core/AppState.h"
#include "widgets/CommandBar.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

class TestCommandBar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void startsWithoutPageOrItems();
    void itemsShowCaptionPictureAndTip();
    void clickReportsPageAndIndex_data();
    void clickReportsPageAndIndex();
    void keyboardMovesAndClicks();
    void unloadablePictureKeepsCaption_data();
    void unloadablePictureKeepsCaption();
    void rebuildFromOwnClick();
    void setupFromUserButtons();

private:
    QString picture(const QString& name) const { return m_dir.filePath(name); }
    // Renders the icon at the pictures' own 48x48 size in the given mode and samples the middle
    // pixel, so a solid-filled picture gives back its fill colour.
    static QColor centre(const QIcon& icon, QIcon::Mode mode)
    {
        return icon.pixmap(QSize(48, 48), mode).toImage().pixelColor(24, 24);
    }

    // Holds red.png, blue.png and junk.ico for the whole run; QTemporaryDir removes them when the
    // test object is destroyed.
    QTemporaryDir m_dir;
};

void TestCommandBar::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const auto& [name, color] : {std::pair{"red.png", Qt::red}, std::pair{"blue.png", Qt::blue}}) {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(color);
        QVERIFY(image.save(picture(QLatin1String(name))));
    }
    // junk.ico has an image suffix but plain text inside, so loading it as a picture fails.
    QFile junk(picture(QStringLiteral("junk.ico")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a picture");
}

void TestCommandBar::startsWithoutPageOrItems()
{
    CommandBar bar;
    QCOMPARE(bar.itemCount(), 0);
    QVERIFY(bar.pageCaption().isEmpty());
    QVERIFY(!bar.itemButton(0));
    QVERIFY(bar.itemCaption(0).isEmpty());
}

void TestCommandBar::itemsShowCaptionPictureAndTip()
{
    CommandBar bar;
    bar.setPageCaption(QStringLiteral("User Buttons"));
    // Both named pictures load here, so addItem reports true. unloadablePictureKeepsCaption shows
    // the false case.
    QVERIFY(bar.addItem(QStringLiteral("Red"), picture("red.png"), picture("blue.png"), QStringLiteral("Tip red")));
    // Empty picture paths are not a failure: addItem still reports true, and the item shows only
    // its caption.
    QVERIFY(bar.addItem(QStringLiteral("Plain"), QString(), QString(), QString()));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    QCOMPARE(bar.pageCaption(), QStringLiteral("User Buttons"));
    QCOMPARE(bar.itemCount(), 2);
    QCOMPARE(bar.itemCaption(0), QStringLiteral("Red"));
    QCOMPARE(bar.itemButton(0)->toolTip(), QStringLiteral("Tip red"));
    QCOMPARE(bar.itemButton(0)->iconSize(), QSize(48, 48));
    QVERIFY(bar.itemHasPicture(0));
    // The mouse-over picture is the icon's Active mode, shown while hovered.
    QCOMPARE(centre(bar.itemPicture(0), QIcon::Normal), QColor(Qt::red));
    QCOMPARE(centre(bar.itemPicture(0), QIcon::Active), QColor(Qt::blue));

    QCOMPARE(bar.itemCaption(1), QStringLiteral("Plain"));
    QVERIFY(!bar.itemHasPicture(1));
    QVERIFY(bar.itemButton(1)->isVisible());

    // Turning tips off clears the button's own tooltip, but itemToolTip still returns the text the
    // bar keeps.
    bar.setShowTips(false);
    QVERIFY(bar.itemButton(0)->toolTip().isEmpty());
    QCOMPARE(bar.itemToolTip(0), QStringLiteral("Tip red"));
}

void TestCommandBar::clickReportsPageAndIndex_data()
{
    QTest::addColumn<int>("item");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 1;
    QTest::newRow("last") << 2;
}

void TestCommandBar::clickReportsPageAndIndex()
{
    QFETCH(int, item);
    CommandBar bar;
    for (const char* caption : {"A", "B", "C"})
        bar.addItem(QLatin1String(caption), picture("red.png"), QString(), QString());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy clicks(&bar, &CommandBar::itemClicked);
    // Item indices follow insertion order, and with a single page the page argument is 0 for every
    // row.
    QTest::mouseClick(bar.itemButton(item), Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 0);
    QCOMPARE(clicks.at(0).at(1).toInt(), item);
}

void TestCommandBar::keyboardMovesAndClicks()
{
    CommandBar bar;
    for (const char* caption : {"A", "B", "C"})
        bar.addItem(QLatin1String(caption), picture("red.png"), QString(), QString());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy clicks(&bar, &CommandBar::itemClicked);

    // The buttons must accept Tab focus for the arrow keys to move between them. Down and Up move
    // one item, End jumps to the last item, and Down on the last item does not wrap round.
    QCOMPARE(bar.itemButton(0)->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    QTest::keyClick(bar.itemButton(0), Qt::Key_Down);
    QCOMPARE(bar.focusWidget(), bar.itemButton(1));
    QTest::keyClick(bar.itemButton(1), Qt::Key_End);
    QCOMPARE(bar.focusWidget(), bar.itemButton(2));
    QTest::keyClick(bar.itemButton(2), Qt::Key_Down);   // stays on the last item
    QCOMPARE(bar.focusWidget(), bar.itemButton(2));
    QTest::keyClick(bar.itemButton(2), Qt::Key_Up);
    QCOMPARE(bar.focusWidget(), bar.itemButton(1));
    // Moving the focus never emits itemClicked; only Return on the focused button does.
    QVERIFY(clicks.isEmpty());

    QTest::keyClick(bar.itemButton(1), Qt::Key_Return);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(1).toInt(), 1);
}

void TestCommandBar::unloadablePictureKeepsCaption_data()
{
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("mouseOver");
    QTest::addColumn<bool>("hasPicture");
    // The same junk file as both pictures: neither loads, so the item has no picture.
    QTest::newRow("not a picture") << picture("junk.ico") << picture("junk.ico") << false;
    // A missing normal picture with no mouse-over picture: the item has no picture.
    QTest::newRow("missing file") << picture("gone.ico") << QString() << false;
    // A good normal picture with a missing mouse-over picture: the item keeps the red picture, and
    // the check below finds it in Active mode too.
    QTest::newRow("missing mouse-over only") << picture("red.png") << picture("gone.ico") << true;
}

void TestCommandBar::unloadablePictureKeepsCaption()
{
    QFETCH(QString, normal);
    QFETCH(QString, mouseOver);
    QFETCH(bool, hasPicture);
    CommandBar bar;
    // addItem reports false when any named picture fails to load, yet the item is still added with
    // its caption.
    QVERIFY(!bar.addItem(QStringLiteral("Caption"), normal, mouseOver, QStringLiteral("Tip")));
    QCOMPARE(bar.itemCount(), 1);
    QCOMPARE(bar.itemCaption(0), QStringLiteral("Caption"));
    QCOMPARE(bar.itemHasPicture(0), hasPicture);
    if (hasPicture)
        QCOMPARE(centre(bar.itemPicture(0), QIcon::Active), QColor(Qt::red));
}

void TestCommandBar::rebuildFromOwnClick()
{
    // The main window rebuilds the bar after the setup dialog, which may be
    // reached while an item's click is being handled.
    CommandBar bar;
    bar.addItem(QStringLiteral("Old"), QString(), QString(), QString());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The handler replaces every item while the clicked button's signal is still being delivered.
    connect(&bar, &CommandBar::itemClicked, &bar, [&bar] {
        bar.clearItems();
        bar.addItem(QStringLiteral("New 1"), QString(), QString(), QString());
        bar.addItem(QStringLiteral("New 2"), QString(), QString(), QString());
    });
    QTest::mouseClick(bar.itemButton(0), Qt::LeftButton);
    // Runs pending deferred deletions, so the checks below see the bar after any objects scheduled
    // with deleteLater are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(bar.itemCount(), 2);
    QCOMPARE(bar.itemCaption(0), QStringLiteral("New 1"));

    // A fresh spy after the rebuild: clicking the second new button reports index 1, taken from
    // the new list.
    QSignalSpy clicks(&bar, &CommandBar::itemClicked);
    QTest::mouseClick(bar.itemButton(1), Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(1).toInt(), 1);
}

void TestCommandBar::setupFromUserButtons()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Every path hangs under a throwaway home, so imagesFolder() lies inside it. That folder gets
    // MoveEM.ico, a copy of red.png, but no Print.ico.
    const AppPaths paths(home.path(), home.filePath(QStringLiteral("Lumivo.conf")), home.filePath(QStringLiteral("data")));
    QVERIFY(QDir().mkpath(paths.imagesFolder()));
    QVERIFY(QFile::copy(picture("red.png"), paths.imagesFolder() + QStringLiteral("/MoveEM.ico")));
    // Print.ico is missing from the images folder.

    const QList<UserButton> buttons{
        UserButton{},
        UserButton{QStringLiteral("Archive"), QStringLiteral("/srv/a"), QStringLiteral("Move"), true, 0},
        UserButton{QStringLiteral("Lower"), QStringLiteral("/srv/l"), QStringLiteral("email"), true, 0},
        UserButton{QStringLiteral("Print 1"), QStringLiteral("/srv/p"), QStringLiteral("Print"), false, 0},
        UserButton{QStringLiteral("Print 2"), QStringLiteral("/srv/q"), QStringLiteral("Print"), false, 0},
    };
    CommandBar bar;
    // A stale item that SetupCommandBar must clear before it fills the bar.
    bar.addItem(QStringLiteral("Stale"), QString(), QString(), QString());
    // The leading default UserButton yields no item, so five entries give four items. The return
    // value lists the picture paths that failed to load; Print.ico appears once although two
    // buttons use it.
    const QStringList unloadable = SetupCommandBar(bar, buttons, paths);

    QCOMPARE(unloadable, QStringList{paths.imagesFolder() + QStringLiteral("/Print.ico")});
    QCOMPARE(bar.pageCaption(), QStringLiteral("User Buttons"));
    QCOMPARE(bar.itemCount(), 4);
    QCOMPARE(bar.itemCaption(0), QStringLiteral("Archive"));
    QVERIFY(bar.itemHasPicture(0));
    QCOMPARE(bar.itemButton(0)->toolTip(), QStringLiteral("This will move picture to /srv/a"));
    QCOMPARE(bar.itemCaption(1), QStringLiteral("Lower"));
    // The button of type email gets neither a picture nor a tooltip.
    QVERIFY(!bar.itemHasPicture(1));
    QVERIFY(bar.itemButton(1)->toolTip().isEmpty());
    QCOMPARE(bar.itemCaption(3), QStringLiteral("Print 2"));
    // Print 2's tip names its own folder, /srv/q, so each item builds its tip from its own button.
    QCOMPARE(bar.itemToolTip(3), QStringLiteral("This will create a copy of the picture for printing to /srv/q"));

    // No buttons: the page stays, with no items.
    QVERIFY(SetupCommandBar(bar, QList<UserButton>{UserButton{}}, paths).isEmpty());
    // A list holding only the default entry clears every item but keeps the page caption.
    QCOMPARE(bar.pageCaption(), QStringLiteral("User Buttons"));
    QCOMPARE(bar.itemCount(), 0);
}

QTEST_MAIN(TestCommandBar)
#include "tst_commandbar.moc"
