#!/usr/bin/env python3
"""Writes the receipt files the register driver programs expect for two sale rows, one file
per model and payment mode, straight from the layouts of each model (not from the program).

Row 1: QUOTIDIANO LOCALE, quantity 2 at 1,50, department 1 GIORNALI.
Row 2: a description of 50 characters with ':' and ';', quantity 1 at 1.234,50, department 3
RIVISTE. Rows are sent last row first, so row 2 comes first."""
import os

DEL = "\x7f"
Q = '"'
here = os.path.dirname(os.path.abspath(__file__))

rows = [
    dict(desc="SETTIMANALE: SPORT; MOTORI E ALTRO ANCORA IN EDICOLA", qta="1", prezzo="1.234,50", cent="123450",
         importo="1.234,50", rep="3", nome="RIVISTE"),
    dict(desc="QUOTIDIANO LOCALE", qta="2", prezzo="1,50", cent="150", importo="3,00", rep="1", nome="GIORNALI"),
]
totale = "1.237,50"


def file(nome, lines):
    with open(os.path.join(here, nome), "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("cp1252"))


file("OLIVETTI.txt",
     ["VEND:" + r["desc"].replace(":", " ") + ":" + r["prezzo"] + ":" + r["qta"] + ":" + r["rep"] + "\r" for r in rows]
     + ["PAGA::CONTANTE:1\r"])

file("OLIVETTIELA_0.txt",
     ["1020;1\r"]
     + ["1021;1;;" + r["rep"] + ";1;;" + r["desc"].replace(";", " ")[:30] + ";" + r["importo"] + ";;;;;;" + r["qta"] + "\r" for r in rows]
     + ["1030;1;1;" + totale + " \r\r"])

file("OLIVETTIELA_1.txt",
     ["1020;5\r"]
     + ["1325;" + r["importo"] + ";" + r["desc"].replace(";", " ")[:30] + ";;\r" for r in rows]
     + ["1330;" + totale + ";NON PAGATO\r \r1323\r"])

file("DATAPROCESS.txt",
     ["1" + DEL + r["desc"].replace(":", " ")[:16] + DEL + r["qta"] + "000" + DEL + r["cent"] + DEL + r["rep"] + DEL + DEL + DEL
      + "1" + DEL + "1" + DEL + "\r" for r in rows]
     + ["0" + DEL + "1" + DEL * 8 + "\r"])


def col(t, n):
    return t[:n].ljust(n)


fasy_rows = [col("1", 27) + col(r["prezzo"], 10) + col(r["rep"], 3) + col(r["desc"], 42) + col(r["qta"], 10) for r in rows]
assert all(len(l) == 92 for l in fasy_rows)
file("FASY.txt", ["0 0 0"] + fasy_rows + ["6" + " " * 48 + "0" + "  " + "0" + "\r\n\r\n"])

file("CUSTOMFILE.txt", [Q + r["nome"] + Q + r["qta"] + "*" + r["cent"] + "H" + r["rep"] + "R" for r in rows] + ["1T"])
