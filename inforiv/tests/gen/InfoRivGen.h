#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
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

// A catalogue of p.titoli titles with p.righe issues each: one AP and one FS line per issue with
// the issue's key, the AP lines of a title carrying its code "T" and 8 digits. APFS and FSAP give
// a group per issue (AP, FS or FS, AP), followed by its @FO and its @AP line when asked; APPoiFS
// gives every AP line, then every FS line, and no extension line.
enum class Ordine { APFS, FSAP, APPoiFS };
QList<Riga> Catalogo(const Parametri& p, Ordine o, bool fo = false, bool apx = false);

// Characters written into a generated line at a 1-based position, as the value of its field.
void Imposta(Riga& r, const QString& campo, int da, const QString& testo);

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

// Lines of the survey, statement, answer, message, error and publisher records with chosen
// values; every other field as Genera writes the first line of its type.
struct Rilevamento {
    QString tipo = QStringLiteral("RL");             // or "RC"
    QString foglio = QStringLiteral("F900000000");   // 10 characters
    QString idProdotto;                              // 18 characters
    QDate data = QDate(2024, 3, 6);                  // the requested day
    QTime ora = QTime(8, 15);                        // the requested time
    qint64 fornito = 0;                              // signed, 7 digits
    qint64 giacenza = 0;                             // 7 digits
    QString flagVendita = QStringLiteral(" ");
};
QByteArray RigaRL(const Rilevamento& r);

struct Estratto {
    QString tipo = QStringLiteral("SA");  // or a line's type
    qint64 numero = 3000000000LL;         // 10 digits
    QDate data = QDate(2024, 3, 4);
    QString causale;                      // 40 characters
    qint64 centesimi = 0;                 // Importo, signed
    QString note;                         // 30 characters
};
QByteArray RigaEC(const Estratto& e);

struct RispostaFR {
    QString codice;                             // the request's code, 9 characters
    QString tipoMovimento = QStringLiteral("R");
    QString idProdotto;                         // 18 characters
    QDate ripetizione = QDate(2024, 3, 12);
    QString causale = QStringLiteral("1");      // one character
    QString nota;                               // 30 characters
};
QByteArray RigaFR(const RispostaFR& r);

struct Messaggio {
    QString idProdotto;  // 18 characters; blank: none
    QDate data = QDate(2024, 3, 5);
    QString tipoBolla;   // 2 characters; blank: none
    qint64 numeroBolla = 0;
    qint64 numeroEstratto = 0;
    QString oggetto = QStringLiteral("Avviso");
    QString testo = QStringLiteral("Testo del messaggio");
    int lunghezza = 0;   // the line's length, the text padded with blanks; 0: as the text needs
};
QByteArray RigaMB(const Messaggio& m);

QByteArray RigaER(const QString& tipoErrato, const QString& dati, const QString& campi);
QByteArray RigaED(const QString& codice, const QString& descrizione);

}  // namespace InfoRivGen
