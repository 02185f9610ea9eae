// The picture picker keeps what the user changes in it (the folder shown,
// the selection's folder, the type boxes) and writes the settings file
// once, as it closes, not at every selection.

#include "PickerHarness.h"

#include "picking/SelectFiles.h"
#include "support/FileReplacements.h"

#include <QPushButton>

class TestPickerSettingsWrites : public QObject {
    Q_OBJECT

private slots:
    void closeWays_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void picturePickerWritesAsItCloses_data() { closeWays_data(); }
    void picturePickerWritesAsItCloses()
    {
        QFETCH(bool, ok);
        PickerHarness h;
        const QStringList pictures = {h.picture(QStringLiteral("p/a.jpg")), h.picture(QStringLiteral("p/b.jpg")),
                                      h.picture(QStringLiteral("q/c.jpg"))};
        FileReplacements writes(h.paths.programFolder(), QFileInfo(h.paths.settingsFile()).fileName());
        QVERIFY(writes.valid());
        SelectFiles picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();
        for (const QString& picture : pictures) {
            QVERIFY(picker.panel().showFolder(QFileInfo(picture).absolutePath()));
            QVERIFY(selectInView(picker.panel(), {picture}));
        }
        QTest::mouseClick(picker.AddButton, Qt::LeftButton);
        const QString folder = h.path(QStringLiteral("q")) + QLatin1Char('/');
        // Read back at once, written later.
        QCOMPARE(h.settings->text(QStringLiteral("CurrentPath")), folder);
        QCOMPARE(writes.take(), 0);

        QTest::mouseClick(ok ? picker.OK : picker.Cancel, Qt::LeftButton);
        QVERIFY(!picker.isVisible());
        QCOMPARE(writes.take(), 1);
        const SettingsStore reread(h.paths.settingsFile());
        QCOMPARE(reread.text(QStringLiteral("CurrentPath")), folder);
        if (ok)
            QCOMPARE(reread.text(QStringLiteral("ShellFolder")), h.path(QStringLiteral("q")));
    }
};

QTEST_MAIN(TestPickerSettingsWrites)
#include "tst_pickersettingswrites.moc"
