/*
 * Fills in what the shared list window ListaRichieste leaves open for service variations: the
 * captions and columns, the query and the delete. A load turns the search into conditions, the
 * conditions into SQL and the rows read into list items. Selecting an item sets IDVariazione,
 * which RecordDelete then works on, while the print goes by the last search run instead of the
 * filters now showing.
 */
#include "goods/requests/frmVariazioniServizio.h"

#include <QPushButton>
#include <QTreeWidget>

#include "core/lookups/ListaReport.h"
#include "goods/requests/VariazioniServizio.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

// Position of "Data Spedizione " in the columns below, counted from 0; it has to move with them,
// since ItemSelect tells a sent variation by this cell.
constexpr int kColonnaSpedizione = 3;

ListaRichiesteImpostazioni impostazioni()
{
    ListaRichiesteImpostazioni i;
    i.tabella.titolo = QStringLiteral("Variazioni Servizio");
    i.tabella.help = 212;
    i.tabella.nomeLista = QStringLiteral("lvwVariazioni");
    i.tabella.colonne = {QStringLiteral("Titolo"),        QStringLiteral("Data Richiesta"), QStringLiteral("Data Fine "),
                         QStringLiteral("Data Spedizione "), QStringLiteral("Numero Inizio"), QStringLiteral("Numero Fine"),
                         QStringLiteral("Fornito Ultimo Numero"), QStringLiteral("Copie Richieste"), QStringLiteral("Distributore")};
    // One width for each of the nine headings, in the same order. A twip is 1/1440 inch, so 2000
    // come to about 133 pixels at 96 dpi.
    i.tabella.larghezzeTwips = {2000, 1300, 1300, 1300, 1300, 1300, 1500, 1300, 1850};
    i.tabella.titoloElimina = QStringLiteral("Elimina Variazione Servizio");
    i.tabella.domandaElimina = QStringLiteral("Sei sicuro di voler procedere con l'operazione?");
    i.sorgenteTitoli = QStringLiteral("VariazioniServizio");
    i.cerca = QStringLiteral("Cerca");
    i.chiudi = QStringLiteral("Chiudi  ");
    i.nessuna = QStringLiteral("Nessuna Variazione di Servizio Trovata !");
    i.conteggio = QStringLiteral("Totale Record Trovati : ");
    return i;
}

}  // namespace

frmVariazioniServizio::frmVariazioniServizio(QWidget* parent) : ListaRichieste(parent, impostazioni())
{
    setObjectName(QStringLiteral("frmVariazioniServizio"));
    lvwVariazioni = lista();
    LblCount = lblConteggio;
    LblCount->setObjectName(QStringLiteral("LblCount"));
    // The same columns are aligned for the rows in VariazioniLoad; change both lists together.
    for (int c : {1, 2, 3, 6, 7})
        lvwVariazioni->headerItem()->setTextAlignment(c, Qt::AlignRight);
}

void frmVariazioniServizio::Caricamento()
{
    FiltriInit(Clock::today());
}

void frmVariazioniServizio::VariazioniLoad()
{
    const CondizioniRichieste c = VariazioniCondizioniDi(Ricerca());
    RichiesteCarica("VariazioniLoad", c, VariazioniSql(c), [this](Query& q) {
        const VariazioneVoce v = VariazioneVoceDi(q);
        QTreeWidgetItem* item = ListaReportAggiungi(lvwVariazioni, QString::number(v.IDVariazioneServizio), v.celle);
        for (int c : {1, 2, 3, 6, 7})
            item->setTextAlignment(c, Qt::AlignRight);
    });
}

void frmVariazioniServizio::ItemSelect(QTreeWidgetItem* item)
{
    // The base goes first, so that Selezionato is read after it has dealt with the new item. The
    // item may be null, which turns the delete button off below.
    ListaRichieste::ItemSelect(item);
    IDVariazione = Selezionato();
    // A variation sent already cannot change any more: it has reached the distributor.
    cmdDelete->setEnabled(item && item->text(kColonnaSpedizione).isEmpty());
}

bool frmVariazioniServizio::EditorApri(int chiave)
{
    // The entry window only ever adds: a stored variation is not changed.
    return chiave == 0 && EditorNuovo(QStringLiteral("frmVariazioneServizio"), {{"IDVariazione", 0}});
}

bool frmVariazioniServizio::RecordDelete()
{
    // Two separate results: a false return means the delete itself failed, while eliminata left
    // false means the variation had been sent, which can happen after the list was loaded.
    bool eliminata = false;
    if (!VariazioneDelete(IDVariazione, eliminata))
        return false;
    if (!eliminata)
        MsgBox(QStringLiteral("Variazione Già spedita impossibile da Eliminare"), vbCritical | vbOKOnly, QStringLiteral("Elimina Variazione"));
    return true;
}

void frmVariazioniServizio::VariazioniPrint()
{
    ::VariazioniPrint(UltimaRicerca(), mStampa);
}
