// The settings dialogs write the settings file once for an OK, whole, not
// once for each value they store.

#include "core/Messages.h"
#include "core/settings/PasswordStore.h"
#include "core/settings/SettingsStore.h"
#include "support/FileReplacements.h"
#include "viewer/frmDirectorySettings.h"
#include "viewer/frmThumbSetup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Each test edits a dialog bound to m_settings and only then starts counting replacements of the
// settings file, clicks OK, and rereads the file from disk with a second SettingsStore.
class TestSettingsWrites : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A new temporary directory per test, so every test starts from a settings file holding
        // only the two directory values written below.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_file = m_dir->filePath(QStringLiteral("Lumivo.conf"));
        m_settings = std::make_unique<SettingsStore>(m_file);
        m_settings->setText(QStringLiteral("PrintDirectory"), QStringLiteral("/p"));
        m_settings->setText(QStringLiteral("WebDirectory"), QStringLiteral("/w"));
        m_messages.clear();
    }

    void configurationOkWritesOnce()
    {
        MemoryPasswordStore passwords;
        frmDirectorySettings dialog(*m_settings, m_messages, passwords);
        // Both choosers abort the run with qFatal, so the test fails outright if pressing OK opens
        // a folder or file dialog instead of only storing values.
        dialog.setFolderChooser([](QWidget*, const QString&, const QString&) -> std::optional<QString> {
            qFatal("the folder dialog opened unasked");
        });
        dialog.setFileChooser([](QWidget*) -> QString { qFatal("the file dialog opened unasked"); });
        dialog.show();
        dialog.HR->setText(QStringLiteral("1200"));
        dialog.Option3->setChecked(true);
        dialog.CopyOriganal->setChecked(true);
        // Made after show and the edits, so writes from init or from building the dialog fall
        // before it; take() must then report exactly the one write caused by OK.
        FileReplacements writes(m_dir->path(), QStringLiteral("Lumivo.conf"));
        QVERIFY(writes.valid());

        dialog.OK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Any message raised by the dialog fails the test, with all message texts joined by
        // newlines as the failure text.
        QVERIFY2(m_messages.texts().isEmpty(), qPrintable(m_messages.texts().join(QLatin1Char('\n'))));
        QCOMPARE(writes.take(), 1);
        // A fresh store on the same path reads the file itself, so these checks prove the values
        // reached disk; PrintDirectory must still be "/p" after the single write.
        const SettingsStore reread(m_file);
        QCOMPARE(reread.text(QStringLiteral("HiRes")), QStringLiteral("1200"));
        // A checked box is stored as the text "1".
        QCOMPARE(reread.text(QStringLiteral("CopyOriganal")), QStringLiteral("1"));
        QCOMPARE(reread.text(QStringLiteral("PrintDirectory")), QStringLiteral("/p"));
    }

    void thumbnailSetupOkWritesOnce()
    {
        frmThumbSetup dialog(*m_settings, m_messages);
        dialog.show();
        dialog.ThumbSize->setText(QStringLiteral("96"));
        dialog.ShowCaption->setChecked(true);
        FileReplacements writes(m_dir->path(), QStringLiteral("Lumivo.conf"));
        QVERIFY(writes.valid());

        dialog.OKButton->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(writes.take(), 1);
        const SettingsStore reread(m_file);
        QCOMPARE(reread.text(QStringLiteral("ThumbSize")), QStringLiteral("96"));
        QCOMPARE(reread.text(QStringLiteral("ThumbShowCaption")), QStringLiteral("1"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    std::unique_ptr<SettingsStore> m_settings;
    RecordingMessages m_messages;
};

QTEST_MAIN(TestSettingsWrites)
#include "tst_settingswrites.moc"
