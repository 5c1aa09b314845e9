#!/usr/bin/python3
"""Writes the tobacco price-list workbooks (Excel 97-2003) of the tests with xlwt (Debian's
python3-xlwt): four rows of title and headings, then the records from row 5.

listino_a.xls: a heading, two cigarettes (one with a name over 28 characters, one at 4.5), a
second heading, a tobacco with "€ -" per kilogram, a "NEW" row; row 11 is empty in A, B and C,
and row 12 is filled but comes after the end.
listino_b.xls: the same products later: 1001 dearer, the others as before.
listino_errore.xls: a good row, then "€ -" as the pack price, then another good row.
listino_guasto.xls (not written here): listino_a.xls with the 4 bytes at offset 1978 (0-based) set
to D5 E3 20 16, a damaged workbook on which FreeXL 1.0.6 ends its process with SIGSEGV."""
import os

import xlwt

here = os.path.dirname(os.path.abspath(__file__))


def scrivi(nome, righe):
    libro = xlwt.Workbook(encoding="utf-8")
    foglio = libro.add_sheet("Listino")
    foglio.write(0, 0, "Listino prezzi tabacchi")
    foglio.write(2, 0, "Prezzi in vigore")
    for c, t in enumerate(["Categoria", "Codice", "Denominazione commerciale", "Prezzo per KG",
                           "Prezzo per confezione", "Tipo di confezione"]):
        foglio.write(3, c, t)
    for r, riga in enumerate(righe):
        for c, v in enumerate(riga):
            if v is not None:
                foglio.write(4 + r, c, v)
    libro.save(os.path.join(here, nome))


LUNGO = "Marca Uno Rosse venti pezzi in astuccio rigido"
scrivi("listino_a.xls", [
    ["SIGARETTE", None, None, None, None, None],
    ["Sigarette", "1001", LUNGO, 250.0, 5.0, "Astuccio"],
    ["Sigarette", "1002", "Marca Due", 225.0, 4.5, "Pacchetto"],
    ["TRINCIATI", "", "", None, None, None],
    ["Trinciati", "2001", "Tabacco Tre", "€ -", 6.2, "Busta"],
    ["Trinciati", "NEW", "Novita Quattro", 300, 7, "Busta"],
    [None, " ", None, "nota", None, None],
    ["Sigarette", "9999", "Dopo la fine", 100.0, 2.0, "Pacchetto"],
])
scrivi("listino_b.xls", [
    ["SIGARETTE", None, None, None, None, None],
    ["Sigarette", "1001", LUNGO, 260.0, 5.2, "Astuccio"],
    ["Sigarette", "1002", "Marca Due", 225.0, 4.5, "Pacchetto"],
    ["TRINCIATI", None, None, None, None, None],
    ["Trinciati", "2001", "Tabacco Tre", "€ -", 6.2, "Busta"],
])
scrivi("listino_errore.xls", [
    ["Sigarette", "3001", "Prima Buona", 200.0, 4.0, "Pacchetto"],
    ["Sigarette", "3002", "Senza Prezzo", "€ -", "€ -", "Pacchetto"],
    ["Sigarette", "3003", "Dopo", 200.0, 4.0, "Pacchetto"],
])
