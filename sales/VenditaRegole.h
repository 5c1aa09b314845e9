#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "platform/Currency.h"

class Connection;
class RigaConTotaliInviata;

// The counter sale's rules, without any window: the code-to-issue lookups, the mask's record and
// price, the quantity rules, the sale's document and rows with their paired issues and stock,
// the list with its totals, the title search and the row editor's save. Procedures that take a
// connection run on it (inside the caller's transaction when one is open) and throw a Failure;
// the sale panel reports it under its procedure's name and rolls back. Documents, rows and stock
// are written through the documents engine, keys through the counters.

// What the workstation's settings and the sale screen's menu tell the lookups.
struct ImpostazioniVendita {
    QStringList prefissiBanco;  // the in-store prefixes, in the order they are tried
    bool soloFornite = false;   // two or more distributors: only supplied issues are counted
    bool ultimaUscita = false;  // "Vendi Ultima Uscita" is ticked
    // From the configuration's globals.
    static ImpostazioniVendita Correnti();
};

// The issue as the sale mask shows it (a row of vUscite); Null columns stay Null.
struct UscitaMaschera {
    int IDUscita = 0;
    int IDProd = 0;
    QString Testata;
    QString NumeroCopertina;
    int IDTipoProdotto = 0;
    QVariant DataUscita;
    QVariant DataResa;
    QVariant Giacenza;
    QVariant LocazioneScaffale;
    QVariant BarcodeAddon;
    QVariant IDIVA;
    QVariant PrezzoCopertina;  // PrezzoCopertinaEuroDistributore, exact text
    QVariant PrezzoVenditaExtra;
    // What a sale row takes from the issue, read with the rest so that the row reads nothing.
    bool TestataNulla = false;
    QVariant UMVendita;
    QVariant PrezzoNetto;
    QVariant Aliquota;  // the rate of the VAT key
    QString FascicoloGuidaPaccotti;
};
// What a code gives: an issue, nothing, or several issues for the user to choose among.
enum class EsitoRicerca { Nessuna, Trovata, Scelta };
struct RicercaUscita {
    EsitoRicerca esito = EsitoRicerca::Nessuna;
    int IDUscita = 0;
    // The whole code when it is an in-store code, for the mask's price; empty otherwise, so that
    // an in-store price never outlives the scan that carried it.
    QString BarcodeBanco;
    // The issue as the mask shows it, when the lookup read it already.
    UscitaMaschera Maschera;
    bool ConMaschera = false;
};

// The keyboard scan: in-store prefixes, a 13-character code as the start of its issues' codes,
// the latest supplied issue when "Vendi Ultima Uscita" is ticked, otherwise a choice.
RicercaUscita UscitaFind2(Connection& cn, const QString& codice, const ImpostazioniVendita& imp);
// The serial scanner: exact codes only.
RicercaUscita UscitaFind(Connection& cn, const QString& codice, const ImpostazioniVendita& imp);

// A code of the table Barcodes: a product's latest issue (a publication's latest not after
// oggi), or a command code.
struct BarcodeAlternativo {
    int IDUscita = 0;
    bool BarcodeFisso = false;  // a command code
    QString Descrizione;        // the command code's text
};
BarcodeAlternativo BarcodeAlternativoFind(Connection& cn, const QString& codice, const QDate& oggi);
// The Descrizione of the code's first row of Barcodes; empty when there is none.
QString BarcodeFixFind(Connection& cn, const QString& codice);

// The command a command code names, by the first three characters of its text, exactly.
enum class ComandoVendita { Nessuno, Resto, DocumentoVendita, Chiudi, Registratore };
ComandoVendita ComandoBarcodeDi(const QString& descrizione);

// False when the issue is not in vUscite.
bool UscitaMascheraLoad(Connection& cn, int IDUscita, UscitaMaschera* u);

// The unit price the mask shows and the row charges: the cover price, or for goods with VAT of
// the first two in-store prefixes the price carried by the in-store code just scanned;
// PrezzoVenditaExtra other than 0 wins over both.
struct PrezzoMaschera {
    QString LblEuro;              // the text to show
    bool Tenuto = false;          // no price: the label keeps its text
    bool PrezzoStandard = false;  // "Selezionato il PrezzoStandard" is to be shown
};
PrezzoMaschera PrezzoMascheraCalcola(const UscitaMaschera& u, const QString& BarcodeBanco, const ImpostazioniVendita& imp);

// Quantities are read as the leading number of the text (NumeroIniziale).
// Leaving the quantity box: up to 10 characters become their whole number (halves to even),
// 0 becoming 1; a longer text stays.
QString QuantitaConvalida(const QString& testo);
// What confirming the quantity box does.
enum class QuantitaEsito { Vuota, Barcode, Conferma, Vendi };
QuantitaEsito QuantitaControlla(const QString& testo);
// The question asked for a long quantity.
QString QuantitaDomanda(const QString& testo);
// The row's quantity: the number rounded half to even; false when it is none or does not fit.
bool QuantitaRiga(const QString& testo, int* qta);

// The sale's document: type 7, "CASSA", the counter customer, numbered by "NumeroVendita",
// dated today; in one statement.
int DocumentoVenditaCreate(Connection& cn, int IDOperatore, const QDate& oggi);
// The same for a caller with no transaction open: one round trip that is its own transaction.
int DocumentoVenditaCreateSubito(Connection& cn, int IDOperatore, const QDate& oggi);
// The key of a new sale whose header, as DocumentoVenditaCreate writes it, goes in the
// transaction of the sale's first row: the rows written below write it first while it is
// missing, so a stop between the two never leaves a sale's header without rows, and the number
// is taken only with the header. Nothing is written here; a sale closed before its first row
// leaves nothing behind.
int DocumentoVenditaChiave(Connection& cn, int IDOperatore, const QDate& oggi);

