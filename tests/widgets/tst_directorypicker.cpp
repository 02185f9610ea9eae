/*
 * Checks DirectoryPicker, which asks for a folder and writes the answer into the caller's path
 * only when that answer is an existing folder. Most cases inject a FolderChooser lambda that
 * records the title and start folder it is given and answers with a cancel, a real folder or a
 * plain file. realDialogCancelled instead runs the default system dialog and closes it from a
 * timer.
 */
#include "widgets/DirectoryPicker.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestDirectoryPicker : public QObject {
    Q_OBJECT

private slots:
    void titleAndChoice_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("answer");   // "cancel", "folder" or "file"
        QTest::addColumn<QString>("expectedTitle");
        QTest::addColumn<bool>("pathChanges");
        QTest::newRow("empty title, chosen") << "" << "folder" << "Select Directory" << true;
        QTest::newRow("own title, cancelled") << "Pick" << "cancel" << "Pick" << false;
        QTest::newRow("not a folder") << "Pick" << "file" << "Pick" << false;
    }

    void titleAndChoice()
    {
        QFETCH(QString, title);
        QFETCH(QString, answer);
        QFETCH(QString, expectedTitle);
        QFETCH(bool, pathChanges);
        QTemporaryDir dir;
        const QString chosenFolder = dir.filePath(QStringLiteral("chosen"));
        QDir().mkpath(chosenFolder);
        const QString file = dir.filePath(QStringLiteral("a.jpg"));
        QFile(file).open(QIODevice::WriteOnly);

        QString askedTitle;
        QString askedStart;
        // Returning std::nullopt stands for Cancel. Returning the file path shows that an answer
        // which is not a folder leaves the path alone.
        const FolderChooser chooser = [&](QWidget*, const QString& t, const QString& start) -> std::optional<QString> {
            askedTitle = t;
            askedStart = start;
            if (answer == QLatin1String("cancel"))
                return std::nullopt;
            return answer == QLatin1String("folder") ? chosenFolder : file;
        };
        QString path = QStringLiteral("/callers/own/path");
        // The title is passed by reference: an empty title becomes "Select Directory", and both
        // the chooser and the caller then see that text.
        DirectoryPicker(nullptr, path, title, chooser);
        QCOMPARE(askedTitle, expectedTitle);
        QCOMPARE(title, expectedTitle);
        // The dialog opens at the caller's current path.
        QCOMPARE(askedStart, QStringLiteral("/callers/own/path"));
        QCOMPARE(path, pathChanges ? chosenFolder : QStringLiteral("/callers/own/path"));
    }

    // The system dialog, closed by its Cancel: the caller's path stays.
    void realDialogCancelled()
    {
        QString path = QStringLiteral("/keep/me");
        QString title;
        QString shownTitle;
        // The modal dialog blocks inside DirectoryPicker, so this timer fires from the dialog's
        // own event loop after 200 ms. If no modal widget is active by then, shownTitle stays
        // empty and the comparison below fails.
        QTimer::singleShot(200, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shownTitle = dialog->windowTitle();
                dialog->reject();
            }
        });
        DirectoryPicker(nullptr, path, title);
        QCOMPARE(shownTitle, QStringLiteral("Select Directory"));
        QCOMPARE(path, QStringLiteral("/keep/me"));
    }
};

QTEST_MAIN(TestDirectoryPicker)
#include "tst_directorypicker.moc"
