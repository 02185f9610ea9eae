/*
 * Stands between the Configuration dialog and a PasswordStore. load records only whether a
 * password is kept and why the store could not be asked. save turns the user's edit into a write
 * or a removal, and gives a message. m_stored follows each outcome, so isStored stays current
 * without another load.
 */
#include "core/settings/SmtpPasswordSetting.h"

#include "core/settings/MailServerSettings.h"
#include "core/settings/PasswordStore.h"

void SmtpPasswordSetting::load()
{
    QString password;
    const PasswordStore::ReadStatus status =
        m_store.readPassword(QLatin1String(MailServerSettings::kPasswordName), password, m_loadError);
    // NotFound and Failed both count as not stored.
    m_stored = status == PasswordStore::ReadStatus::Found;
}

QString SmtpPasswordSetting::save(const std::optional<QString>& typed)
{
    if (!typed)
        return {};
    const QString name = QLatin1String(MailServerSettings::kPasswordName);
    QString error;
    if (typed->isEmpty()) {
        // A failed removal leaves m_stored as it was.
        if (m_store.removePassword(name, error)) {
            m_stored = false;
            return {};
        }
        return QStringLiteral("The mail server password could not be removed from the desktop's secret "
                              "service: %1").arg(error);
    }
    switch (m_store.writePassword(name, *typed, error)) {
    case PasswordStore::WriteStatus::Stored:
        m_stored = true;
        return {};
    case PasswordStore::WriteStatus::SessionOnly:
        // A session copy still counts as stored, since reads later in this run find it.
        m_stored = true;
        return QStringLiteral("The mail server password could not be stored in the desktop's secret service "
                              "(%1). Lumivo keeps it only until the program ends; please enter it again "
                              "after the next start.").arg(error);
    case PasswordStore::WriteStatus::Failed:
        break;
    }
    // Reached only on Failed, which leaves m_stored unchanged.
    return QStringLiteral("The mail server password could not be kept: %1").arg(error);
}