// The row of the mask's issue and the rows of its paired issues, each taking its copies out of
// stock. The caller's transaction holds them all. The keys of the rows, the mask's first.
struct RigaVendita {
    int IDDocumento = 0;
    int IDUscita = 0;
    int Qta = 0;
    QString LblEuro;  // the mask's unit price as shown
    int IDOperatore = 0;
    QString Provenienza = QStringLiteral("V");
    // The mask's issue as the lookup read it; without it (or for another issue) the row reads the
    // issue's columns itself.
    const UscitaMaschera* Uscita = nullptr;
};
QList<int> DocumentoRigaInsert(Connection& cn, const RigaVendita& r);

// Reserved issues collected at the counter, in the caller's transaction: each chosen reserved
// issue that is still there becomes a row "P" of the sale for its customer, at the extra
// price when not 0 (else its cover price), taking its copies out of stock, and is stamped served
// today. A reserved issue removed meanwhile adds nothing. The number of rows added.
int PrenotazioniRigheInsert(Connection& cn, int IDDocumento, const QList<int>& scelte, int IDOperatore, const QDateTime& adesso);

// Deletes one row of the sale, giving its stock back and renumbering the rest; false when the
// row is not in the sale.
bool RigaDelete(Connection& cn, int IDDocumento, int IDDocumentoRiga);

// A line of the sale list, newest first, and the four totals.
struct RigaElenco {
    int IDDocumentoRiga = 0;
    QString Descrizione;
    QString UM;
    Currency Qta;
    QVariant IVA;
    Currency PrezzoNetto;
    Currency PrezzoCopertina;

    Currency Imponibile() const;  // the unit taxable: the net price when the row has VAT
    Currency Totale() const { return PrezzoCopertina * Qta; }
    bool ConIva() const;
};
struct TotaliVendita {
    Currency Totale;
    Currency Imponibile;
    Currency Iva;
    Currency Ivato;
};
QList<RigaElenco> DocumentoRigheLeggi(Connection& cn, int IDDocumento);

// DocumentoRigaInsert with what the list needs. The mask's issue, with no paired issues and
// nothing the lookups would report, is written in one statement with the sale's totals (with no
// transaction of the caller's, the header's lock and that statement go in one round trip, one
// transaction of their own): then Elenco is set, with the row as the list shows it and what the
// sale held before it. Otherwise only the keys: the list is read again and the totals stored as
// before.
struct RigheVendute {
    QList<int> chiavi;
    bool Elenco = false;
    int RighePrima = 0;   // the sale's rows before this one
    int UltimaPrima = 0;  // their greatest key
    bool TotaliScritti = false;
    QList<RigaElenco> Righe;  // the row written, when Elenco
};
RigheVendute DocumentoRigaVendi(Connection& cn, const RigaVendita& r);

// The row of a scan sent at once, when it is the one-statement row of DocumentoRigaVendi with no
// transaction of the caller's: the server writes it while the panel shows it. Elenco is the
// list's line as the row will be written (without its key); Raccogli gives what
// DocumentoRigaVendi gives, or throws its failures. Nothing else may run on the connection until
// then.
class RigaVenditaInviata {
public:
    // Whether the row goes in one statement: the mask's issue is all it takes.
    static bool Possibile(const RigaVendita& r);
    // Sent now; Possibile(r) must hold and no transaction be open.
    RigaVenditaInviata(Connection& cn, const RigaVendita& r);
    ~RigaVenditaInviata();
    RigaVenditaInviata(const RigaVenditaInviata&) = delete;
    RigaVenditaInviata& operator=(const RigaVenditaInviata&) = delete;
    const RigaElenco& Elenco() const { return elenco_; }
    RigheVendute Raccogli();

private:
    RigaElenco elenco_;
    int IDDocumento_ = 0;
    std::unique_ptr<RigaConTotaliInviata> inviata_;
};

TotaliVendita TotaliCalcola(const QList<RigaElenco>& righe);

// The title search: the LIKE pattern of a typed text, a prefix with "*" the only wildcard.
QString TestataModello(const QString& testo);
struct TitoloTrovato {
    int IDProd = 0;
    QString Testata;
};
QList<TitoloTrovato> TestateCerca(Connection& cn, const QString& testo);

// The change: cash and change as "########0.00"; false when an amount is no number.
bool RestoCalcola(const QString& totale, const QString& contante, QString* contanteTesto, QString* restoTesto);

// The row editor's save: quantity (its leading whole number), the VAT-inclusive price and the
// rate chosen; the row takes that rate, the net price derived from it and the time of the change,
// and its stock follows the new quantity. False when the row is not there.
struct RigaModificata {
    int IDDocumentoRiga = 0;
    QString Qta;
    QString PrezzoIvato;
    QString Aliquota;
};
bool DocumentoVenditaRigaUpdate(Connection& cn, const RigaModificata& r);
// Why the row editor's price cannot be saved, naming its box: not a number, or below zero (a
// copy given back is a quantity below zero, never a price). Empty when it can.
QString PrezzoModificaControlla(const QString& prezzoIvato);
// The row editor's quantity as the box takes it: digits with at most four decimals after a
// comma, whose whole part fits; its leading whole number in *qta. Empty text, "1e9", letters or
// too many digits are no quantity.
bool QuantitaModificaLeggi(const QString& testo, int* qta);
// The row editor's line total, from the boxes' texts; false when one is no number.
bool TotaleRigaCalcola(const QString& qta, const QString& prezzo, QString* totale);
