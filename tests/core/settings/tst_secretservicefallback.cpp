#include "core/settings/SecretServicePasswordStore.h"

#include <QTemporaryDir>
#include <QtTest>

// The secret service cannot be reached: the password is kept for the run
// only, and every answer says why. This program points its D-Bus session at
// a socket that does not exist before anything talks to the bus.
class TestSecretServiceFallback : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void writeKeepsPasswordForTheRunOnly();
    void removeForgetsTheRunCopy();

private:
    QTemporaryDir m_dir;
    const QString m_name = QStringLiteral("SmtpPassword");
};

void TestSecretServiceFallback::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_dir.filePath(QStringLiteral("no-bus")).toUtf8());
    qunsetenv("DISPLAY");
}

void TestSecretServiceFallback::writeKeepsPasswordForTheRunOnly()
{
    SecretServicePasswordStore store(QStringLiteral("LumivoFallbackTest"));
    QString password;
    QString error;
    QCOMPARE(store.readPassword(m_name, password, error), PasswordStore::ReadStatus::Failed);
    QVERIFY(!error.isEmpty());

    QCOMPARE(store.writePassword(m_name, QStringLiteral("pa55word"), error), PasswordStore::WriteStatus::SessionOnly);
    QVERIFY(!error.isEmpty());
    QVERIFY(!error.contains(QStringLiteral("pa55word")));
    QCOMPARE(store.readPassword(m_name, password, error), PasswordStore::ReadStatus::Found);
    QCOMPARE(password, QStringLiteral("pa55word"));

    // Nothing lasting was kept: another store of the same service has nothing.
    QCOMPARE(SecretServicePasswordStore(QStringLiteral("LumivoFallbackTest")).readPassword(m_name, password, error),
             PasswordStore::ReadStatus::Failed);
}

void TestSecretServiceFallback::removeForgetsTheRunCopy()
{
    SecretServicePasswordStore store(QStringLiteral("LumivoFallbackTest"));
    QString error;
    QCOMPARE(store.writePassword(m_name, QStringLiteral("pa55word"), error), PasswordStore::WriteStatus::SessionOnly);
    // The service could not be asked to forget it, and says so.
    QVERIFY(!store.removePassword(m_name, error));
    QVERIFY(!error.isEmpty());
    QString password;
    QCOMPARE(store.readPassword(m_name, password, error), PasswordStore::ReadStatus::Failed);
}

QTEST_GUILESS_MAIN(TestSecretServiceFallback)
#include "tst_secretservicefallback.moc"
