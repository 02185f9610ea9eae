#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The settings of the program: named text values under the key
// "Software\Lumivo", kept in a settings file through QSettings. Other key
// paths (the system-information tool's) go through the same store. Each
// write of the file is whole and synced; a value written outside a Batch is
// written at once, the values written during a Batch together at its end.
class SettingsStore {
public:
    // One write of the file for one user action (a dialog's OK, a picker's
    // time on screen): while a batch lives, values written are held (and
    // read back) in memory; when the last open batch ends they all go to
    // the file in one whole write. If that write fails, the file and the
    // values stay as they were before the batch.
    class Batch {
    public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& m_store;
    };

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
    struct Pending {
        QVariant value;
        bool number = false;   // written as a number (type 4)
    };

    // Writes the values held to the file.
    void flush();
    // Puts the store's values with the changes into the file, whole; false,
    // changing nothing, when that fails.
    bool writeWhole(const QHash<QString, Pending>& changes);

    std::unique_ptr<QSettings> m_settings;
    // Values written as numbers (type 4) in this run, by settings key.
    QHash<QString, int> m_numbers;
    // Values written and not yet in the file, by settings key.
    QHash<QString, Pending> m_pending;
    int m_batches = 0;   // batches open
};
