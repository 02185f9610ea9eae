"""Reads a mail file with Python's email package and prints what it holds as
JSON: the decoded headers, how often each header of the mail occurs, the
mailboxes of From, To and Cc, and every entity in tree order, with its decoded
payload in base64 (leaves only)."""
import base64
import email
import email.header
import email.policy
import json
import sys


def header(message, name):
    value = message.get(name)
    return None if value is None else str(value)


def addresses(message, name):
    """[display name, address] of every mailbox of an address header."""
    value = message.get(name)
    if value is None:
        return None
    return [[a.display_name, a.addr_spec] for a in getattr(value, "addresses", ())]


def main():
    with open(sys.argv[1], "rb") as f:
        raw = f.read()
    message = email.message_from_bytes(raw, policy=email.policy.default)
    entities = []
    for depth_part in message.walk():
        entry = {
            "type": depth_part.get_content_type(),
            "boundary": depth_part.get_boundary(),
            "charset": depth_part.get_content_charset(),
            "name": depth_part.get_param("name"),
            "filename": depth_part.get_filename(),
            "cid": depth_part.get("Content-ID"),
            "encoding": depth_part.get("Content-Transfer-Encoding"),
            "multipart": depth_part.is_multipart(),
            "related_type": depth_part.get_param("type"),
        }
        if isinstance(entry["name"], tuple):
            entry["name"] = email.utils.collapse_rfc2231_value(entry["name"])
        if not depth_part.is_multipart():
            entry["payload"] = base64.b64encode(depth_part.get_payload(decode=True)).decode()
        entities.append(entry)
    counts = {}
    for name in message.keys():
        counts[name.lower()] = counts.get(name.lower(), 0) + 1
    lines = raw.split(b"\r\n")
    result = {
        "subject": header(message, "Subject"),
        "from": header(message, "From"),
        "to": header(message, "To"),
        "cc": header(message, "Cc"),
        "bcc": header(message, "Bcc"),
        "date": header(message, "Date"),
        "header_counts": counts,
        "from_addresses": addresses(message, "From"),
        "to_addresses": addresses(message, "To"),
        "cc_addresses": addresses(message, "Cc"),
        "defects": [str(d) for part in message.walk() for d in part.defects],
        "bare_lf": raw.replace(b"\r\n", b"").count(b"\n"),
        "longest_line": max(len(line) for line in lines),
        "entities": entities,
    }
    json.dump(result, sys.stdout)


main()
