#include "core/settings/SettingsStore.h"
#include "core/settings/SettingRanges.h"
#include "core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>
#include <QStringList>

#include <climits>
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

void SettingsStore::WriteMachineSetting(const QString& keyPath, const QString& name,
                                        const QVariant& value, int valueType)
{
    // A file that cannot be written keeps the settings as they were, in
    // memory too: a failed write leaves no trace.
    if (name.isEmpty() || !m_settings->isWritable())
        return;
    QVariant stored;
    switch (valueType) {
    case TextValue:
        stored = value.toString();
        break;
    case NumberValue:
        stored = value.toInt();
        break;
    default:
        return;
    }
    // Each write reaches the file at once, like a registry write.
    const QString key = settingsKey(keyPath, name);
    if (!writeWhole(key, stored))
        return;
    if (valueType == NumberValue)
        m_numbers.insert(key, stored.toInt());
    else
        m_numbers.remove(key);
}

bool SettingsStore::writeWhole(const QString& key, const QVariant& value)
{
    // The whole new file is made beside the old one, read back to check that
    // all of it arrived, flushed, and only then put in place of the old one.
    const QString path = m_settings->fileName();
    if (WholeFile::isWriteProtected(path))
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile scratch(QDir(folder).filePath(QStringLiteral(".settings.XXXXXX")));
    if (!scratch.open())
        return false;
    scratch.close();
    {
        QSettings next(scratch.fileName(), QSettings::IniFormat);
        next.setFallbacksEnabled(false);
        for (const QString& each : m_settings->allKeys())
            next.setValue(each, m_settings->value(each));
        next.setValue(key, value);
        next.sync();
        if (next.status() != QSettings::NoError)
            return false;
    }
    // Read back under a second name: QSettings keeps what it wrote in memory
    // under the first one and would not see a cut file.
    const QString checkName = scratch.fileName() + QStringLiteral(".check");
    if (::link(QFile::encodeName(scratch.fileName()).constData(), QFile::encodeName(checkName).constData()) != 0)
        return false;
    bool complete = true;
    {
        QSettings check(checkName, QSettings::IniFormat);
        complete = check.status() == QSettings::NoError && sameValue(check.value(key), value);
        for (const QString& each : m_settings->allKeys()) {
            if (complete && each != key)
                complete = sameValue(check.value(each), m_settings->value(each));
        }
    }
    QFile::remove(checkName);
    if (!complete)
        return false;
    QFile written(scratch.fileName());
    if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
        return false;
    written.close();
    // QSettings re-reads a file it knows only when its size or time changed:
    // a new content of the old size written within the same millisecond
    // gets a later time.
    const QFileInfo before(path);
    const QFileInfo after(scratch.fileName());
    if (before.exists() && before.size() == after.size() && before.lastModified() >= after.lastModified()) {
        const qint64 ms = before.lastModified().toMSecsSinceEpoch() + 1;
        const timespec times[2] = {{ms / 1000, (ms % 1000) * 1000000}, {ms / 1000, (ms % 1000) * 1000000}};
        ::utimensat(AT_FDCWD, QFile::encodeName(scratch.fileName()).constData(), times, 0);
    }
    if (::rename(QFile::encodeName(scratch.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    scratch.setAutoRemove(false);
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    m_settings->setFallbacksEnabled(false);
    return true;
}

QVariant SettingsStore::ReadMachineSetting(const QString& keyPath, const QString& name) const
{
    if (name.isEmpty())
        return {};
    const QString key = settingsKey(keyPath, name);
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
