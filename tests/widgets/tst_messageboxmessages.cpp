// The real message boxes: which answer Return and the close box give.

#include "widgets/MessageBoxMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class TestMessageBoxMessages : public QObject {
    Q_OBJECT

private:
    // Asks, and once the box is up presses key (Return or Escape) in it.
    static Messages::Answer askAndPress(Messages::Buttons buttons, Qt::Key key)
    {
        // The timer can only fire while ask runs an event loop, as a modal box does, so this flag
        // both stops a second key press on later ticks and tells afterwards whether the box was
        // ever reached.
        bool pressed = false;
        QTimer poll;
        // Using the timer as the context object ends the connection when the timer goes out of
        // scope, so the lambda's references to locals are never used after return.
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            // Only the active modal widget is tried, and it must really be a QMessageBox, so other
            // windows are ignored.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || pressed)
                return;
            pressed = true;
            QTest::keyClick(box, key);
        });
        poll.start(20);
        MessageBoxMessages messages;
        // The answer comes back only after the box closes, which here happens through the key
        // pressed by the timer.
        const Messages::Answer answer = messages.ask(QStringLiteral("Throw it away?"), buttons);
        // A box that never showed only warns here; the comparison in the test still decides pass
        // or fail.
        if (!pressed)
            qWarning("the box was never seen");
        return answer;
    }

private slots:
    void returnAndEscapeAnswer_data()
    {
        QTest::addColumn<Messages::Buttons>("buttons");
        QTest::addColumn<int>("key");
        QTest::addColumn<Messages::Answer>("answer");
        // Return takes the default button, which is Yes unless the buttons say No first; Escape on
        // YesNoDefaultNo also yields No.
        QTest::newRow("Yes/No, Return") << Messages::Buttons::YesNo << int(Qt::Key_Return) << Messages::Answer::Yes;
        QTest::newRow("Yes/No (No first), Return") << Messages::Buttons::YesNoDefaultNo << int(Qt::Key_Return)
                                                   << Messages::Answer::No;
        QTest::newRow("Yes/No (No first), Escape") << Messages::Buttons::YesNoDefaultNo << int(Qt::Key_Escape)
                                                   << Messages::Answer::No;
    }

    void returnAndEscapeAnswer()
    {
        QFETCH(Messages::Buttons, buttons);
        QFETCH(int, key);
        QFETCH(Messages::Answer, answer);
        // The key travels through the data table as an int and is cast back to Qt::Key here.
        QCOMPARE(askAndPress(buttons, Qt::Key(key)), answer);
    }
};

QTEST_MAIN(TestMessageBoxMessages)
#include "tst_messageboxmessages.moc"
