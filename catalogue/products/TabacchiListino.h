#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "catalogue/products/ListinoRighe.h"

// The tobacco price list as files: the download of the dated workbooks from the price-list
// service into the program folder's "tabacchi" folder, the choice of the newest file there, and
// the reading of its first worksheet. No database and no widget; the window shows what these
// answer. The workbooks are Excel 97-2003 files, read with FreeXL in a process of its own:
// nothing in them is run.

namespace TabacchiListino {

// The program folder's "tabacchi" folder.
QString Cartella();

// The address of a date's list: base, "/images/XLS/", YYYYMMDD, "/completo_", YYYYMMDD, ".xls".
QString Indirizzo(const QString& base, const QDate& giorno);
QString NomeFile(const QDate& giorno);  // "completo_YYYYMMDD.xls"

// A reply is a price list only when the server answered 200 and the bytes start with the
// signature of an Excel 97-2003 workbook (an error page, "404 Not Found" in any capitals or
// not, has neither).
bool EListino(int stato, const QByteArray& corpo);

// Downloads the lists of the dates into the folder (made when missing), each written under a
// name of its own and renamed to NomeFile only when whole, so that an error page or a broken
// transfer never takes the place of a list already there. Each request waits at most attesaMs;
// passo runs before each date (progress, pending events). The number of lists written.
int Scarica(const QString& base, const QList<QDate>& date, const QString& cartella, int attesaMs, const std::function<void()>& passo);

// The file the read takes: among the folder's files matching "*.xls" in any letter case, the
// one whose name, trimmed and in capitals, is greatest; empty when there is none.
QString FileScegli(const QString& cartella);

// The records of the first worksheet from row 5 on: each row's columns A to F as text (numbers
// in the workstation's format, "4,5"), trimmed; after each row, the read stops when the next
// one has A, B and C empty (blanks only). Row 5 is always read. The workbook is read by the
// reader program in a process of its own (LettoreListino.h), so that a damaged file cannot take
// the program down; stato runs once per record read.
Lettura Leggi(const QString& file, const std::function<void()>& stato);

// The most a read may take before it counts as failed.
inline constexpr int kAttesaLetturaMs = 60000;

// Sets aside a workbook that could not be read: its last three characters become "ERR"
// ("completo_20240612.xls" becomes "completo_20240612.ERR", replacing an older one), so that
// the next read takes the newest of the others. The new path, or empty when it kept its name.
QString MettiDaParte(const QString& file);

}  // namespace TabacchiListino
