/*
 * Lists restocking requests in the shared request window and opens or deletes the selected one.
 * RifornimentiLoad joins the common search with the state of the three radio buttons, builds the
 * SQL from those conditions and adds one item per row. Each item keeps a hidden flag saying
 * whether its request may still change, and ItemSelect reads that flag to enable the buttons.
 * EditorApri hands the key to the editor window, where 0 means a new request.
 */
#include "goods/requests/frmRifornimenti.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "core/lookups/ListaReport.h"
#include "documents/engine/Giacenze.h"
#include "goods/requests/Rifornimenti.h"
#include "platform/Clock.h"
#include "platform/Connection.h"

namespace {

ListaRichiesteImpostazioni impostazioni()
{
    ListaRichiesteImpostazioni i;
    i.tabella.titolo = QStringLiteral("Rifornimenti");
    i.tabella.help = 215;
    i.tabella.nomeLista = QStringLiteral("lvwRifornimenti");
    i.tabella.colonne = {QStringLiteral("Titolo"),          QStringLiteral("Numero"),        QStringLiteral("Prezzo"),
                         QStringLiteral("Tipo "),           QStringLiteral("Copie"),         QStringLiteral("Data Uscita"),
                         QStringLiteral("Data Richiesta"),  QStringLiteral("Data Spedizione"), QStringLiteral("Data Risposta"),
                         QStringLiteral("Qta"),             QStringLiteral("Distributore"),  QStringLiteral("IDRichiesta"),
                         QStringLiteral("IDUscita"),        QStringLiteral("TipoRichiesta"), QStringLiteral("IDRichiestaRifornimento")};
    // Fifteen widths for fifteen columns, in the same order; the last four, from IDRichiesta on,
    // hold keys and codes and get no width.
    i.tabella.larghezzeTwips = {2000, 800, 700, 550, 600, 1100, 1300, 1350, 1300, 500, 1200, 0, 0, 0, 0};
    i.tabella.titoloElimina = QStringLiteral("Elimina Rifornimento");
    i.tabella.domandaElimina = QStringLiteral("Sei sicuro di voler procedere con l'operazione ?");
    i.tabella.erroreElimina = QStringLiteral("Impossibile completare l'operazione ");
    i.sorgenteTitoli = QStringLiteral("Rifornimenti");
    i.cerca = QStringLiteral("&Cerca");
    i.chiudi = QStringLiteral("Chiudi");
    i.stampa = QStringLiteral("Stampa");
    i.nessuna = QStringLiteral("Nessun Rifornimento Trovato !");
    i.conteggio = QStringLiteral("Totale Record Trovati: ");
    return i;
}

// Right-aligned columns, shared by the header and the rows so that both stay in line. Data
// Risposta, column 8, is not among them.
const int kDestra[] = {2, 3, 4, 5, 6, 7, 9};

}  // namespace

frmRifornimenti::frmRifornimenti(QWidget* parent) : ListaRichieste(parent, impostazioni())
{
    setObjectName(QStringLiteral("frmRifornimenti"));
    lvwRifornimenti = lista();
    LblCount = lblConteggio;
    LblCount->setObjectName(QStringLiteral("LblCount"));
    cmdModify->setVisible(true);
    cmdModify->setObjectName(QStringLiteral("cmdModify"));
    for (int c : kDestra)
        lvwRifornimenti->headerItem()->setTextAlignment(c, Qt::AlignRight);

    // The buttons sit directly in the search frame, so a group of their own keeps them exclusive
    // among themselves whatever else the frame holds.
    auto* gruppo = new QButtonGroup(this);
    auto* riga = new QHBoxLayout;
    const char* const testi[] = {"Tutte", "Evase", "Non Evase"};
    for (int i = 0; i < 3; ++i) {
        chkEvase[i] = new QRadioButton(QString::fromLatin1(testi[i]), fraSearch);
        chkEvase[i]->setObjectName(QStringLiteral("chkEvase%1").arg(i));
        gruppo->addButton(chkEvase[i], i);
        riga->addWidget(chkEvase[i]);
    }
    filtri()->addLayout(riga, 1, 3, 1, 2);
}

// Sets the filters without loading, so the list stays empty until a search is started.
void frmRifornimenti::Caricamento()
{
    FiltriInit(Clock::today());
    chkEvase[0]->setChecked(true);
}

void frmRifornimenti::RifornimentiLoad()
{
    StatoEvasione evasione = StatoEvasione::Tutte;
    if (chkEvase[1]->isChecked())
        evasione = StatoEvasione::Evase;
    else if (chkEvase[2]->isChecked())
        evasione = StatoEvasione::NonEvase;
    const CondizioniRichieste c = RifornimentiCondizioniDi(Ricerca(), evasione);
    RichiesteCarica("RifornimentiLoad", c, RifornimentiSql(c), [this](Query& q) {
        const RifornimentoVoce v = RifornimentoVoceDi(q);
        QTreeWidgetItem* item = ListaReportAggiungi(lvwRifornimenti, QString::number(v.IDRifornimento), v.celle);
        // Stored under a role of its own on column 0, so it never shows as text; ItemSelect must
        // read the same column and role.
        item->setData(0, Qt::UserRole + 1, v.modificabile);
        for (int c : kDestra)
            item->setTextAlignment(c, Qt::AlignRight);
    });
}

// The base class goes first, because the two buttons set here must keep the state given by the
// row's flag. No item counts as not modifiable.
void frmRifornimenti::ItemSelect(QTreeWidgetItem* item)
{
    ListaRichieste::ItemSelect(item);
    // A sent request, or an answer row of the import, can no longer change.
    const bool modificabile = item && item->data(0, Qt::UserRole + 1).toBool();
    cmdDelete->setEnabled(modificabile);
    cmdModify->setEnabled(modificabile);
}

bool frmRifornimenti::EditorApri(int chiave)
{
    return EditorNuovo(QStringLiteral("frmRifornimento"), {{"IDRifornimento", chiave}});
}

bool frmRifornimenti::RecordDelete()
{
    return RifornimentoDelete(Selezionato());
}

// The leading :: selects the free function; the member of the same name would hide it. It prints
// from the search last run, not from filters edited since.
void frmRifornimenti::RifornimentiPrint()
{
    ::RifornimentiPrint(UltimaRicerca(), mStampa);
}
