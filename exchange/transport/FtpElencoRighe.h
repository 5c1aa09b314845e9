#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The lines of a folder listing as FTP servers send them, turned into names and sizes.
// MLSD (RFC 3659) is read first; servers without it answer LIST in the Unix "ls -l" or the
// DOS/IIS form.
namespace FtpElencoRighe {

struct Voce {
    QString nome;
    double dimensione = 0;  // bytes, exact up to 2^53
};

// One MLSD line ("type=file;size=12; NAME"). No entry for the folder itself or its parent.
std::optional<Voce> DaMlsd(const QByteArray& riga);

// One LIST line. No entry for lines that name no file ("total 12") or for "." and "..".
std::optional<Voce> DaList(const QByteArray& riga);

// Every entry of a whole listing, in the server's order. Lines end with CR LF (LF alone when the
// server's CR LF did not reach us). A name that holds a CR, an LF or a NUL names no file that
// could be fetched by that name: its entry is skipped and, when scartate is given, its line (or
// the entry cut short by the break and the rest of the name after it) is kept there.
QList<Voce> Leggi(const QByteArray& elenco, bool mlsd, QList<QByteArray>* scartate = nullptr);
// A listing line for a log: control characters as "\xNN", so one line stays one line.
QString RigaPerLog(const QByteArray& riga);

// The search pattern of a listing: "*" any run of characters, "?" one character, case
// ignored; "*.*" and "*" match every name, dotted or not.
bool FiltroCorrisponde(const QString& nome, const QString& filtro);

}  // namespace FtpElencoRighe
