/*
 * Uses the numeric code when the scanner interface gives no text.
 */
#include "intake/SaneStatus.h"

#include <sane/sane.h>

QString saneStatusText(int status)
{
    const char* text = sane_strstatus(SANE_Status(status));
    return text ? QString::fromLatin1(text) : QStringLiteral("error %1").arg(status);
}
