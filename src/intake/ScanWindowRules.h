#pragma once

#include "intake/SaneSession.h"
#include "intake/ScanOption.h"

#include <QList>
#include <QString>

class QImage;

// The texts and decisions of the scan window, apart from its widgets.
namespace ScanWindowRules {

inline constexpr const char* kNoSources = "There are no twain sources available!";
inline constexpr const char* kNotSupported = "Not supported!";

// How a scanner is named to the user: "vendor model (device)", or the
// device name alone when the scanner gives no vendor and model.
QString sourceLabel(const ScanSource& source);
// The answer of Show Sources: the no-sources text, or "Available Sources: "
// and the scanners' labels joined by ", ".
QString sourcesMessage(const QList<ScanSource>& sources);
// Whether the scanner has any option the user may change.
bool hasOwnSettings(const QList<ScanOption>& options);

// Status line texts.
QString progressText(int percent);
QString shownText(const QImage& page);
// "Scanned into <file name> in <folder>".
QString writtenText(const QString& path);

} // namespace ScanWindowRules
