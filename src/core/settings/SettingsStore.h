#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The settings of the program: named text values under the key
// "Software\Lumivo", kept in a settings file through QSettings. Other key
// paths (the system-information tool's) go through the same store.
class SettingsStore {
public:
    static constexpr const char* kLumivoKey = "Software\\Lumivo";
    enum ValueType { TextValue = 1, NumberValue = 4 };

    explicit SettingsStore(const QString& settingsFile);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Stores the value as text (type 1) or as a number (type 4); any other
    // type stores nothing. Failures are silent.
    void WriteMachineSetting(const QString& keyPath, const QString& name, const QVariant& value,
                             int valueType = TextValue);
    // The stored value (a text or a number), or an invalid QVariant when the
    // value is missing.
    QVariant ReadMachineSetting(const QString& keyPath, const QString& name) const;

    // Conversions of a value of "Software\Lumivo" as the callers use them.
    QString text(const QString& name) const;
    // Empty, or a text that is not a whole number, gives 0. A number outside
    // the setting's range (SettingRanges) gives the nearest end of it.
    int number(const QString& name) const;
    // Empty and "0" give false; any other number gives true; other texts false.
    bool flag(const QString& name) const;
    void setText(const QString& name, const QString& value);
    void setNumber(const QString& name, int value);
    void setFlag(const QString& name, bool value);   // "1" or "0"

    void sync();

private:
    // Puts the store's values with key = value into a new file that replaces
    // the old one whole; false, changing nothing, when that fails.
    bool writeWhole(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> m_settings;
    // Values written as numbers (type 4) in this run, by settings key.
    QHash<QString, int> m_numbers;
};
