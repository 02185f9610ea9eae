/*
 * Moves the Configuration dialog's values between the settings store and a plain value struct.
 * load reads texts and ticks and fills empty sizes and folders with defaults, without writing
 * anything. check tests the five numeric fields. store writes everything back as text, then hands
 * the mail server part to MailServerSettings. store does no checking of its own and writes the
 * texts as given, apart from trimming the sizes.
 */
#include "core/settings/DirectorySettingsForm.h"

#include "core/settings/SettingsFields.h"
#include "core/settings/SettingsStore.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// Only an empty text takes the default. A non-numeric text is kept, so check can report it.
QString orDefault(const QString& text, const char* defaultText)
{
    return text.isEmpty() ? QString::fromLatin1(defaultText) : text;
}

// A folder of the desktop, as the system writes paths. With the desktop
// unknown only the separator and the name remain.
QString onDesktop(const QString& desktop, const char* name)
{
    // Example: "/home/u/Desktop" and "Print" give "/home/u/Desktop/Print", with the separators
    // then turned into the system's own.
    return QDir::toNativeSeparators(desktop + QLatin1Char('/') + QLatin1String(name));
}

QString tick(bool ticked)
{
    return ticked ? QStringLiteral("1") : QStringLiteral("0");
}

// Any stored number other than 3, 4 or 5 maps to NoViewMode (0); for example, 7 gives 0.
int viewMode(int stored)
{
    switch (stored) {
    case DirectorySettingsValues::ListMode:
    case DirectorySettingsValues::DetailsMode:
    case DirectorySettingsValues::ThumbnailsMode:
        return stored;
    default:
        return DirectorySettingsValues::NoViewMode;
    }
}

} // namespace

DirectorySettingsValues DirectorySettingsForm::load(const SettingsStore& settings, const QString& desktop)
{
    DirectorySettingsValues values;
    values.printDirectory = settings.text(QStringLiteral("PrintDirectory"));
    values.webDirectory = settings.text(QStringLiteral("WebDirectory"));
    values.sendItToMe = settings.flag(QStringLiteral("SendItToMe"));
    values.sendZoomed = settings.flag(QStringLiteral("SendZoomed"));
    values.saveZoomed = settings.flag(QStringLiteral("SaveZoomed"));
    values.cleanUpEmail = settings.flag(QStringLiteral("CleanUpEmail"));
    values.emailSize = orDefault(settings.text(QStringLiteral("EmailSize")), "250");
    values.emailFrom = settings.text(QStringLiteral("EmailFrom"));
    values.emailName = settings.text(QStringLiteral("EmailName"));
    values.altEmailFrom = settings.text(QStringLiteral("AltEmailFrom"));
    values.altEmailName = settings.text(QStringLiteral("AltEmailName"));
    values.editor = settings.text(QStringLiteral("Editor"));
    values.hiRes = orDefault(settings.text(QStringLiteral("HiRes")), "900");
    values.medRes = orDefault(settings.text(QStringLiteral("MedRes")), "600");
    values.lowRes = orDefault(settings.text(QStringLiteral("LowRes")), "300");
    values.jpegQuality = orDefault(settings.text(QStringLiteral("JQuality")), "95");
    // The key spelling "CopyOriganal" matches the one store writes, so the tick is found again.
    values.copyOriginal = settings.flag(QStringLiteral("CopyOriganal"));
    values.viewMode = viewMode(settings.number(QStringLiteral("DirSetting")));
    values.mail = MailServerSettings::load(settings);

    // Only the print folder sets printDirectorySuggested, so the caller can tell the user. The web
    // folder is filled in without any flag.
    if (values.printDirectory.isEmpty()) {
        values.printDirectorySuggested = true;
        values.printDirectory = onDesktop(desktop, "Print");
    }
    if (values.webDirectory.isEmpty())
        values.webDirectory = onDesktop(desktop, "WEB");
    return values;
}

QString DirectorySettingsForm::check(const DirectorySettingsValues& values)
{
    using SettingsFields::checkNumber;
    using SettingsFields::kMaxSize;
    // All five checks run when the list is built. The loop returns the first non-empty message, in
    // the order Hi Res, Med Res, Low Res, Quality, Default Email Size. Sizes must be from 1 to
    // kMaxSize, so a 0 is rejected here, unlike a button's Resolution.
    for (const QString& problem : {checkNumber(QStringLiteral("Hi Res"), values.hiRes, 1, kMaxSize),
                                   checkNumber(QStringLiteral("Med Res"), values.medRes, 1, kMaxSize),
                                   checkNumber(QStringLiteral("Low Res"), values.lowRes, 1, kMaxSize),
                                   checkNumber(QStringLiteral("Quality"), values.jpegQuality, 1, 100),
                                   checkNumber(QStringLiteral("Default Email Size"), values.emailSize, 1,
                                               kMaxSize)}) {
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

void DirectorySettingsForm::store(SettingsStore& settings, const DirectorySettingsValues& values)
{
    settings.setText(QStringLiteral("PrintDirectory"), values.printDirectory);
    settings.setText(QStringLiteral("WebDirectory"), values.webDirectory);
    settings.setText(QStringLiteral("SendItToMe"), tick(values.sendItToMe));
    settings.setText(QStringLiteral("SendZoomed"), tick(values.sendZoomed));
    settings.setText(QStringLiteral("SaveZoomed"), tick(values.saveZoomed));
    settings.setText(QStringLiteral("CleanUpEmail"), tick(values.cleanUpEmail));
    // Size texts are trimmed so surrounding spaces are not stored. Other texts are written exactly
    // as given.
    settings.setText(QStringLiteral("EmailSize"), values.emailSize.trimmed());
    settings.setText(QStringLiteral("EmailFrom"), values.emailFrom);
    settings.setText(QStringLiteral("EmailName"), values.emailName);
    settings.setText(QStringLiteral("Editor"), values.editor);
    settings.setText(QStringLiteral("HiRes"), values.hiRes.trimmed());
    settings.setText(QStringLiteral("MedRes"), values.medRes.trimmed());
    settings.setText(QStringLiteral("LowRes"), values.lowRes.trimmed());
    settings.setText(QStringLiteral("JQuality"), values.jpegQuality.trimmed());
    settings.setText(QStringLiteral("CopyOriganal"), tick(values.copyOriginal));
    // The view mode is normalised again, so a value set outside load is still stored as 3, 4, 5 or
    // 0.
    settings.setText(QStringLiteral("DirSetting"), QString::number(viewMode(values.viewMode)));
    settings.setText(QStringLiteral("AltEmailFrom"), values.altEmailFrom);
    settings.setText(QStringLiteral("AltEmailName"), values.altEmailName);
    values.mail.store(settings);
}

QString DirectorySettingsForm::desktopFolder()
{
    // writableLocation gives an empty string when the location cannot be determined. onDesktop
    // then builds a path from the root.
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}
