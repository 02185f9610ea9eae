#include "core/settings/SettingsStore.h"
#include "core/settings/SettingRanges.h"
#include "core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QStringList>

#include <climits>
#include <utility>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Values compared as the file holds them: as texts, lists item by item.
bool sameValue(const QVariant& read, const QVariant& wanted)
{
    if (wanted.typeId() == QMetaType::QStringList || read.typeId() == QMetaType::QStringList)
        return read.toStringList() == wanted.toStringList();
    return read.toString() == wanted.toString();
}

} // namespace

SettingsStore::SettingsStore(const QString& settingsFile)
    : m_settings(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat))
{
    m_settings->setFallbacksEnabled(false);
}

SettingsStore::~SettingsStore() = default;

SettingsStore::Batch::Batch(SettingsStore& store) : m_store(store)
{
    ++m_store.m_batches;
}

SettingsStore::Batch::~Batch()
{
    if (--m_store.m_batches == 0)
        m_store.flush();
}

void SettingsStore::WriteMachineSetting(const QString& keyPath, const QString& name,
                                        const QVariant& value, int valueType)
{
    // A file that cannot be written keeps the settings as they were, in
    // memory too: a failed write leaves no trace.
    if (name.isEmpty() || !m_settings->isWritable())
        return;
    Pending pending;
    switch (valueType) {
    case TextValue:
        pending.value = value.toString();
        break;
    case NumberValue:
        pending.value = value.toInt();
        pending.number = true;
        break;
    default:
        return;
    }
    m_pending.insert(settingsKey(keyPath, name), pending);
    // Outside a batch each write reaches the file at once, like a registry write.
    if (m_batches == 0)
        flush();
}

void SettingsStore::flush()
{
    if (m_pending.isEmpty())
        return;
    const QHash<QString, Pending> changes = std::exchange(m_pending, {});
    if (!writeWhole(changes))
        return;
    for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
        if (change->number)
            m_numbers.insert(change.key(), change->value.toInt());
        else
            m_numbers.remove(change.key());
    }
}

bool SettingsStore::writeWhole(const QHash<QString, Pending>& changes)
{
    // QSettings makes the whole new content in a scratch file, which is read
    // back to check that all of it arrived; the content is then saved over
    // the settings file (or the file a link of its name points to) whole, a
    // save that refuses a write-protected file.
    const QString path = m_settings->fileName();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QTemporaryDir scratchFolder;
    if (!scratchFolder.isValid())
        return false;
    const auto wanted = [&](const QString& key) {
        const auto change = changes.constFind(key);
        return change != changes.cend() ? change->value : m_settings->value(key);
    };
    QStringList keys = m_settings->allKeys();
    for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
        if (!keys.contains(change.key()))
            keys.append(change.key());
    }
    const QString scratch = scratchFolder.filePath(QStringLiteral("settings.conf"));
    {
        QSettings next(scratch, QSettings::IniFormat);
        next.setFallbacksEnabled(false);
        for (const QString& key : keys)
            next.setValue(key, wanted(key));
        next.sync();
        if (next.status() != QSettings::NoError)
            return false;
    }
    // Read back under a second name: QSettings keeps what it wrote in memory
    // under the first one and would not see a cut file.
    const QString checkName = scratchFolder.filePath(QStringLiteral("check.conf"));
    if (::link(QFile::encodeName(scratch).constData(), QFile::encodeName(checkName).constData()) != 0)
        return false;
    {
        const QSettings check(checkName, QSettings::IniFormat);
        if (check.status() != QSettings::NoError)
            return false;
        for (const QString& key : keys) {
            if (!sameValue(check.value(key), wanted(key)))
                return false;
        }
    }
    QFile written(scratch);
    if (!written.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = written.readAll();
    const QFileInfo before(path);
    const bool existed = before.exists();
    if (!WholeFile::write(path, bytes))
        return false;
    // QSettings re-reads a file it knows only when its size or time changed:
    // a new content of the old size written within the same millisecond
    // gets a later time.
    const QFileInfo after(path);
    if (existed && before.size() == after.size() && before.lastModified() >= after.lastModified()) {
        const qint64 ms = before.lastModified().toMSecsSinceEpoch() + 1;
        const timespec times[2] = {{ms / 1000, (ms % 1000) * 1000000}, {ms / 1000, (ms % 1000) * 1000000}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    }
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    m_settings->setFallbacksEnabled(false);
    return true;
}

QVariant SettingsStore::ReadMachineSetting(const QString& keyPath, const QString& name) const
{
    if (name.isEmpty())
        return {};
    const QString key = settingsKey(keyPath, name);
    if (const auto pending = m_pending.constFind(key); pending != m_pending.cend())
        return pending->number ? QVariant(pending->value.toInt()) : QVariant(pending->value.toString());
    const QVariant stored = m_settings->value(key);
    if (!stored.isValid())
        return {};
    const int typeId = stored.typeId();
    // The file keeps numbers as text; one written as a number this run
    // reads as a number.
    if (const auto number = m_numbers.constFind(key);
        number != m_numbers.cend() && stored.toString() == QString::number(*number))
        return *number;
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
        return SettingRanges::clamp(name, value.toInt());
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok)
        return 0;
    if (number < INT_MIN || number > INT_MAX) {
        // Beyond what an int holds: the end of the setting's range, if it has one.
        const SettingRanges::Range* range = SettingRanges::of(name);
        return range ? (number < 0 ? range->minimum : range->maximum) : 0;
    }
    return SettingRanges::clamp(name, int(number));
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
