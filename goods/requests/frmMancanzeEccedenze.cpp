/*
 * Fills the shared request list with shortage and excess claims and decides what may be done with
 * the selected one. Caricamento sets the filters, MancanzeEccedenzeLoad turns them into conditions
 * and SQL, and the rows handed back by RichiesteCarica become list items. The item texts also
 * carry state: ItemSelect decides on deletion from two of the columns, so the column order in
 * impostazioni() and the cells of MancanzaVoceDi must agree. EditorApri and RecordDelete set ret
 * once they succeed.
 */
#include "goods/requests/frmMancanzeEccedenze.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTreeWidget>

#include "core/lookups/ListaReport.h"
#include "documents/engine/Giacenze.h"
#include "goods/requests/MancanzeEccedenze.h"
#include "platform/Clock.h"
#include "platform/Connection.h"

namespace {

// Positions in the colonne list below, counted from 0: Titolo is 0, Data Richiesta 6,
// InfoRivDataInvio 11. If a column moves, these must follow, or ItemSelect tests the wrong cell.
constexpr int kColonnaDataRichiesta = 6;
constexpr int kColonnaInvio = 11;

ListaRichiesteImpostazioni impostazioni()
{
    ListaRichiesteImpostazioni i;
    i.tabella.titolo = QStringLiteral("Manc.\\Ecc.");
    i.tabella.help = 214;
    i.tabella.nomeLista = QStringLiteral("lvwMancRif");
    i.tabella.colonne = {QStringLiteral("Titolo"),         QStringLiteral("Numero"),        QStringLiteral("Prezzo"),
                         QStringLiteral("Tipo "),          QStringLiteral("Copie"),         QStringLiteral("Data Uscita"),
                         QStringLiteral("Data Richiesta"), QStringLiteral("Copie Ricevute"), QStringLiteral("Data Risposta"),
                         QStringLiteral("Distributore"),   QStringLiteral("IDUscita"),      QStringLiteral("InfoRivDataInvio")};
    // One width for each of the twelve columns, in the same order. The last two hold data for the
    // code, so they get 0 and the constructor hides them.
    i.tabella.larghezzeTwips = {2000, 800, 850, 600, 700, 1100, 1200, 1300, 1200, 1700, 0, 0};
    i.tabella.titoloElimina = QStringLiteral("Elimina Mancanza/Eccedenza");
    i.tabella.domandaElimina = QStringLiteral("Sei sicuro di voler procedere con l'operazione ?");
    i.sorgenteTitoli = QStringLiteral("MancanzeEccedenze");
    i.cerca = QStringLiteral("&Cerca");
    i.chiudi = QStringLiteral("Chiudi ");
    i.nessuna = QStringLiteral("Nessuna Mancanza o Eccedenza Trovata !");
    i.conteggio = QStringLiteral("Totale records: ");
    return i;
}

}  // namespace

frmMancanzeEccedenze::frmMancanzeEccedenze(QWidget* parent) : ListaRichieste(parent, impostazioni())
{
    setObjectName(QStringLiteral("frmMancanzeEccedenze"));
    lvwMancRif = lista();
    lblTotaleRecord = lblConteggio;
    lblTotaleRecord->setObjectName(QStringLiteral("lblTotaleRecord"));
    for (int c : {2, 3, 4, 5, 6, 7})
        lvwMancRif->headerItem()->setTextAlignment(c, Qt::AlignRight);
    lvwMancRif->setColumnHidden(10, true);
    lvwMancRif->setColumnHidden(kColonnaInvio, true);

    // The three buttons have this box as their parent, which is enough for Qt to keep them
    // mutually exclusive.
    auto* evase = new QGroupBox(fraSearch);
    evase->setObjectName(QStringLiteral("chkEvase"));
    auto* righe = new QHBoxLayout(evase);
    const char* testi[] = {"Tutte", "Evase", "Non Evase"};
    for (int i = 0; i < 3; ++i) {
        chkEvase[i] = new QRadioButton(QString::fromLatin1(testi[i]), evase);
        chkEvase[i]->setObjectName(QStringLiteral("chkEvase%1").arg(i));
        righe->addWidget(chkEvase[i]);
    }
    filtri()->addWidget(evase, 1, 3, 1, 2);
}

void frmMancanzeEccedenze::Caricamento()
{
    ret = false;
    FiltriInit(QDate(Clock::today().year(), 1, 1));
    // Must come before the load below, which reads the buttons to choose the answer state.
    chkEvase[0]->setChecked(true);
    fraSearch->setVisible(IDDocumento == 0);
    if (IDDocumento != 0) {
        cboDL->clear();
        MancanzeEccedenzeLoad(IDDocumento);
    }
}

void frmMancanzeEccedenze::MancanzeEccedenzeLoad(int nota)
{
    const StatoRisposta risposta = chkEvase[1]->isChecked() ? StatoRisposta::Evase
                                   : chkEvase[2]->isChecked() ? StatoRisposta::NonEvase
                                                              : StatoRisposta::Tutte;
    const CondizioniRichieste c = MancanzeCondizioniDi(nota, Ricerca(), risposta);
    RichiesteCarica("MancanzeEccedenzeLoad", c, MancanzeSql(c), [this](Query& q) {
        const MancanzaVoce v = MancanzaVoceDi(q);
        QTreeWidgetItem* item = ListaReportAggiungi(lvwMancRif, QString::number(v.IDMancanzaEccedenza), v.celle);
        for (int c : {2, 3, 4, 5, 6, 7})
            item->setTextAlignment(c, Qt::AlignRight);
    });
}

// The base class runs first, so the rule here has the last word on cmdDelete. Without an item the
// test stops at the null check and the button is disabled.
void frmMancanzeEccedenze::ItemSelect(QTreeWidgetItem* item)
{
    ListaRichieste::ItemSelect(item);
    // An answer row (no request day) and a claim sent already cannot change any more.
    cmdDelete->setEnabled(item && !item->text(kColonnaDataRichiesta).isEmpty() && item->text(kColonnaInvio).isEmpty());
}

bool frmMancanzeEccedenze::EditorApri(int chiave)
{
    // Only a new claim: a stored one is reached by choosing its note and issue in the editor.
    if (chiave != 0 || !EditorNuovo(QStringLiteral("frmMancanzaEccedenza"), {}))
        return false;
    ret = true;
    return true;
}

// Issue, copies and type are fetched by the claim's key, not read from the cells;
// MancanzaCorrezione turns type and copies into the correction passed along with the delete. If
// either call fails, ret stays as it was.
bool frmMancanzeEccedenze::RecordDelete()
{
    int IDUscita = 0;
    int copie = 0;
    QString tipo;
    if (!DatiGetByIDME(Selezionato(), IDUscita, copie, tipo))
        return false;
    if (!MancanzaEccedenzaDelete(Selezionato(), IDUscita, MancanzaCorrezione(tipo, copie)))
        return false;
    ret = true;
    return true;
}

void frmMancanzeEccedenze::MancanzeEccedenzePrint()
{
    ::MancanzeEccedenzePrint(UltimaRicerca(), mStampa);
}
