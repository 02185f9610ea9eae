#pragma once

#include <QString>
#include <QStringList>

// The printers of the system and the printer the program prints on.
//
// Choosing a printer makes it the user's default printer through CUPS (as
// `lpoptions -d` does: the user's lpoptions file) and the program's current
// printer for the rest of the run. The current printer starts as the
// system's default printer of the moment the object is made.
class PrinterChoice {
public:
    PrinterChoice();

    // The installed printers, in the order the system lists them.
    static QStringList installedPrinters();
    static bool isInstalled(const QString& name);

    // The printer the layouts print on; empty when there was none.
    QString current() const { return m_current; }

    // Makes the installed printer of that name the user's default and the
    // current printer. False, changing nothing, for an empty name or one no
    // installed printer bears; false too when CUPS refused to store the
    // default (the current printer is still switched then).
    bool MakeDefaultPrinter(const QString& name);

private:
    QString m_current;
};
