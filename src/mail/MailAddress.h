#pragma once

#include <QList>
#include <QString>

// One recipient or sender as the user writes it: "Name <address>",
// "\"Name, with comma\" <address>", "<address>" or the address alone.
struct MailAddress {
    QString name;
    QString address;

    // One entry. The address is what stands in angle brackets, else the
    // whole trimmed text; quotes around the name are removed. An entry of
    // any other form (text after the ">", a second "<", an unquoted name
    // holding "@", ":", "," or another special) gives no name and the whole
    // trimmed text as its address, which isValid refuses: nothing typed is
    // dropped without a word.
    static MailAddress parse(const QString& entry);
    // A list separated by "," (commas inside quotes or angle brackets do not
    // separate); empty entries are dropped.
    static QList<MailAddress> parseList(const QString& list);
    // Splits at the commas that separate entries, keeping each entry's text.
    static QStringList splitList(const QString& list);

    // The entry as the send list shows it: the address alone without a name,
    // else the name (quoted when it holds a special such as a comma or a
    // quote) and " <address>".
    QString entry() const;
    // The header form: the name as MimeEncoding::phrase writes it, then
    // " <address>".
    QByteArray headerForm() const;
    // A plausible address: something before and after one "@", no blanks,
    // no angle brackets, no line breaks.
    bool isValid() const;
    // The same address, whatever the case.
    bool sameAddress(const QString& other) const { return address.compare(other, Qt::CaseInsensitive) == 0; }
};
