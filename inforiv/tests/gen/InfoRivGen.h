#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// Writes valid received files of every parsed record type, from a few parameters, together
// with the value each field must read back as. Each layout is written by its own code, with
// the positions spelt out here: nothing is shared with the parser, so a wrong position on
// either side shows up as a difference.
namespace InfoRivGen {

struct Parametri {
    QString fieg = QStringLiteral("123");      // distributor's trade code, 3 characters
    QString edicola = QStringLiteral("0456");  // shop's code at the distributor, 4 characters
    QDate data = QDate(2024, 3, 5);           // date of the notes; issues and statements around it
    int titoli = 3;                           // titles: catalogue, note and returns lines
    int righe = 2;                            // lines of each other type
    quint32 seme = 1;                         // values are drawn from this seed
};

// How a field is stored, as the layouts say.
enum class Genere { Testo, Intero, Doppio, Valuta, Data, Ora };

// A field and its value: QString (Testo; Doppio and Valuta as exact decimal text),
// qlonglong (Intero), QDate or QDateTime (Data), QTime (Ora).
struct Atteso {
    QString campo;
    Genere genere;
    QVariant valore;
};

struct Riga {
    QString tipo;        // record-type code; empty for a blank line
    bool analizzata;     // a type whose fields the parser fills
    QByteArray bytes;    // the line, Windows-1252, without its end
    QList<Atteso> campi;
};

// One type's lines, n of them.
QList<Riga> Genera(const QString& tipo, const Parametri& p, int n);

// Every parsed type, interleaved with lines of unparsed and unknown types and blank lines.
QList<Riga> Misto(const Parametri& p);

// The lines joined; mixed: CR LF, LF and CR in turn (a line before a blank one always ends
// CR LF), the last line without an end.
QByteArray Unisci(const QList<Riga>& righe, bool mixed);

// A file of FO lines of about the given size, CR LF ended; the number of lines written.
qint64 ScriviFO(const QString& path, const Parametri& p, qint64 bytes);

// A delivery-note header (BC) or line (FO) with chosen values; every other field as Genera
// writes the first line of its type.
struct Bolla {
    QString edicola = QStringLiteral("0456");
    QDate data = QDate(2024, 3, 5);
    QString tipoBolla = QStringLiteral("1");  // 2 characters, blank-padded
    qint64 numero = 4000000000LL;             // 10 digits
};
QByteArray RigaBC(const Bolla& b);

struct RigaFornito {
    Bolla bolla;
    int numeroRiga = 1;                          // 3 digits
    QString idProdotto;                          // 18 characters, blank-padded
    qint64 fornito = 1;                          // signed, 7 digits
    QString contoDeposito = QStringLiteral(" ");  // one letter
    QDate dataAddebitoCD;                        // invalid: blanks
    int k = 0;                                   // the generated line the other fields come from
};
QByteArray RigaFO(const RigaFornito& r);

}  // namespace InfoRivGen
