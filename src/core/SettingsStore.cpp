#include "core/SettingsStore.h"

#include <QSettings>
#include <QStringList>

namespace {

// "Software\Lumivo" becomes the settings group "Software/Lumivo".
QString settingsKey(const QString& keyPath, const QString& name)
{
    QString group = keyPath;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    return group.isEmpty() ? name : group + QLatin1Char('/') + name;
}

bool isWholeNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

SettingsStore::SettingsStore(const QString& settingsFile)
    : m_settings(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat))
{
    m_settings->setFallbacksEnabled(false);
}

SettingsStore::~SettingsStore() = default;

void SettingsStore::WriteMachineSetting(const QString& keyPath, const QString& name,
                                        const QVariant& value, int valueType)
{
    // A file that cannot be written keeps the settings as they were, in
    // memory too: a failed write leaves no trace.
    if (name.isEmpty() || !m_settings->isWritable())
        return;
    const QString key = settingsKey(keyPath, name);
    switch (valueType) {
    case TextValue:
        m_settings->setValue(key, value.toString());
        break;
    case NumberValue:
        m_settings->setValue(key, value.toInt());
        break;
    default:
        return;
    }
    // Each write reaches the file at once, like a registry write.
    m_settings->sync();
}

QVariant SettingsStore::ReadMachineSetting(const QString& keyPath, const QString& name) const
{
    if (name.isEmpty())
        return {};
    const QVariant stored = m_settings->value(settingsKey(keyPath, name));
    if (!stored.isValid())
        return {};
    const int typeId = stored.typeId();
    if (typeId == QMetaType::QString)
        return stored.toString();
    if (isWholeNumberType(typeId)) {
        bool ok = false;
        const int number = stored.toInt(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    // An unquoted text with commas, typed into the file by hand, is read by
    // QSettings as a list; the value the user meant is the whole text.
    if (typeId == QMetaType::QStringList)
        return stored.toStringList().join(QStringLiteral(", "));
    // Any other kind of value (binary data, serialised objects) reads as missing.
    return {};
}

QString SettingsStore::text(const QString& name) const
{
    return ReadMachineSetting(QLatin1String(kLumivoKey), name).toString();
}

int SettingsStore::number(const QString& name) const
{
    const QVariant value = ReadMachineSetting(QLatin1String(kLumivoKey), name);
    if (value.typeId() == QMetaType::Int)
        return value.toInt();
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : 0;
}

bool SettingsStore::flag(const QString& name) const
{
    return number(name) != 0;
}

void SettingsStore::setText(const QString& name, const QString& value)
{
    WriteMachineSetting(QLatin1String(kLumivoKey), name, value, TextValue);
}

void SettingsStore::setNumber(const QString& name, int value)
{
    WriteMachineSetting(QLatin1String(kLumivoKey), name, QString::number(value), TextValue);
}

void SettingsStore::setFlag(const QString& name, bool value)
{
    WriteMachineSetting(QLatin1String(kLumivoKey), name,
                        value ? QStringLiteral("1") : QStringLiteral("0"), TextValue);
}

void SettingsStore::sync()
{
    m_settings->sync();
}
