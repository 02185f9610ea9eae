/*
 * Looks up scanner options by name and decides whether the active source option names a page
 * feeder, using a case-blind search for any of three feeder words.
 */
#include "intake/ScanOption.h"

const ScanOption* findScanOption(const QList<ScanOption>& options, const QString& name)
{
    for (const ScanOption& option : options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

bool sourceFeedsPages(const QList<ScanOption>& options)
{
    const ScanOption* source = findScanOption(options, QLatin1String(ScanOptionName::kSource));
    // A missing or inactive source counts as a flatbed, so the answer is false.
    if (!source || !source->active)
        return false;
    const QString name = source->value.toString();
    for (const char* word : {"feeder", "adf", "duplex"}) {
        if (name.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}
