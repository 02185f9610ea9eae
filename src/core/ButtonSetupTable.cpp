/*
 * Turns the Buttons section of an INI file into table rows and back. read takes NumButtons, where
 * an unreadable or out-of-range count gives no rows, and reads the numbered keys 1..n, turning the
 * stored resolution and quality into display texts. check walks the rows in order and returns only
 * the first problem as a message, or an empty string when every row passes. write replaces the
 * whole section. Row i of the list pairs with key suffix i+1 in all three.
 */
#include "core/ButtonSetupTable.h"

#include "core/IniFile.h"
#include "core/SettingsFields.h"

#include <QDir>

namespace {

constexpr const char* kSection = "Buttons";

// Joins a field name and a button number into a key, for example ("ButtonName", 3) gives
// "ButtonName3".
QString key(const char* field, int k)
{
    return QLatin1String(field) + QString::number(k);
}

// A resolution that is not a whole number in 0..kMaxSize is shown as "0".
QString resolutionText(const QString& stored)
{
    return QString::number(SettingsFields::wholeNumber(stored, 0, SettingsFields::kMaxSize).value_or(0));
}

// Qualities up to 100 are shown as they are, negative ones too; anything
// else shows the default 100.
QString qualityText(const QString& stored)
{
    bool ok = false;
    const int value = stored.trimmed().toInt(&ok);
    // A negative quality shown here, such as "-5", is later rejected by check, whose range for
    // quality is 0..100.
    return QString::number(ok && value <= 100 ? value : 100);
}

// Names a field for an error message, for example "Quality of button 2 ("Web")". The name part is
// left out when the button has a blank name.
QString fieldOf(const char* field, int k, const ButtonSetupRow& row)
{
    const QString name = row.name.trimmed().isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(row.name);
    return QStringLiteral("%1 of button %2%3").arg(QLatin1String(field)).arg(k).arg(name);
}

} // namespace

QStringList ButtonSetupTable::typeTexts()
{
    return {QStringLiteral("Copy"), QStringLiteral("Move"), QStringLiteral("Web"),
            QStringLiteral("Email"), QStringLiteral("Print"), QStringLiteral("Email Hi-Res")};
}

QList<ButtonSetupRow> ButtonSetupTable::read(const IniFile& ini)
{
    const QString section = QLatin1String(kSection);
    const std::optional<int> count = SettingsFields::wholeNumber(
        ini.GetIni(section, QStringLiteral("NumButtons")), 0, SettingsFields::kMaxSize);
    QList<ButtonSetupRow> rows;
    for (int k = 1; k <= count.value_or(0); ++k) {
        ButtonSetupRow row;
        row.name = ini.GetIni(section, key("ButtonName", k));
        row.path = ini.GetIni(section, key("ButtonPath", k));
        row.type = ini.GetIni(section, key("ButtonType", k));
        // Only a stored value of exactly 1 turns SendList on; any other or unreadable value leaves
        // it off.
        row.sendList = SettingsFields::wholeNumber(ini.GetIni(section, key("SendList", k)), 0, 1) == 1;
        row.resolution = resolutionText(ini.GetIni(section, key("Resolution", k)));
        row.quality = qualityText(ini.GetIni(section, key("Quality", k)));
        rows.append(row);
    }
    return rows;
}

QString ButtonSetupTable::check(const QList<ButtonSetupRow>& rows)
{
    // k counts from 1 so that the message numbers match the key suffixes that write uses.
    for (int k = 1; k <= rows.size(); ++k) {
        const ButtonSetupRow& row = rows.at(k - 1);
        // The name is tested first. With a blank name the message asks for the "name" and quotes
        // nothing; otherwise it quotes the name and asks for the "folder".
        if (row.name.trimmed().isEmpty() || row.path.trimmed().isEmpty())
            return QStringLiteral("Button %1%2 has no %3. Every button needs a name and a folder: "
                                  "fill them in or delete the row.")
                .arg(k)
                .arg(row.name.trimmed().isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(row.name))
                .arg(row.name.trimmed().isEmpty() ? QStringLiteral("name") : QStringLiteral("folder"));
        // A blank resolution or quality passes, and write stores it blank. A blank quality reads
        // back as "100".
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

bool ButtonSetupTable::write(IniFile& ini, const QList<ButtonSetupRow>& rows, QString& error)
{
    // Cleared first, so a successful write leaves error empty.
    error.clear();
    const QString section = QLatin1String(kSection);
    // Deleting the section first removes the keys of buttons dropped from the table. The && chain
    // and the ok test in the loop stop at the first failed write, which can leave the section
    // partly written.
    bool ok = ini.DeleteSection(section)
        && ini.PutIni(QStringLiteral("NumButtons"), QString::number(rows.size()), section);
    for (int k = 1; ok && k <= rows.size(); ++k) {
        const ButtonSetupRow& row = rows.at(k - 1);
        ok = ini.PutIni(key("ButtonName", k), row.name, section)
            && ini.PutIni(key("ButtonPath", k), row.path, section)
            && ini.PutIni(key("ButtonType", k), row.type, section)
            && ini.PutIni(key("SendList", k), row.sendList ? QStringLiteral("1") : QStringLiteral("0"), section)
            && ini.PutIni(key("Resolution", k), row.resolution.trimmed(), section)
            && ini.PutIni(key("Quality", k), row.quality.trimmed(), section);
    }
    if (!ok)
        error = QStringLiteral("The buttons could not be written to %1.")
                    .arg(QDir::toNativeSeparators(ini.fileName()));
    return ok;
}
