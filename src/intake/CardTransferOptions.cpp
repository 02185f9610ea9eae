/*
 * Reads and writes the transfer choices as text settings. Ticks are stored as "1" or "0", and on
 * reading a box counts as set only when its text is exactly "1". The folders and the Other
 * extension are stored as typed. load() and store() use the same eight keys, so storing and then
 * loading gives the options back apart from the base name.
 */
#include "intake/CardTransferOptions.h"

#include "core/settings/SettingsStore.h"

namespace {

bool ticked(const SettingsStore& settings, const char* name)
{
    // Any other text, an empty or missing value included, reads as unticked.
    return settings.text(QLatin1String(name)) == QLatin1String("1");
}

QString tick(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

CardTransferOptions CardTransferOptions::load(const SettingsStore& settings)
{
    CardTransferOptions options;
    options.source = settings.text(QStringLiteral("PictureSourceDirectory"));
    options.destination = settings.text(QStringLiteral("CopytoDirectory"));
    options.subFolders = ticked(settings, "CheckSubDir");
    options.jpg = ticked(settings, "Copyjpg");
    options.tiff = ticked(settings, "CopyTiff");
    options.other = settings.text(QStringLiteral("CopyOther"));
    options.display = ticked(settings, "DisplayPicsAT");
    options.move = ticked(settings, "DeletePicturesAfterCopy");
    return options;
}

void CardTransferOptions::store(SettingsStore& settings) const
{
    settings.setText(QStringLiteral("PictureSourceDirectory"), source);
    settings.setText(QStringLiteral("CopytoDirectory"), destination);
    settings.setText(QStringLiteral("CheckSubDir"), tick(subFolders));
    settings.setText(QStringLiteral("Copyjpg"), tick(jpg));
    settings.setText(QStringLiteral("CopyTiff"), tick(tiff));
    settings.setText(QStringLiteral("CopyOther"), other);
    settings.setText(QStringLiteral("DisplayPicsAT"), tick(display));
    settings.setText(QStringLiteral("DeletePicturesAfterCopy"), tick(move));
}
