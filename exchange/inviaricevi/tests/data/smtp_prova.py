"""An SMTP server for the mail tests (aiosmtpd): every accepted message is written as a file
into the folder; with a user, only that login is accepted; a recipient whose address begins
with "sconosciuto" is refused, one beginning with "pieno" finds no room; a sender whose address
begins with "rifiutato" is refused; with a size, a larger message is refused.

Arguments: --port PORT --dir FOLDER [--user USER --password PASSWORD] [--size BYTES]
"""
import argparse
import os
import time
import uuid

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Handler:
    def __init__(self, folder):
        self.folder = folder

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if address.startswith("rifiutato"):
            return "550 5.7.1 Mittente non autorizzato"
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("sconosciuto"):
            return "550 5.1.1 Destinatario sconosciuto"
        if address.startswith("pieno"):
            return "452 4.3.1 Spazio insufficiente"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        name = os.path.join(self.folder, uuid.uuid4().hex + ".eml")
        with open(name + ".tmp", "wb") as f:
            f.write(("X-Rcpt: %s\r\n" % ",".join(envelope.rcpt_tos)).encode())
            f.write(envelope.original_content)
        os.rename(name + ".tmp", name)
        return "250 Message accepted"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--dir", required=True)
    p.add_argument("--user")
    p.add_argument("--password")
    p.add_argument("--size", type=int)
    a = p.parse_args()

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.user and auth_data.password.decode() == a.password
        # Not handled: the server itself answers 535 to a refused login.
        return AuthResult(success=ok, handled=False)

    kwargs = {}
    if a.user:
        kwargs = dict(authenticator=authenticator, auth_required=True, auth_require_tls=False)
    if a.size:
        kwargs["data_size_limit"] = a.size
    c = Controller(Handler(a.dir), hostname="127.0.0.1", port=a.port, **kwargs)
    c.start()
    try:
        while True:
            time.sleep(3600)
    finally:
        c.stop()


if __name__ == "__main__":
    main()
