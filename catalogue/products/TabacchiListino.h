#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <functional>

// The tobacco price list as files: the download of the dated workbooks from the price-list
// service into the program folder's "tabacchi" folder, the choice of the newest file there, and
// the reading of its first worksheet. No database and no widget; the window shows what these
// answer. The workbooks are Excel 97-2003 files, read with FreeXL: nothing in them is run.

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

using Record = std::array<QString, 6>;  // columns A to F as text

struct Lettura {
    bool letta = false;
    bool senzaFogli = false;  // the workbook opened and has no worksheet
    QString errore;           // why it could not be read, for the user
    QList<Record> righe;
};

// The records of the first worksheet from row 5 on: each row's columns A to F as text (numbers
// in the workstation's format, "4,5"), trimmed; after each row, the read stops when the next
// one has A, B and C empty (blanks only). Row 5 is always read. stato runs between rows.
Lettura Leggi(const QString& file, const std::function<void()>& stato);

}  // namespace TabacchiListino
