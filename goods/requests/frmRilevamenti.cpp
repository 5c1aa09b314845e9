/*
 * Lists stock surveys with a check box on each row, saves the ticks and opens a survey in its
 * editor. It reuses the shared request window but hides its new and delete buttons and adds two
 * filters, the sending state and the survey referred to. RilevamentiLoad combines those filters
 * with the common search and fills the rows; RilevamentiUpdate later walks the same rows and
 * passes on each key with its tick. Saving and editing are possible only after a load has found
 * rows.
 */
#include "goods/requests/frmRilevamenti.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/ListaReport.h"
#include "goods/requests/ConnessioneRichieste.h"
#include "goods/requests/Rilevamenti.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

ListaRichiesteImpostazioni impostazioni()
{
    ListaRichiesteImpostazioni i;
    i.tabella.titolo = QStringLiteral("Rilevamenti");
    i.tabella.help = 217;
    i.tabella.nomeLista = QStringLiteral("lvwRilevamenti");
    i.tabella.colonne = {QStringLiteral("Distributore Locale"), QStringLiteral("Titolo"),         QStringLiteral("Numero"),
                         QStringLiteral("Prezzo Copertina"),    QStringLiteral("Fornito"),        QStringLiteral("Giacenza"),
                         QStringLiteral("Data Richiesta"),      QStringLiteral("Ora Richiesta"), QStringLiteral("Data Invio")};
    // Nine widths for nine columns, in the same order. There is no hidden key column: the key
    // travels with the item and comes back through ListaReportChiave.
    i.tabella.larghezzeTwips = {1600, 2200, 800, 1400, 800, 850, 1400, 1200, 1200};
    i.cerca = QStringLiteral("&Cerca");
    i.chiudi = QStringLiteral("Chiudi");
    i.nessuna = QStringLiteral("Nessun Rilevamento Trovato !");
    i.conteggio = QStringLiteral("Totale Record Trovati: ");
    // This window fills row 1 of the filter grid with its own two combos instead.
    i.titoloEInvio = false;
    return i;
}

// Right-aligned columns from the cover price to the sending day, used for the header and for the
// rows.
const int kDestra[] = {3, 4, 5, 6, 7, 8};

}  // namespace

