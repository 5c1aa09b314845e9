"""An FTP server for the exchange tests: pyftpdlib with three faults a real server may show.

Folders are listed in name order. Arguments as pyftpdlib's own: -i ADDRESS -p PORT -u USER -P PASSWORD -d FOLDER (write access).
- a file whose name holds "BUGIA" is listed (MLSD) with a size 7 bytes larger than its own;
- a folder holding a file ".fuori" lists the extra name "../x.DAT" as well;
- the first fetch of a file whose name holds "TAGLIO" sends half of it, then the connection drops.
"""
import argparse
import io
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class Fs(AbstractedFS):
    def listdir(self, path):
        # In name order, so that the tests know the order of the listing.
        names = sorted(super().listdir(path))
        if ".fuori" in names:
            names = [n for n in names if n != ".fuori"] + ["../x.DAT"]
        return names

    def stat(self, path):
        st = super().stat(path)
        if "BUGIA" in os.path.basename(path):
            values = list(st)
            values[6] += 7
            st = os.stat_result(values)
        return st


class Handler(FTPHandler):
    abstracted_fs = Fs
    tagliati = set()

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
