#include "printing/DefaultPrinter.h"

#include <QPrinterInfo>

#include <cups/cups.h>

namespace {

// Marks the destination of that name, and only it, as the default in the
// user's destinations and stores them. False when CUPS does not know the
// printer or cannot store the choice.
bool storeUserDefault(const QByteArray& name)
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const bool chosen = !dests[i].instance && name == dests[i].name;
        dests[i].is_default = chosen ? 1 : 0;
        found = found || chosen;
    }
    const bool stored = found && cupsSetDests2(CUPS_HTTP_DEFAULT, count, dests) == 0;
    cupsFreeDests(count, dests);
    return stored;
}

} // namespace

PrinterChoice::PrinterChoice() : m_current(QPrinterInfo::defaultPrinterName())
{
}

QStringList PrinterChoice::installedPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

bool PrinterChoice::isInstalled(const QString& name)
{
    return !name.isEmpty() && installedPrinters().contains(name);
}

bool PrinterChoice::MakeDefaultPrinter(const QString& name)
{
    if (!isInstalled(name))
        return false;
    const bool stored = storeUserDefault(name.toLocal8Bit());
    m_current = name;
    return stored;
}
