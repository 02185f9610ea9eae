"""A mail server for the tests on 127.0.0.1: login required, STARTTLS
required before the login, every mail written to the output folder as
N.eml with its envelope in N.json. Prints "READY <port>" once it listens.

Options: --cert, --key (the server certificate), --user, --password,
--out (folder), --mode normal | drop (hangs up once the mail text has
started) | plain (no TLS offered) | smtps (TLS from the first byte)."""
import argparse
import json
import os
import socket
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Keeper:
    def __init__(self, out):
        self.out = out
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            number = self.count
            self.count += 1
        with open(os.path.join(self.out, "%d.json" % number), "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos}, f)
        with open(os.path.join(self.out, "%d.eml" % number), "wb") as f:
            f.write(envelope.original_content)
        return "250 Message accepted for delivery"


class DroppingSMTP(SMTP):
    """Takes the start of the mail text, then hangs up."""
    async def smtp_DATA(self, arg):
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        await self._reader.read(1000)
        self.transport.abort()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", default="user")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--out", required=True)
    parser.add_argument("--mode", default="normal")
    args = parser.parse_args()

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and \
            auth_data.login.decode() == args.user and auth_data.password.decode() == args.password
        return AuthResult(success=ok, handled=False)

    kwargs = dict(authenticator=authenticate, auth_required=True)
    if args.mode == "plain":
        kwargs.update(auth_require_tls=False)
    else:
        import ssl
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
        if args.mode == "smtps":
            kwargs.update(ssl_context=context, auth_require_tls=False)
        else:
            kwargs.update(tls_context=context, require_starttls=True, auth_require_tls=True)

    class TestController(Controller):
        def factory(self):
            kind = DroppingSMTP if args.mode == "drop" else SMTP
            return kind(self.handler, **self.SMTP_kwargs)

    port = free_port()
    controller = TestController(Keeper(args.out), hostname="127.0.0.1", port=port, **kwargs)
    controller.start()
    print("READY %d" % port, flush=True)
    try:
        sys.stdin.read()
    finally:
        controller.stop()


main()
