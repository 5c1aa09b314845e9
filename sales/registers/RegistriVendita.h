#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/SommaEsatta.h"

class Connection;
class Currency;
class ReportEngine;

// The sales registers (the daily one and the one over a period) without their windows: the
// statement of a search over vRegistriVendita, the group of each row, the seven sums and the
// figures the panel shows, the print of the last search. Reading and printing throw a Failure;
// the windows catch it at their procedure's boundary.

// The filters of one search; a key of 0 takes every value.
struct RegistroRicerca {
    QDateTime Dal;  // where the range starts (the day's chosen time included)
    QDate Al;       // the last day: the range takes it whole
    int IDProd = 0;
    int IDUtente = 0;
    int IDDL = 0;
    int IDFornitore = 0;  // keeps only this supplier's rows whose VAT key is neither empty nor 0
    int IDTipoProdotto = 0;
    bool Riepilogo = false;  // summed per title, number, prices, VAT and distributor
    bool Annuale = false;    // the period register's order of the summary's columns
};

// A statement as it is kept for the print: fixed text, every value bound.
struct RegistroStatement {
    QString Sql;
    QVariantList Valori;
};
RegistroStatement RegistroStatementCrea(const RegistroRicerca& r);

// Each row falls into one group: a newspaper (supplied by a distributor), an other product
// with VAT, or a VAT-exempt other product (no distributor and a key empty, 0 or 1).
enum class GruppoVendita { Giornali, ConIva, Esenti };
GruppoVendita GruppoVenditaDi(const QVariant& IDDL, const QVariant& Iva);
// The "Numero" column: the cover number, "IVA esente", or "IVA" followed by the rate.
QString NumeroRegistro(GruppoVendita g, const QVariant& NumeroCopertina, const QVariant& Aliquota);
// "Venduto Da" of an origin letter; empty for any other value.
QString VendutoDa(const QString& Provenienza);

// price * quantity of two database values; an empty value is 0. A value that is no number is a
// failure naming the column.
SommaEsatta ImportoRiga(const QVariant& prezzo, const QVariant& qta, const char* colonna);

struct SommeRegistro {
    SommaEsatta GiornaliCopertina, GiornaliNetto;               // newspapers at cover and net price
    SommaEsatta ConIvaAcquisto, ConIvaNetto, ConIvaIvato;       // products with VAT
    SommaEsatta EsentiAcquisto, EsentiVendita;                  // VAT-exempt products
};

// The texts of the panel's figures, by their labels' names.
struct FigureRegistro {
    QString LblTot, LblToTScontato, lblTotEditorialiRicavo;
    QString LblAcquisto, LblToTVendita, LblTotivato, lblTotNonEditorialiRicavo;
    QString LabelPrezzoAcquistiEsenti, LabelPrezzoVenditaEsenti, LabelUtileEsenti;
    QString lblTotale, lblTotRicavo;
};
// Each sum as money; the three margins from the sums; the two grand totals from the texts just
// worked out (each term already rounded to the cent).
FigureRegistro FigureCalcola(const SommeRegistro& s);
// A register without rows: "0" everywhere.
FigureRegistro FigureVuote();

// One row of the list as the window shows it (the summary fills the first four).
struct RigaRegistro {
    QString Testata, Numero, Prezzo, Copie;
    QString DataVendita, Cliente, Operatore, VendutoDa, DL, PrezzoNetto, PrezzoCessione;
};

// Runs the statement and hands each row to riga in the order read, adding its amounts to the
// sums (set to 0 first). Throws on a failure; the caller shows nothing of a failed read.
void RegistroLeggi(Connection& cn, const RegistroStatement& s, bool riepilogo, SommeRegistro* somme,
                   const std::function<void(RigaRegistro&&)>& riga);

// The users for the operator list, in key order.
struct Operatore {
    int IDUtente = 0;
    QString Username;
};
QList<Operatore> OperatoriLeggi(Connection& cn);

// The print of the last search: the statement run again, the template and field file of the
// register and its mode, the figures and dates as shown, the preview and its operations-log
// entry. Throws on a failure, before any log entry.
struct RegistroStampaDati {
    bool Annuale = false;
    bool Riepilogo = false;
    QDateTime Dal;  // the day of the daily register
    QDateTime Al;
    FigureRegistro Figure;
};
void RegistroStampa(Connection& cn, const RegistroStatement& s, const RegistroStampaDati& d, std::unique_ptr<ReportEngine>& engine);
