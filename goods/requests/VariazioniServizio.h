#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "goods/requests/RicercaRichieste.h"
#include "platform/Currency.h"

class Connection;
class Query;
class ReportEngine;

// Service variations: a distributor is asked to supply, from now on, so many copies of a title.
// The rules of their list and of their entry window, no widget.

CondizioniRichieste VariazioniCondizioniDi(const RicercaRichieste& r);

// One row of the list, its nine cells in the columns' order; inviata when it has been sent.
struct VariazioneVoce {
    int IDVariazioneServizio = 0;
    QStringList celle;
    bool inviata = false;
};
// The list's statement under the conditions (their values bind to it), and the row it reads.
QString VariazioniSql(const CondizioniRichieste& c);
VariazioneVoce VariazioneVoceDi(const Query& q);

// Deletes the variation while it has not been sent, in a transaction of its own; "VARSER_DEL"
// only when a row went. eliminata tells which. False once reported under "VariazioneDelete";
// nothing is then deleted.
bool VariazioneDelete(int IDVariazioneServizio, bool& eliminata);

// The print of the rows under the conditions ("Variazioni Servizio", "VARSER_PRN"). False once
// reported.
bool VariazioniPrint(const CondizioniRichieste& c, std::unique_ptr<ReportEngine>& engine);

// ---- The entry window ----

// The issue an entry shows: its title, distributor, figures and barcode (a missing value is
// empty). The restocking editor finds its issues the same way.
struct VariazioneUscita {
    int IDUscita = 0;
    int IDDL = 0;
    int IDProd = 0;
    QString Testata;
    QString NumeroCopertina;
    QString Giacenza;
    QString CopieFornite;
    QString BarcodeAddon;
};
// The newest issue of a title, whatever its distributor. Throws on failure.
std::optional<VariazioneUscita> VariazioneUltimaUscita(Connection& cn, int IDProd);
// The issues that carry the barcode; one issue by its key. Throw on failure.
QList<VariazioneUscita> VariazioneUsciteBarcode(Connection& cn, const QString& barcode);
std::optional<VariazioneUscita> VariazioneUscitaLeggi(Connection& cn, int IDUscita);
// A barcode the entry looks up: 13, 18 or 8 characters.
bool VariazioneBarcodeValido(const QString& barcode);
// A figure shown in a box as the row keeps it: 0 when empty. Anything that is no number throws
// a failure naming the field, under procedura.
Currency NumeroCasellaRichiesta(const QString& testo, const char* campo, const char* procedura);

// False when a stored variation has the same issue, copies and title (the question then asks
// whether to go on). A failure is reported under "VariazioneExist" and answers false.
bool VariazioneExist(int IDUscita, int copie, int IDProd);

// What a save stores.
struct VariazioneScrittura {
    int IDDL = 0;
    int IDProd = 0;
    QString NumeroInizioVariazione;
    QString NumeroFineVariazione;
    std::optional<QDate> DataFineVariazione;
    int CopieRichieste = 0;
    QString Note;
    QString GiacenzaUltimoNumero;  // as shown; its number is stored, 0 when empty
    QString FornitoUltimoNumero;   // as shown; 0 when empty
};
// Adds the row in a transaction of its own ("VARSER_INS" after it); a variation without a title
// or a distributor is refused. False once reported under "VariazioneSave"; nothing is stored.
bool VariazioneSave(const VariazioneScrittura& v);
