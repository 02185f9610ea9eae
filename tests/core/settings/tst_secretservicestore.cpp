#include "core/settings/SecretServicePasswordStore.h"

#include <QUuid>
#include <QtTest>

// The desktop secret service through a real keyring. run-tests.sh starts a
// D-Bus session with an unlocked keyring and sets LUMIVO_TEST_KEYRING; other
// runs skip these tests rather than touch the user's own keyring.
class TestSecretServiceStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void storesReadsAndForgets();
    void replacesAKeptPassword();

private:
    // A service name of this run only.
    const QString m_service = QStringLiteral("LumivoTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString m_name = QStringLiteral("SmtpPassword");
};

void TestSecretServiceStore::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LUMIVO_TEST_KEYRING"))
        QSKIP("No test keyring session (run through scripts/run-tests.sh)");
}

void TestSecretServiceStore::cleanup()
{
    QString error;
    SecretServicePasswordStore(m_service).removePassword(m_name, error);
}

void TestSecretServiceStore::storesReadsAndForgets()
{
    QString password;
    QString error;
    {
        SecretServicePasswordStore store(m_service);
        QCOMPARE(store.readPassword(m_name, password, error), PasswordStore::ReadStatus::NotFound);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(store.writePassword(m_name, QStringLiteral("s3cret äöü"), error), PasswordStore::WriteStatus::Stored);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // A new store object has no copy of its own: the keyring answers.
    SecretServicePasswordStore store(m_service);
    QCOMPARE(store.readPassword(m_name, password, error), PasswordStore::ReadStatus::Found);
    QCOMPARE(password, QStringLiteral("s3cret äöü"));
    // Another service does not see it.
    QString other;
    QCOMPARE(SecretServicePasswordStore(m_service + QStringLiteral("-other")).readPassword(m_name, other, error),
             PasswordStore::ReadStatus::NotFound);

    QVERIFY2(store.removePassword(m_name, error), qPrintable(error));
    QCOMPARE(SecretServicePasswordStore(m_service).readPassword(m_name, password, error),
             PasswordStore::ReadStatus::NotFound);
    // Forgetting what is not kept is no error.
    QVERIFY2(store.removePassword(m_name, error), qPrintable(error));
}

void TestSecretServiceStore::replacesAKeptPassword()
{
    QString error;
    SecretServicePasswordStore store(m_service);
    QCOMPARE(store.writePassword(m_name, QStringLiteral("first"), error), PasswordStore::WriteStatus::Stored);
    QCOMPARE(store.writePassword(m_name, QStringLiteral("second"), error), PasswordStore::WriteStatus::Stored);
    QString password;
    QCOMPARE(SecretServicePasswordStore(m_service).readPassword(m_name, password, error),
             PasswordStore::ReadStatus::Found);
    QCOMPARE(password, QStringLiteral("second"));
}

QTEST_GUILESS_MAIN(TestSecretServiceStore)
#include "tst_secretservicestore.moc"
