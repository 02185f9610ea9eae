#pragma once

#include <QList>
#include <QString>

// One recipient or sender as the user writes it: "Name <address>",
// "\"Name, with comma\" <address>" or the address alone.
struct MailAddress {
    QString name;
    QString address;

    // One entry; the address is what stands in angle brackets, else the whole
    // trimmed text. Quotes around the name are removed.
    static MailAddress parse(const QString& entry);
    // A list separated by "," (commas inside quotes or angle brackets do not
    // separate); empty entries are dropped.
    static QList<MailAddress> parseList(const QString& list);
    // Splits at the commas that separate entries, keeping each entry's text.
    static QStringList splitList(const QString& list);

    // The entry as the send list shows it: the address alone without a name,
    // else the name (quoted when it holds a comma or a quote) and " <address>".
    QString entry() const;
    // The header form: RFC 2047 for a name outside ASCII.
    QByteArray headerForm() const;
    // A plausible address: something before and after one "@", no blanks,
    // no angle brackets, no line breaks.
    bool isValid() const;
    // The same address, whatever the case.
    bool sameAddress(const QString& other) const { return address.compare(other, Qt::CaseInsensitive) == 0; }
};
