/*
 * Finds the system-information program to start from two machine settings read through
 * SettingsStore, and records one found in PATH. GetKeyValue turns a stored value into text.
 * programToStart prefers the recorded path and falls back to a program file in the recorded
 * folder. recordInstalled writes the first known program that findInstalled finds, but only when
 * no recorded path names an existing file.
 */
#include "core/settings/SystemInfoTool.h"

#include "core/settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace SystemInfoTool {

namespace {

// A number as its four bytes, last byte first, each in hexadecimal digits
// without a leading zero.
QString numberText(quint32 number)
{
    // Bytes go from the highest down, each with its own digits: 255 gives "&h" + "0" + "0" + "0" +
    // "FF" = "&h000FF".
    QString text = QStringLiteral("&h");
    for (int shift = 24; shift >= 0; shift -= 8)
        text += QString::number((number >> shift) & 0xFF, 16).toUpper();
    return text;
}

} // namespace

bool GetKeyValue(const SettingsStore& settings, const QString& keyPath, const QString& valueName,
                 QString& value)
{
    const QVariant stored = settings.ReadMachineSetting(keyPath, valueName);
    if (!stored.isValid()) {
        value.clear();
        return false;
    }
    // Only Int values are formatted as numbers; every other stored type goes through toString.
    if (stored.typeId() == QMetaType::Int) {
        value = numberText(quint32(stored.toInt()));
        return true;
    }
    value = stored.toString();
    // Only one closing NUL is removed.
    if (value.endsWith(QChar(0)))
        value.chop(1);
    return true;
}

QString programToStart(const SettingsStore& settings)
{
    QString path;
    // A recorded path is returned without looking for the file behind it.
    if (GetKeyValue(settings, QLatin1String(kPathKey), QLatin1String(kPathValue), path))
        return path;
    QString folder;
    if (!GetKeyValue(settings, QLatin1String(kFolderKey), QLatin1String(kFolderValue), folder)
        || folder.isEmpty())
        return {};
    const QString program = QDir(folder).filePath(QLatin1String(kProgramFile));
    // The folder fallback is given only when the file exists.
    return QFileInfo(program).isFile() ? program : QString();
}

QStringList knownPrograms()
{
    return {QStringLiteral("hardinfo"),       QStringLiteral("hardinfo2"),
            QStringLiteral("gnome-system-monitor"), QStringLiteral("kinfocenter"),
            QStringLiteral("ksysguard"),      QStringLiteral("xfce4-taskmanager"),
            QStringLiteral("lshw-gtk")};
}

QString findInstalled()
{
    for (const QString& name : knownPrograms()) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QString recordInstalled(SettingsStore& settings)
{
    QString recorded;
    // The result is not checked: a missing value leaves recorded empty, which counts as nothing
    // recorded.
    GetKeyValue(settings, QLatin1String(kPathKey), QLatin1String(kPathValue), recorded);
    if (!recorded.isEmpty() && QFileInfo(recorded).isFile())
        return {};
    const QString found = findInstalled();
    if (found.isEmpty())
        return {};
    settings.WriteMachineSetting(QLatin1String(kPathKey), QLatin1String(kPathValue), found);
    return found;
}

} // namespace SystemInfoTool
