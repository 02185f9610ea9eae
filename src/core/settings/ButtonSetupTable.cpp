/*
 * Turns section "Buttons" of the settings file into rows for the setup grid and back. read parses
 * the button count and each button's keys, turning Resolution and Quality into the texts the grid
 * shows. check tests the rows in grid order and returns the first problem it finds. write replaces
 * the section in an in-memory copy of the whole file and writes the file once. Rows keep their
 * numbers as texts, so write stores what the user typed, trimmed, rather than parsed values.
 */
#include "core/settings/ButtonSetupTable.h"

#include "core/settings/IniFile.h"
#include "core/settings/SettingsFields.h"

#include <QDir>

#include <algorithm>

namespace {

constexpr const char* kSection = "Buttons";

// Builds a numbered key name: for example, field "ButtonName" with k = 3 gives "ButtonName3".
QString key(const char* field, int k)
{
    return QLatin1String(field) + QString::number(k);
}

// A Resolution that is not a whole number from 0 to kMaxSize, an empty one included, shows as "0".
QString resolutionText(const QString& stored)
{
    return QString::number(SettingsFields::wholeNumber(stored, 0, SettingsFields::kMaxSize).value_or(0));
}

// Qualities from 0 to 100 are shown as they are, negative ones as 0;
// anything else shows the default 100.
QString qualityText(const QString& stored)
{
    // Examples: " 80 " gives "80" and "150" gives "100". "-5" gives "0". "" fails toInt and gives
    // "100".
    bool ok = false;
    const int value = stored.trimmed().toInt(&ok);
    return QString::number(ok && value <= 100 ? std::max(value, 0) : 100);
}

// Names a field for range messages, for example "Quality of button 2 ("Web")". A blank name drops
// the quoted part and gives "Quality of button 2".
QString fieldOf(const char* field, int k, const ButtonSetupRow& row)
{
    const QString name = row.name.trimmed().isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(row.name);
    return QStringLiteral("%1 of button %2%3").arg(QLatin1String(field)).arg(k).arg(name);
}

} // namespace

bool ButtonSetupTable::isFullPath(const QString& folder)
{
    // Only a leading "/" counts, so a relative folder such as "pics" fails check.
    return folder.startsWith(QLatin1Char('/'));
}

QStringList ButtonSetupTable::typeTexts()
{
    return {QStringLiteral("Copy"), QStringLiteral("Move"), QStringLiteral("Web"),
            QStringLiteral("Email"), QStringLiteral("Print"), QStringLiteral("Email Hi-Res")};
}

QList<ButtonSetupRow> ButtonSetupTable::read(const IniFile& file)
{
    const IniDocument ini = file.read();
    const QString section = QLatin1String(kSection);
    // A missing or unusable NumButtons gives no value. The loop below then runs zero times and no
    // rows are returned.
    const std::optional<int> count = SettingsFields::wholeNumber(
        ini.value(section, QStringLiteral("NumButtons")), 0, SettingsFields::kMaxSize);
    QList<ButtonSetupRow> rows;
    for (int k = 1; k <= count.value_or(0); ++k) {
        ButtonSetupRow row;
        row.name = ini.value(section, key("ButtonName", k));
        row.path = ini.value(section, key("ButtonPath", k));
        row.type = ini.value(section, key("ButtonType", k));
        // An optional that holds no value does not equal 1, so only a stored whole number 1 ticks
        // the box. Missing keys read as empty text.
        row.sendList = SettingsFields::wholeNumber(ini.value(section, key("SendList", k)), 0, 1) == 1;
        row.resolution = resolutionText(ini.value(section, key("Resolution", k)));
        row.quality = qualityText(ini.value(section, key("Quality", k)));
        rows.append(row);
    }
    return rows;
}

QString ButtonSetupTable::check(const QList<ButtonSetupRow>& rows)
{
    // k counts from 1 so that messages match the key numbers. Only the first failing check of the
    // first bad row is reported.
    for (int k = 1; k <= rows.size(); ++k) {
        const ButtonSetupRow& row = rows.at(k - 1);
        if (row.name.trimmed().isEmpty())
            return QStringLiteral("Button %1 has no name. Please type its name or delete the row.").arg(k);
        const QString folder = row.path.trimmed();
        // The type text must match exactly. Any other type, an unknown one included, needs a
        // folder.
        if (folder.isEmpty() && row.type != QLatin1String("Email Hi-Res"))
            return QStringLiteral("Button %1 (\"%2\") has no folder. Please choose its folder with the "
                                  "Path button or delete the row.").arg(k).arg(row.name);
        if (!folder.isEmpty() && !isFullPath(folder))
            return QStringLiteral("The folder \"%1\" of button %2 (\"%3\") is not a full path. "
                                  "Please choose the folder with the Path button.")
                .arg(folder).arg(k).arg(row.name);
        // A Resolution of only spaces counts as empty here, and write stores it as an empty value
        // because it trims it.
        if (!row.resolution.trimmed().isEmpty()
            && !SettingsFields::wholeNumber(row.resolution, 0, SettingsFields::kMaxSize))
            return SettingsFields::rangeMessage(fieldOf("Resolution", k, row), row.resolution, 0,
                                                SettingsFields::kMaxSize)
                + QStringLiteral(" (0 uses the Default Email Size.)");
        if (!row.quality.trimmed().isEmpty() && !SettingsFields::wholeNumber(row.quality, 0, 100))
            return SettingsFields::rangeMessage(fieldOf("Quality", k, row), row.quality, 0, 100);
    }
    return {};
}

bool ButtonSetupTable::write(IniFile& file, const QList<ButtonSetupRow>& rows, QString& error)
{
    error.clear();
    const QString where = QDir::toNativeSeparators(file.fileName());
    // The whole new section is made in memory first; the file is written
    // once, and only when every value fits.
    const QString section = QLatin1String(kSection);
    // Reading the file first keeps its other sections. Deleting removes every "Buttons" section,
    // so the puts below append one fresh section at the end of the file, in key order.
    IniDocument ini = file.read();
    ini.deleteSection(section);
    bool ok = ini.put(QStringLiteral("NumButtons"), QString::number(rows.size()), section);
    for (int k = 1; ok && k <= rows.size(); ++k) {
        const ButtonSetupRow& row = rows.at(k - 1);
        // The key names here are fixed and valid, so a put fails only when a value holds a line
        // break. The && chain stops at the first failing key, and the file is not written.
        ok = ini.put(key("ButtonName", k), row.name, section)
            && ini.put(key("ButtonPath", k), row.path, section)
            && ini.put(key("ButtonType", k), row.type, section)
            && ini.put(key("SendList", k), row.sendList ? QStringLiteral("1") : QStringLiteral("0"), section)
            && ini.put(key("Resolution", k), row.resolution.trimmed(), section)
            && ini.put(key("Quality", k), row.quality.trimmed(), section);
        if (!ok) {
            error = QStringLiteral("The buttons could not be written to %1: button %2 holds a line break.")
                        .arg(where).arg(k);
            return false;
        }
    }
    QString reason;
    // reason is filled by the file write. Because ini is local, the rebuilt section is dropped
    // when the write fails.
    if (!ok || !file.write(ini, &reason)) {
        error = QStringLiteral("The buttons could not be written to %1: %2").arg(where, reason);
        return false;
    }
    return true;
}
