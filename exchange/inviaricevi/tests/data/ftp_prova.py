"""An FTP server for the exchange tests: pyftpdlib with three faults a real server may show.

Folders are listed in name order. Arguments as pyftpdlib's own: -i ADDRESS -p PORT -u USER -P PASSWORD -d FOLDER (write access).
- a file whose name holds "BUGIA" is listed (MLSD) with a size 7 bytes larger than its own;
- a folder holding a file ".fuori" lists the extra name "../x.DAT" as well;
- the first fetch of a file whose name holds "TAGLIO" sends half of it, then the connection drops;
- the first upload of a file whose name holds "TAGLIO" stops the server's side after 64 KB
  (both connections drop);
- an upload of a file whose name holds "PIENO" is answered 552 (no space left);
- a folder holding a file ".lungo" lists a name of 5,000 characters and one with a control
  character as well.
"""
import argparse
import io
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


LUNGO = "L" * 4996 + ".DAT"
CONTROLLO = "24061299\x07.DAT"


class Fs(AbstractedFS):
    def listdir(self, path):
        # In name order, so that the tests know the order of the listing.
        names = sorted(super().listdir(path))
        if ".fuori" in names:
            names = [n for n in names if n != ".fuori"] + ["../x.DAT"]
        if ".lungo" in names:
            names = [n for n in names if n != ".lungo"] + [LUNGO, CONTROLLO]
        return names

    def stat(self, path):
        if os.path.basename(path) in (LUNGO, CONTROLLO):
            return super().stat(os.path.join(os.path.dirname(path), ".lungo"))
        st = super().stat(path)
        if "BUGIA" in os.path.basename(path):
            values = list(st)
            values[6] += 7
            st = os.stat_result(values)
        return st


class Dtp(DTPHandler):
    tagliati = set()

    def handle_read(self):
        super().handle_read()
        f = self.file_obj
        if f is None or not self.receive:
            return
        name = os.path.basename(f.name)
        if "TAGLIO" in name and name not in Dtp.tagliati and self.tot_bytes_received >= 65536:
            Dtp.tagliati.add(name)
            f.flush()
            self.cmd_channel.close()

    handle_read_event = handle_read


class Handler(FTPHandler):
    abstracted_fs = Fs
    dtp_handler = Dtp
    tagliati = set()

    def ftp_STOR(self, file, mode="w"):
        if "PIENO" in os.path.basename(file):
            self.respond("552 Requested file action aborted. Exceeded storage allocation.")
            return
        return super().ftp_STOR(file, mode)

    def ftp_RETR(self, file):
        name = os.path.basename(file)
        if "TAGLIO" in name and name not in Handler.tagliati:
            Handler.tagliati.add(name)
            with open(file, "rb") as f:
                data = f.read()
            self.push_dtp_data(data[: len(data) // 2], isproducer=False, cmd="RETR")
            self.ioloop.call_later(0.3, self.close)
            return file
        return super().ftp_RETR(file)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("-i", default="127.0.0.1")
    p.add_argument("-p", type=int, required=True)
    p.add_argument("-u", required=True)
    p.add_argument("-P", required=True)
    p.add_argument("-d", required=True)
    p.add_argument("-w", action="store_true")
    a = p.parse_args()
    auth = DummyAuthorizer()
    auth.add_user(a.u, a.P, a.d, perm="elradfmwMT")
    Handler.authorizer = auth
    FTPServer((a.i, a.p), Handler).serve_forever()


if __name__ == "__main__":
    main()