frmRilevamenti::frmRilevamenti(QWidget* parent) : ListaRichieste(parent, impostazioni())
{
    setObjectName(QStringLiteral("frmRilevamenti"));
    lvwRilevamenti = lista();
    LblCount = lblConteggio;
    LblCount->setObjectName(QStringLiteral("LblCount"));
    cmdClose = cmdChiudi;
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdNuovo->setVisible(false);
    cmdDelete->setVisible(false);
    cmdModify->setVisible(true);
    cmdModify->setObjectName(QStringLiteral("cmdModify"));
    cmdSave = new QPushButton(QStringLiteral("&Salva"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    PulsanteAggiungi(cmdSave);
    for (int c : kDestra)
        lvwRilevamenti->headerItem()->setTextAlignment(c, Qt::AlignRight);

    cboRilevamenti = new QComboBox(fraSearch);
    cboRilevamenti->setObjectName(QStringLiteral("cboRilevamenti"));
    // The order is fixed, since RilevamentiLoad goes by the index: 1 is sent, 2 is still to send,
    // 0 does not filter.
    cboRilevamenti->addItems({QStringLiteral("Tutti"), QStringLiteral("Inviati"), QStringLiteral("Da Inviare")});
    cboRiferimento = new QComboBox(fraSearch);
    cboRiferimento->setObjectName(QStringLiteral("cboRiferimento"));
    cboRiferimento->setEditable(true);
    // Without this, Enter would add the typed text to the list as an entry of its own.
    cboRiferimento->setInsertPolicy(QComboBox::NoInsert);
    filtri()->addWidget(new QLabel(QStringLiteral("Rilevamenti:"), fraSearch), 1, 0);
    filtri()->addWidget(cboRilevamenti, 1, 1);
    filtri()->addWidget(new QLabel(QStringLiteral("Riferito:"), fraSearch), 1, 2);
    filtri()->addWidget(cboRiferimento, 1, 3);
    for (QComboBox* c : {cboRilevamenti, cboRiferimento})
        FocusHighlightAttach(c);
    ComboAutoCompleteInstall(cboRiferimento);
    cboRiferimento->installEventFilter(this);
    // In an editable combo the keys go to the inner line edit, so the filter is needed there too.
    // That line edit exists only after setEditable(true).
    cboRiferimento->lineEdit()->installEventFilter(this);

    connect(cmdSave, &QPushButton::clicked, this, [this] {
        if (RilevamentiUpdate())
            MsgBox(QStringLiteral("Modifiche Salvate"), vbOKOnly);
    });
}

// Starts with saving and editing off, because there are no rows yet.
void frmRilevamenti::Caricamento()
{
    FiltriInit(Clock::today());
    cboRilevamenti->setCurrentIndex(0);
    RiferimentiRilevamentiLoad(cboRiferimento, true);
    cmdSave->setEnabled(false);
    cmdModify->setEnabled(false);
}

// The comparison ignores case. Enter is consumed whether or not the text names a survey, so it
// never reaches the dialog's own handling.
bool frmRilevamenti::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a chosen survey moves on to "&Cerca"; without one it does nothing.
    if ((watched == cboRiferimento || watched == cboRiferimento->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(event)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            if (cboRiferimento->findText(cboRiferimento->currentText(), Qt::MatchFixedString) >= 0)
                cmdCerca->setFocus();
            return true;
        }
    }
    return ListaRichieste::eventFilter(watched, event);
}

// Fills a combo with survey titles, keeping the key as item data; with tutti the first entry is
// "(tutti)" with key 0. A chiave that is not in the list gives index -1, and the last step then
// falls back to the first entry. An empty combo stays without a selection.
void frmRilevamenti::RiferimentiRilevamentiLoad(QComboBox* combo, bool tutti, int chiave)
{
    combo->clear();
    if (tutti)
        combo->addItem(QStringLiteral("(tutti)"), 0);
    Procedura("RiferimentiRilevamentiLoad", [&] {
        Connection cn = ConnessioneRichieste();
        for (const auto& [IDRilevamento, testata] : ::RilevamentiRiferimenti(cn))
            combo->addItem(testata, IDRilevamento);
    });
    if (chiave != 0)
        combo->setCurrentIndex(combo->findData(chiave));
    if (combo->currentIndex() < 0 && combo->count() > 0)
        combo->setCurrentIndex(0);
}

void frmRilevamenti::RilevamentiLoad()
{
    RicercaRichieste r = Ricerca();
    const int stato = cboRilevamenti->currentIndex();
    r.invio = stato == 1 ? StatoInvio::Spedite : stato == 2 ? StatoInvio::NonSpedite : StatoInvio::Tutte;
    // Only an entry the text names chooses a survey: a text that names none filters nothing.
    int IDRilevamento = 0;
    // The current index can lag behind the typed text, so it counts only if its text matches;
    // otherwise the text is looked up. Trying the index first matters when two surveys share a
    // title: a lookup by text would always give the first. An index of -1 or 0, no match or
    // "(tutti)", leaves the key at 0.
    int voce = cboRiferimento->currentIndex();
    if (voce < 0 || cboRiferimento->itemText(voce).compare(cboRiferimento->currentText(), Qt::CaseInsensitive) != 0)
        voce = cboRiferimento->findText(cboRiferimento->currentText(), Qt::MatchFixedString);
    if (voce > 0)
        IDRilevamento = cboRiferimento->itemData(voce).toInt();
    const CondizioniRichieste c = RilevamentiCondizioniDi(r, IDRilevamento);
    // A failed load returns before the buttons are touched. The tick is set from the row's spunta,
    // on the column RilevamentiUpdate reads it from.
    if (!RichiesteCarica("RilevamentiLoad", c, RilevamentiSql(c), [this](Query& q) {
            const RilevamentoVoce v = RilevamentoVoceDi(q);
            QTreeWidgetItem* item = ListaReportAggiungi(lvwRilevamenti, QString::number(v.IDRilevamento), v.celle);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, v.spunta ? Qt::Checked : Qt::Unchecked);
            for (int c : kDestra)
                item->setTextAlignment(c, Qt::AlignRight);
        }))
        return;
    const bool righe = lvwRilevamenti->topLevelItemCount() > 0;
    cmdSave->setEnabled(righe);
    cmdModify->setEnabled(righe);
}

// Collects key and tick of every row, changed or not, so unticked rows are passed on as false. The
// list itself is the only record of the ticks, and loading again replaces unsaved ones.
bool frmRilevamenti::RilevamentiUpdate()
{
    QList<QPair<int, bool>> spunte;
    for (int i = 0; i < lvwRilevamenti->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvwRilevamenti->topLevelItem(i);
        spunte << qMakePair(ListaReportChiave(item).toInt(), item->checkState(0) == Qt::Checked);
    }
    return ::RilevamentiUpdate(spunte);
}

// Opens existing surveys only: key 0 gives false before any window is created.
bool frmRilevamenti::EditorApri(int chiave)
{
    return chiave != 0 && EditorNuovo(QStringLiteral("frmRilevamento"), {{"IDRilevamento", chiave}});
}

// Prints from the last search run, so filters changed since then have no effect on the paper.
void frmRilevamenti::RilevamentiPrint()
{
    ::RilevamentiPrint(UltimaRicerca(), mStampa);
}
