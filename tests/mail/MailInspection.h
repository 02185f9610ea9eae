/*
 * Helpers that hand a mail to inspect_mail.py and read back the JSON it prints. inspect writes the
 * bytes to a temporary mail.eml and calls inspectFile, which runs the script and parses its
 * standard output into an object. entity, payload and text pick fields out of that object, and
 * every failure yields an empty object.
 */
#pragma once

// Reads a mail with Python's email package (inspect_mail.py, run by the
// system's /usr/bin/python3) and gives what it found as JSON.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace MailInspection {

// tests/mail, beside the tests' data folder.
inline QString scriptFolder()
{
    return QDir::cleanPath(qEnvironmentVariable("LUMIVO_TEST_DATA") + QStringLiteral("/../mail"));
}

inline QJsonObject inspectFile(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QDir(scriptFolder()).filePath(QStringLiteral("inspect_mail.py")), path});
    // Waits up to 60 s. A timeout or a non-zero exit logs the script's stderr and returns an empty
    // object.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("inspect_mail.py failed: %s", python.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

inline QJsonObject inspect(const QByteArray& message)
{
    // The temporary folder lives until return, which comes only after the script has finished with
    // the file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mail.eml"));
    QFile file(path);
    // A failed open or a short write yields an empty object without running the script.
    if (!file.open(QIODevice::WriteOnly) || file.write(message) != message.size())
        return {};
    file.close();
    return inspectFile(path);
}

inline QJsonObject entity(const QJsonObject& mail, int index)
{
    // An index past the end gives an empty object, because QJsonArray::at returns Undefined there.
    return mail.value(QStringLiteral("entities")).toArray().at(index).toObject();
}

inline QByteArray payload(const QJsonObject& entity)
{
    // The payload travels base64-encoded in the JSON; a missing key decodes to an empty array.
    return QByteArray::fromBase64(entity.value(QStringLiteral("payload")).toString().toLatin1());
}

inline QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

} // namespace MailInspection
