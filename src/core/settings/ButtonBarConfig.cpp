/*
 * Reads the user's button bar from the program's INI file and maps each button's type text to an
 * action, an icon and a tool tip. LoadButtonBar parses the file once and reads NumButtons, then
 * the numbered fields of each button. It collects bad SendList and Resolution values into one
 * warning. The static helpers look the type up in kTypes; an unknown type gives no action, no icon
 * and no tool tip.
 */
#include "core/settings/ButtonBarConfig.h"

#include "core/AppPaths.h"
#include "core/settings/IniFile.h"
#include "core/Messages.h"
#include "core/settings/SettingsStore.h"

#include <QDir>
#include <QStringList>

#include <limits>

namespace {

// A whole number from 0 to the 16-bit limit the button fields are held in.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Text that is not an integer, such as '3x' or an empty string, fails, as do negative values
    // and anything above 32767.
    if (!ok || value < 0 || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return value;
}

QString key(const char* field, int k)
{
    // The field name and number are joined without a separator: ButtonName and 3 give
    // 'ButtonName3'.
    return QLatin1String(field) + QString::number(k);
}

struct TypeEntry {
    const char* type;
    ButtonAction action;
    const char* iconQueued;   // picture when SendList is set
    const char* iconPlain;    // picture when it is not
    const char* toolTip;
    bool toolTipNamesFolder;
};

// Type text must match exactly, case included, since typeEntry compares whole strings. Email
// Hi-Res uses the same icon either way, and its tool tip does not end with the folder.
constexpr TypeEntry kTypes[] = {
    {"Move", ButtonAction::Move, "MoveEM.ico", "Move.ico", "This will move picture to ", true},
    {"Copy", ButtonAction::Copy, "CopyEM.ico", "Copy.ico", "This will Copy picture to ", true},
    {"Web", ButtonAction::Web, "WebEM.ico", "Web.ico", "This will create web pictures in ", true},
    {"Email", ButtonAction::Email, "EMList.ico", "Em.ico", "This will create Email picture to ", true},
    {"Email Hi-Res", ButtonAction::EmailHiRes, "EMHR.ico", "EMHR.ico",
     "This will Email Existing Hi Resolution picture ", false},
    {"Print", ButtonAction::Print, "PrintEM.ico", "Print.ico",
     "This will create a copy of the picture for printing to ", true},
};

const TypeEntry* typeEntry(const QString& type)
{
    for (const TypeEntry& entry : kTypes) {
        if (type == QLatin1String(entry.type))
            return &entry;
    }
    return nullptr;
}

} // namespace

ButtonBarConfig::ButtonBarConfig(const AppPaths& paths, const SettingsStore& settings, Messages& messages)
    : m_paths(paths), m_settings(settings), m_messages(messages)
{
}

std::optional<QList<UserButton>> ButtonBarConfig::LoadButtonBar() const
{
    IniFile file;
    file.OpenIni(m_paths.iniFile());
    const QString where = QDir::toNativeSeparators(file.fileName());
    // Parsed once; every key is looked up in memory.
    const IniDocument ini = file.read();
    const QString section = QLatin1String(kSection);

    const QString countText = ini.value(section, QStringLiteral("NumButtons"));
    // A missing NumButtons means there is no button bar: nothing is loaded and no warning is
    // shown, unlike an unreadable value.
    if (countText.isEmpty())
        return std::nullopt;
    const std::optional<int> count = wholeNumber(countText);
    if (!count) {
        m_messages.show(QStringLiteral("The button bar in %1 has an invalid NumButtons value '%2'.")
                            .arg(where, countText),
                        Messages::Icon::Warning);
        return std::nullopt;
    }

    QStringList problems;
    // One entry more than the count: index 0 stays default and the buttons sit at 1 to count,
    // matching the numbers in the keys. A count of 0 gives a list holding only that unused entry.
    QList<UserButton> buttons(*count + 1);
    for (int k = 1; k <= *count; ++k) {
        UserButton& button = buttons[k];
        button.name = ini.value(section, key("ButtonName", k));
        button.path = ini.value(section, key("ButtonPath", k));
        button.type = ini.value(section, key("ButtonType", k));

        QString sendList = ini.value(section, key("SendList", k));
        // A missing SendList counts as '0'. Only exactly '1' turns queuing on; any other value,
        // such as 'yes', is reported and treated as off.
        if (sendList.isEmpty())
            sendList = QStringLiteral("0");
        button.sendList = sendList == QLatin1String("1");
        if (!button.sendList && sendList != QLatin1String("0")) {
            problems << QStringLiteral("Button %1 ('%2') has an invalid SendList%1 value '%3'; "
                                       "its pictures are not queued.")
                            .arg(k).arg(button.name, sendList);
        }

        const QString resolution = ini.value(section, key("Resolution", k));
        if (resolution.isEmpty()) {
            // The e-mail size of this moment; a later change of the setting
            // reaches the button only with the next load.
            button.resolution = wholeNumber(m_settings.text(QStringLiteral("EmailSize"))).value_or(0);
        } else if (const std::optional<int> value = wholeNumber(resolution)) {
            button.resolution = *value;
        } else {
            // An unreadable value is stored as 0, the same as an EmailSize setting that is missing
            // or not a whole number.
            button.resolution = 0;
            problems << QStringLiteral("Button %1 ('%2') has an invalid Resolution%1 value '%3'; "
                                       "it uses the e-mail size instead.")
                            .arg(k).arg(button.name, resolution);
        }
    }

    // All problems of all buttons go into one warning, and the buttons are still returned.
    if (!problems.isEmpty()) {
        m_messages.show(QStringLiteral("The button bar in %1 has invalid values:\n%2")
                            .arg(where, problems.join(QLatin1Char('\n'))),
                        Messages::Icon::Warning);
    }
    return buttons;
}

bool ButtonBarConfig::LoadButtonBar(AppState& state) const
{
    std::optional<QList<UserButton>> buttons = LoadButtonBar();
    if (!buttons)
        return false;
    // Replaces the state's whole button list; when loading gives nothing, the state keeps its old
    // buttons.
    state.Buttons = std::move(*buttons);
    return true;
}

ButtonAction ButtonBarConfig::actionFor(const UserButton& button)
{
    const TypeEntry* entry = typeEntry(button.type);
    return entry ? entry->action : ButtonAction::None;
}

QString ButtonBarConfig::iconFileName(const UserButton& button)
{
    const TypeEntry* entry = typeEntry(button.type);
    if (!entry)
        return {};
    // SendList chooses between the queued icon and the plain one.
    return QLatin1String(button.sendList ? entry->iconQueued : entry->iconPlain);
}

QString ButtonBarConfig::iconPath(const AppPaths& paths, const UserButton& button)
{
    const QString name = iconFileName(button);
    // An unknown type gives an empty path rather than the images folder itself.
    return name.isEmpty() ? QString() : QDir(paths.imagesFolder()).filePath(name);
}

QString ButtonBarConfig::toolTip(const UserButton& button)
{
    const TypeEntry* entry = typeEntry(button.type);
    if (!entry)
        return {};
    const QString text = QLatin1String(entry->toolTip);
    // The folder is appended as stored in the INI file, with no separator conversion.
    return entry->toolTipNamesFolder ? text + button.path : text;
}
