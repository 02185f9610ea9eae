#include "intake/ScanOption.h"

const ScanOption* findScanOption(const QList<ScanOption>& options, const QString& name)
{
    for (const ScanOption& option : options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}
