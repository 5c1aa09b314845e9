"""Hostile archives for the exchange tests: archivi_prova.py KIND ARCHIVE ENTRY [CONTENT_FILE]
- bomba: one entry of 3 GiB of zeros packed into about 3 MB;
- fuori: the content under the entry name given (e.g. "../x.DAT");
- collegamento: a harmless entry, then a symbolic link of that name pointing outside.
"""
import struct
import sys
import zipfile
import zlib


def bomba(archive, name):
    name = name.encode()
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    # A full flush ends the block and forgets the window: the chunk stands alone and repeats.
    chunk = c.compress(b"\0" * (1 << 20)) + c.flush(zlib.Z_FULL_FLUSH)
    n = 3072
    data = chunk * n + b"\x03\x00"  # a final empty block
    size = n << 20
    crc = 0  # never reached: the size refuses it first
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0, crc, len(data), size, len(name), 0) + name
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0, crc, len(data), size, len(name), 0, 0, 0, 0, 0, 0) + name
    with open(archive, "wb") as f:
        f.write(local)
        f.write(data)
        offset = f.tell()
        f.write(central)
        f.write(struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), offset, 0))


def main():
    kind, archive, name = sys.argv[1:4]
    if kind == "bomba":
        bomba(archive, name)
        return
    content = open(sys.argv[4], "rb").read()
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        if kind == "fuori":
            z.writestr(name, content)
        else:
            z.writestr("buono.DAT", content)
            i = zipfile.ZipInfo(name)
            i.create_system = 3
            i.external_attr = 0o120777 << 16
            z.writestr(i, "/tmp/fuori.DAT")


if __name__ == "__main__":
    main()
