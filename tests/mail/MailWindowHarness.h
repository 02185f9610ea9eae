/*
 * Sets up the surroundings for each mail-window test. The constructor makes a program folder
 * inside a temporary folder, writes the sender, SMTP user and other settings, and clears the
 * state's email queue. It also writes a test JPEG into the program folder and stores the SMTP
 * password in memory. useServer points the settings at a started server. window() builds an
 * FrmEmail over these parts and passes every dialog it opens to onDialog, recording each dialog's
 * class name in dialogsSeen.
 */
#pragma once

// A mail window over a throw-away program folder, settings that point at
// the test mail server, recorded messages and a password store in memory.

#include "SmtpTestServer.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/Messages.h"
#include "core/settings/PasswordStore.h"
#include "core/settings/SettingsStore.h"
#include "mail/FrmEmail.h"
#include "support/TestPictures.h"

#include <QDialog>
#include <QTemporaryDir>

#include <functional>
#include <memory>

struct MailWindowHarness {
    QTemporaryDir dir;
    // Declared after dir, so dir already exists when this initializer calls dir.filePath; members
    // are built in declaration order.
    AppPaths paths = AppPaths::underFolder(dir.filePath(QStringLiteral("program")));
    RecordingMessages messages;
    AppState state;
    MemoryPasswordStore passwords;
    // Held by pointer so the store is opened only after the constructor has made the program
    // folder.
    std::unique_ptr<SettingsStore> settings;
    // What the window's dialogs meet; they are rejected when no handler is set.
    std::function<void(QDialog&)> onDialog;
    QStringList dialogsSeen;

    MailWindowHarness()
    {
        QDir().mkpath(paths.programFolder());
        settings = std::make_unique<SettingsStore>(paths.settingsFile());
        settings->setText(QStringLiteral("DoNotShow"), QStringLiteral("1"));
        settings->setText(QStringLiteral("EmailFrom"), QStringLiteral("me@example.org"));
        settings->setText(QStringLiteral("EmailName"), QStringLiteral("Zoë Me"));
        settings->setText(QStringLiteral("SmtpUser"), QLatin1String(SmtpTestServer::kUser));
        settings->setText(QStringLiteral("ProductWebAddress"), QStringLiteral("https://lumivo.example"));
        state.clearEmailQueue();
        TestPictures::writeFile(paths.programFile(QStringLiteral("lmv.jpg")),
                                TestPictures::jpegBytes(TestPictures::quarters()));
        QString error;
        passwords.writePassword(QStringLiteral("SmtpPassword"), QString::fromUtf8(SmtpTestServer::kPassword), error);
    }

    void useServer(const SmtpTestServer& server)
    {
        settings->setText(QStringLiteral("SmtpServer"), server.server());
        settings->setText(QStringLiteral("AttachSmtpServer"), server.server());
        settings->setText(QStringLiteral("SmtpCertificate"), server.certificateFile());
    }

    std::unique_ptr<FrmEmail> window()
    {
        auto w = std::make_unique<FrmEmail>(state, *settings, paths, messages, passwords);
        // The runner captures this, so the harness must outlive the window it returns.
        w->setDialogRunner([this](QDialog& dialog) {
            dialogsSeen << QString::fromLatin1(dialog.metaObject()->className());
            if (onDialog)
                onDialog(dialog);
            else
                dialog.reject();
        });
        return w;
    }

    QString picture(const QString& name, int width = 120)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The height is three quarters of the width, so the default 120 gives a 120 by 90 picture.
        TestPictures::writeFile(path, TestPictures::jpegBytes(TestPictures::pattern(width, width * 3 / 4)));
        return path;
    }
};
