#pragma once

#include <QString>
#include <QVariant>
#include <optional>

#include "platform/Currency.h"

class QComboBox;
class QListWidget;

// List fillers: each empties a combo box (some also a list box) and fills it from one table or
// view, one entry per row, with the row's key as the entry's item data (Qt::UserRole, 0 for an
// entry without a key of its own). A filler used as a filter can put an "all" entry first; a
// filler given a key selects the entry of that key (the last one when several match). Selecting
// an entry emits the control's currentIndexChanged once; filling emits nothing else. A failure
// writes one error line and leaves the entries added so far; nothing is thrown or shown.

// The issue lists read gVendiUltimaUscita (core/Globals.h): the main window's setting that
// limits them to the latest three issues.

// The key kept with an entry; 0 for an index out of range.
int VoceChiave(const QComboBox* lista, int indice);
int VoceChiave(const QListWidget* lista, int indice);

// Every row as its key, four blanks and its description; the entry of the key is selected.
void TipoProdottoLoad(QComboBox* lista, int IDTipoProdotto);
void TipoProdottoLoad(QListWidget* lista, int IDTipoProdotto);
void SegmentiMercatoLoad(QComboBox* lista, int IDSegmentoMercato);
void PeriodicitaLoad(QComboBox* lista, int IDPeriodicita);

// "Nessuno" first, then the carriers by name; "Nessuno" stays selected when no carrier matches.
void VettoriLoad(QComboBox* lista, std::optional<int> IDVettore = std::nullopt);
// The VAT codes by key (the publications' code 1 first), each as its description.
void IVALoad(QComboBox* lista, std::optional<int> IDIva = std::nullopt);
// The rates by value; selects the entry whose rate equals the given one.
void IVAAliquotaLoad(QComboBox* lista, std::optional<Currency> aliquota = std::nullopt);
// The party types; every entry keeps 0. The two further arguments are accepted and ignored.
void ClientiLoad(QComboBox* lista, bool tutti, const QVariant& = QVariant(), const QVariant& = QVariant());
void UtentiComboLoad(QComboBox* lista, bool tutti, std::optional<int> IDUtente = std::nullopt);
// The distributors' product types (distributori true) or the shop's own; "Tutti" first whenever
// the fourth argument is given, whatever its value.
void TipiProdottoLoad(QComboBox* lista, bool distributori, std::optional<int> IDTipoProdotto = std::nullopt,
                      std::optional<QVariant> tutti = std::nullopt);
void SottoEditoriLoad(QComboBox* lista, bool tutti, std::optional<int> IDSoggetto, bool codice);
void SottoEditoriLoad(QListWidget* lista, bool tutti, std::optional<int> IDSoggetto, bool codice);
// The distributors by name; the first entry is selected when no key matches.
void DLLoad(QComboBox* lista, bool tutti, std::optional<int> IDDL = std::nullopt);
void DLLoad(QListWidget* lista, bool tutti, std::optional<int> IDDL = std::nullopt);
// The titles and products (of one distributor unless IDDL is 0) by name; false on failure.
bool TestateLoad(QComboBox* lista, bool tutti, int IDDL, std::optional<int> IDProd = std::nullopt);
inline bool DLTestateLoad(QComboBox* lista, bool tutti, int IDDL, std::optional<int> IDProd = std::nullopt)
{
    return TestateLoad(lista, tutti, IDDL, IDProd);
}
// The document types of one party type (and of one stock sign when given), in capitals.
void TipiDocumentoByIDTipoSoggettoLoad(QComboBox* lista, const QString& IDTipoSoggetto,
                                       std::optional<QString> valorizzazioneMagazzino = std::nullopt,
                                       std::optional<int> IDTipoDocumento = std::nullopt);
// The issues of a title, newest first, as cover number, " - " and date. Without an issue key the
// newest is selected; with a key other than 0 only that issue is listed and selected; with 0 the
// title's issues are listed and none is selected.
void UsciteLoad(QComboBox* lista, int IDProd, std::optional<int> IDUscita = std::nullopt);
void UsciteLoad(QListWidget* lista, int IDProd, std::optional<int> IDUscita = std::nullopt);
// As UsciteLoad; without an issue key the newest issue not dated after today is selected.
void UsciteLoadControlloData(QComboBox* lista, int IDProd, std::optional<int> IDUscita = std::nullopt);
void UsciteLoadControlloData(QListWidget* lista, int IDProd, std::optional<int> IDUscita = std::nullopt);
// The payment terms by description; the first is selected when no key matches.
void TipiPagamentoLoad(QComboBox* lista, std::optional<int> IDTipoPagamento = std::nullopt);

// The statements of one distributor (vEstrattiConto), newest first, each as its date, three
// blanks, "N°", a blank and its number, with its IDEstrattoConto as item data; "(tutti)" with key 0
// first when tutti is set; the statement of IDEstrattoConto is selected. False on a failure.
bool EstrattiContoLoad(QComboBox* lista, bool tutti, int IDDL, std::optional<int> IDEstrattoConto = std::nullopt);

// Fills the combo with the received delivery notes, newest first, each as its date, a blank and
// its description, with its IDDocumento as item data: those of one supplier unless IDFornitore
// is 0, only the ones not registered when soloNonRegistrate is true. "(tutti)" with key 0 comes
// first when tutti is set. The note of IDDocumento is selected. Pending events run after each
// note. False on a failure (reported with the query), the entries added so far staying.
bool BolleLoad(QComboBox* lista, bool tutti, int IDFornitore, std::optional<int> IDDocumento = std::nullopt,
               std::optional<bool> soloNonRegistrate = std::nullopt);
