#pragma once

// Shared steps of the settings-dialog tests.

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace SettingsDialogTesting {

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ways a dialog is left without OK, as rows of column "how".
inline void closeWays_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << QStringLiteral("cancel");
    QTest::newRow("close box") << QStringLiteral("close box");
    QTest::newRow("Escape") << QStringLiteral("escape");
}

// Leaves a shown dialog the way the row names: Cancel, the close box or Escape.
inline void closeWithout(QDialog& dialog, QPushButton* cancel, const QString& how)
{
    if (how == QLatin1String("cancel"))
        cancel->click();
    else if (how == QLatin1String("close box"))
        dialog.close();
    else
        QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

} // namespace SettingsDialogTesting
