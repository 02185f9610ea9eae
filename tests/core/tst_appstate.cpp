#include "core/AppState.h"

#include <QtTest>

// The queues the command bar fills and the state's small helpers.
class TestAppState : public QObject {
    Q_OBJECT

private slots:
    void append_data();
    void append();
    void resetEmptiesQueue();
    void clearEmailQueueResetsCaptions();
    void currentPath_data();
    void currentPath();
};

void TestAppState::append_data()
{
    QTest::addColumn<QStringList>("before");  // raw elements, upper bound included
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("count");

    // A reset queue holds one empty element: the first path uses slot 0.
    QTest::newRow("fresh reset queue") << QStringList{QString()} << QStringList{"/p/a.jpg"} << 1;
    QTest::newRow("second append") << QStringList{"/p/a.jpg"}
                                   << QStringList{"/p/a.jpg", "/p/b.jpg"} << 2;
    // Element 0 empty but upper bound above 0: the queue grows, slot 0 is not reused.
    QTest::newRow("empty slot 0, upper bound 1") << QStringList{QString(), "/p/x.jpg"}
                                                 << QStringList{QString(), "/p/x.jpg", "/p/b.jpg"} << 3;
    QTest::newRow("never reset") << QStringList() << QStringList{"/p/a.jpg"} << 1;
}

void TestAppState::append()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, count);

    // Both queues follow the same rules.
    AppState state;
    state.EmailQueue.setItems(before);
    state.PrintList.setItems(before);
    const QString path = after.last();
    state.EmailQueue.append(path);
    state.PrintList.append(path);

    QCOMPARE(state.EmailQueue.items(), after);
    QCOMPARE(state.EmailQueue.count(), count);
    QCOMPARE(state.PrintList.items(), after);
    QCOMPARE(state.PrintList.count(), count);
    QVERIFY(!state.EmailQueue.isEmpty());
}

void TestAppState::resetEmptiesQueue()
{
    QueueList queue;
    QCOMPARE(queue.count(), 0);
    queue.append("/p/a.jpg");
    queue.append("/p/b.jpg");
    QCOMPARE(queue.entries(), (QStringList{"/p/a.jpg", "/p/b.jpg"}));

    queue.reset();
    QCOMPARE(queue.items(), QStringList{QString()});
    QCOMPARE(queue.count(), 0);
    QVERIFY(queue.isEmpty());
    QVERIFY(queue.entries().isEmpty());
}

void TestAppState::clearEmailQueueResetsCaptions()
{
    AppState state;
    // The caption arrays stay unallocated until the mail window or a clear sizes them.
    QVERIFY(state.EmailCaptionText.isEmpty());
    state.EmailQueue.reset();
    state.PrintList.reset();
    state.EmailQueue.append("/p/a.jpg");
    state.EmailQueue.append("/p/b.jpg");
    state.PrintList.append("/p/c.jpg");
    state.EmailCaptionText = QStringList{"one", "two"};
    state.EmailCaptionHtml = QStringList{"<b>one</b>", "<b>two</b>"};

    state.clearEmailQueue();

    QCOMPARE(state.EmailQueue.items(), QStringList{QString()});
    QCOMPARE(state.EmailQueue.count(), 0);
    QCOMPARE(state.EmailCaptionText, QStringList{QString()});
    QCOMPARE(state.EmailCaptionHtml, QStringList{QString()});
    // The print list is not touched.
    QCOMPARE(state.PrintList.entries(), QStringList{"/p/c.jpg"});
}

void TestAppState::currentPath_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first") << 0 << "/p/a.jpg";
    QTest::newRow("last") << 2 << "/p/c.jpg";
    // -1 is legal between two steps: no picture is shown.
    QTest::newRow("before the list") << -1 << QString();
    QTest::newRow("past the list") << 3 << QString();
}

void TestAppState::currentPath()
{
    QFETCH(int, current);
    QFETCH(QString, expected);

    AppState state;
    state.setPictures({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"});
    QCOMPARE(state.PictureCount, 3);
    state.CurrentPicture = current;
    QCOMPARE(state.currentPath(), expected);
}

QTEST_GUILESS_MAIN(TestAppState)
#include "tst_appstate.moc"
