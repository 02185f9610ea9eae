/*
 * Builds the scan window's user texts and its one settings decision from plain data, with no
 * widgets involved.
 */
#include "intake/ScanWindowRules.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStringList>

namespace ScanWindowRules {

QString sourceLabel(const ScanSource& source)
{
    // Joined, then trimmed, so a missing vendor leaves no leading space: vendor "", model "X" and
    // name "d" give "X (d)".
    const QString product = QStringList{source.vendor, source.model}.join(QLatin1Char(' ')).trimmed();
    return product.isEmpty() ? source.name : QStringLiteral("%1 (%2)").arg(product, source.name);
}

QString sourcesMessage(const QList<ScanSource>& sources)
{
    if (sources.isEmpty())
        return QString::fromLatin1(kNoSources);
    QStringList labels;
    for (const ScanSource& source : sources)
        labels.append(sourceLabel(source));
    return QStringLiteral("Available Sources: ") + labels.join(QStringLiteral(", "));
}

bool hasOwnSettings(const QList<ScanOption>& options)
{
    // One option the user may set is enough.
    for (const ScanOption& option : options) {
        if (option.canSet())
            return true;
    }
    return false;
}

QString progressText(int percent)
{
    // A negative percent means the progress is unknown, so no number is shown.
    return percent < 0 ? QStringLiteral("Scanning...") : QStringLiteral("Scanning... %1%").arg(percent);
}

QString shownText(const QImage& page)
{
    return QStringLiteral("Scanned %1 x %2 pixels").arg(page.width()).arg(page.height());
}

QString writtenText(const QString& path)
{
    // The name first: it stays in sight when the folder is long.
    const QFileInfo file(path);
    // The folder part shows the platform's own separators.
    return QStringLiteral("Scanned into %1 in %2").arg(file.fileName(), QDir::toNativeSeparators(file.path()));
}

} // namespace ScanWindowRules
