/*
 * Copies ticked rows from a source document into IDDocumentoDest, which the opener must set before
 * the window loads. Caricamento reads the destination's type, which fixes both the price headings
 * and the documents DocumentiLoad may offer. Choosing a document stores its key in
 * mIDDocumentoSorgente and lists its rows, and ticking rows enables the copy. cmdCopy_Click then
 * copies row by row, reloads the list and updates the destination's totals. The lists are filled
 * with their signals blocked, so the handlers are called directly or not at all while that
 * happens.
 */
#include "documents/frmDocumentoCopiaRighe.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/lookups/DocumentiLookups.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/ListaReport.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/DocumentiScrittura.h"
#include "documents/DocumentiTotali.h"
#include "documents/engine/DocumentoChiusura.h"
#include "documents/engine/Documento.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

// The list's columns: heading, width in twips, right-aligned. The empty columns and "IDUscita"
// have width 0 and are hidden.
struct Colonna {
    const char* intestazione;
    int larghezza;
    bool destra;
};
// The order of the columns is shared with the texts that DocumentoRigheLoad puts together. A
// column added here needs a text at the same position there, or the values after it move under the
// wrong heading.
constexpr int kColonne = 12;
// The two price headings are empty in the table because they depend on the destination's type;
// colonneImposta writes them through these indexes, so they must follow any shift of the columns.
constexpr int kColonnaPrezzoNetto = 5;
constexpr int kColonnaPrezzoIvato = 8;

const Colonna kColonneRighe[kColonne] = {
    {"Mod.", 600, false},  {"N°Riga", 700, true}, {"Descrizione", 2000, false}, {"UM", 400, false},
    {"Qta", 600, true},    {"", 1500, true},      {"", 0, true},                {"Iva%", 700, true},
    {"", 1000, true},      {"", 0, true},         {"Tot. riga", 1000, true},    {"IDUscita", 0, true},
};

// Used for the headings and for the cells, so that a column of numbers and its heading line up on
// the same side.
Qt::Alignment allineamento(const Colonna& c)
{
    return (c.destra ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

}  // namespace

frmDocumentoCopiaRighe::frmDocumentoCopiaRighe(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmDocumentoCopiaRighe"));
    setWindowTitle(QStringLiteral("Documento Copia Righe"));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Documento Sorgente:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboDocumento = new QComboBox(this);
    cboDocumento->setObjectName(QStringLiteral("cboDocumento"));
    Label1->setBuddy(cboDocumento);
    Label2 = new QLabel(QStringLiteral("Righe Documento:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    lvwRighe = ListaReportCrea(this, {}, {});
    lvwRighe->setObjectName(QStringLiteral("lvwRighe"));
    // The rows are copied in the order shown, which is the source's row order.
    lvwRighe->header()->setSectionsClickable(false);
    lblTotRighe = new QLabel(QStringLiteral("Totale righe: 0"), this);
    lblTotRighe->setObjectName(QStringLiteral("lblTotRighe"));
    cmdSelectAll = new QPushButton(QStringLiteral("&Seleziona tutte"), this);
    cmdSelectAll->setObjectName(QStringLiteral("cmdSelectAll"));
    cmdCopy = new QPushButton(QStringLiteral("C&opia"), this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    // Push buttons in a QDialog are auto-default unless told otherwise. With that turned off,
    // Enter in the list or the combo does not press one of them by surprise.
    for (QPushButton* b : {cmdSelectAll, cmdCopy, cmdChiudi}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The type is not known yet and the sign is empty, so this first call shows the sales
    // headings. Caricamento calls it again once it has read the type.
    colonneImposta();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(cboDocumento);
    layout->addWidget(Label2);
    layout->addWidget(lvwRighe);
    auto* piede = new QHBoxLayout;
    piede->addWidget(lblTotRighe);
    piede->addStretch();
    piede->addWidget(cmdSelectAll);
    piede->addWidget(cmdCopy);
    piede->addWidget(cmdChiudi);
    layout->addLayout(piede);
    resize(720, 420);

    connect(cboDocumento, &QComboBox::currentIndexChanged, this, &frmDocumentoCopiaRighe::cboDocumento_Click);
    connect(lvwRighe, &QTreeWidget::itemChanged, this, &frmDocumentoCopiaRighe::lvwRighe_ItemCheck);
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmDocumentoCopiaRighe::cmdSelectAll_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &frmDocumentoCopiaRighe::cmdCopy_Click);
    // Esc rejects the dialog as "Chiudi" does.
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDocumentoCopiaRighe::Caricamento()
{
    // The window can be opened again, so what the last opening left is dropped first. If the reads
    // below fail, the window stays with empty lists and a disabled copy button.
    ret = false;
    mIDTipoDocumento = 0;
    mValorizzazioneMagazzino.clear();
    mIDDocumentoSorgente = 0;
    {
        const QSignalBlocker blocco(cboDocumento);
        cboDocumento->clear();
    }
    lvwRighe->clear();
    lblTotRighe->setText(QStringLiteral("Totale righe: 0"));
    cmdCopy->setEnabled(false);

    bool letto = false;
    {
        Connection cn;
        if (cn.open(DataConnectionString())) {
            Documento destinazione;
            TipoDocumento tipo;
            // Both reads must succeed before the members are set. A destination or a type that
            // cannot be read leaves mIDTipoDocumento at 0 and letto false, and no source documents
            // are looked up.
            if (DocumentoLoad(cn, IDDocumentoDest, destinazione) && TipoDocumentoLoad(cn, destinazione.IDTipoDocumento, tipo)) {
                mIDTipoDocumento = tipo.IDTipoDocumento;
                mValorizzazioneMagazzino = tipo.ValorizzazioneMagazzino;
                letto = true;
            }
        } else {
            ErrorReport(QStringLiteral("FormLoad"), QString(), cn.lastFailure());
        }
    }
    colonneImposta();
    // Without the destination's type nothing can be offered; an empty list would look like a
    // document with nothing to copy.
    if (!letto) {
        ErrorReport(QStringLiteral("FormLoad"), QStringLiteral("Tipo del documento di destinazione non disponibile: ") + QString::number(IDDocumentoDest));
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, windowTitle());
        return;
    }
    DocumentiLoad(mIDTipoDocumento);
}

void frmDocumentoCopiaRighe::colonneImposta()
{
    // The sign "+" gives purchase price headings; any other sign, the empty one included, gives
    // sales price headings.
    const bool carico = mValorizzazioneMagazzino == QLatin1String("+");
    QStringList intestazioni;
    for (const Colonna& c : kColonneRighe)
        intestazioni << QString::fromUtf8(c.intestazione);
    intestazioni[kColonnaPrezzoNetto] = carico ? QStringLiteral("Prz.Imp.Acq.") : QStringLiteral("Prz.Imp.Vnd");
    intestazioni[kColonnaPrezzoIvato] = carico ? QStringLiteral("Prz.Iv.Acq.") : QStringLiteral("Prz.Iv.Vnd");
    lvwRighe->setColumnCount(kColonne);
    lvwRighe->setHeaderLabels(intestazioni);
    for (int i = 0; i < kColonne; ++i) {
        const Colonna& c = kColonneRighe[i];
        ListaReportColonna(lvwRighe->header(), i, c.larghezza);
        lvwRighe->headerItem()->setTextAlignment(i, allineamento(c));
    }
}

// Fills cboDocumento with the possible sources, newest first, and loads the rows of the first one.
// False means that the read failed; an empty result is not a failure and returns true.
bool frmDocumentoCopiaRighe::DocumentiLoad(int IDTipoDocumentoDest)
{
    const char* nome = "DocumentiLoad";
    // The first item added to an empty combo becomes current and would emit a change. The blocker
    // lasts to the end of the method, so no rows are read while the list is still being filled.
    const QSignalBlocker blocco(cboDocumento);
    cboDocumento->clear();
    if (!Procedura(nome, false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // A type without a source type gives 0, and its own number then fills both places: type 5
        // alone searches IN (5, 5), with source type 3 it searches IN (3, 5). The IDDocRigaRif = 0
        // test must stay the same as in DocumentoRigheLoad, or a document could be offered that
        // shows no rows. NULLS LAST is needed because PostgreSQL puts nulls first in a descending
        // order.
        const int sorgente = TipoDocumentoSorgenteGet(cn, IDTipoDocumentoDest);
        // Only documents that still have rows to take over are offered.
        Query q(cn,
                QStringLiteral("SELECT v.IDDocumento, v.DescrizioneTipoDoc, v.Numero, v.Data FROM vDocumenti v "
                               "WHERE v.IDTipoDocumento IN (?, ?) AND EXISTS (SELECT 1 FROM DocumentiRighe r "
                               "WHERE r.IDDocumento = v.IDDocumento AND r.IDDocRigaRif = 0) "
                               "ORDER BY v.Data DESC NULLS LAST, v.IDDocumento DESC"),
                {sorgente != 0 ? sorgente : IDTipoDocumentoDest, IDTipoDocumentoDest});
        q.execOrThrow();
        while (q.next()) {
            const QVariant data = q.value(3);
            const QString voce = ColonnaTesto(q.value(1)) + QStringLiteral(" N.") + ColonnaTesto(q.value(2)) + QLatin1Char(' ') +
                                 ColonnaData(data).date().toString(QStringLiteral("dd/MM/yyyy"));
            // The document's key travels with the entry; cboDocumento_Click gets it back through
            // VoceChiave, so the text can change freely.
            cboDocumento->addItem(voce, q.value(0).toInt());
        }
        return true;
    }))
        return false;
    cboDocumento->setCurrentIndex(-1);
    if (cboDocumento->count() > 0) {
        cboDocumento->setCurrentIndex(0);
        // The signals are still blocked here, so selecting the entry does not reach the handler
        // and the rows have to be loaded by this call.
        cboDocumento_Click(0);
    }
    return true;
}

void frmDocumentoCopiaRighe::cboDocumento_Click(int indice)
{
    // Index -1 means that no entry is current; the source chosen before is then left as it is.
    if (indice < 0)
        return;
    mIDDocumentoSorgente = VoceChiave(cboDocumento, indice);
    DocumentoRigheLoad(mIDDocumentoSorgente);
}

bool frmDocumentoCopiaRighe::DocumentoRigheLoad(int IDDocumentoSorgente)
{
    const char* nome = "DocumentoRigheLoad";
    bool esito = true;
    {
        // Filling the list ticks nothing: the check handler stays out of it.
        const QSignalBlocker blocco(lvwRighe);
        // Cleared before the read, so that a failed read does not leave the former document's rows
        // under the name of the new one.
        lvwRighe->clear();
        if (!Procedura(nome, false, [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            Query q(cn,
                    QStringLiteral("SELECT IDDocumentoRiga, NumeroRiga, Descrizione, UM, QTA, PrezzoNetto, IVA, IDUscita FROM DocumentiRighe "
                                   "WHERE IDDocumento = ? AND IDDocRigaRif = 0 ORDER BY NumeroRiga, IDDocumentoRiga"),
                    {IDDocumentoSorgente});
            q.execOrThrow();
            while (q.next()) {
                const double qta = ColonnaTesto(q.value(4)).toDouble();
                const double netto = ColonnaTesto(q.value(5)).toDouble();
                const double iva = ColonnaTesto(q.value(6)).toDouble();
                // Net unit price plus VAT: 10 at 22% gives 10 + 10 * 22 / 100 = 12.2. The row
                // total multiplies this unrounded value, not the formatted one, so a quantity of 3
                // gives 36.6.
                const double lordo = netto + netto * iva / 100;
                const QStringList testi = {QString(),
                                           ColonnaTesto(q.value(1)),
                                           ColonnaTesto(q.value(2)),
                                           ColonnaTesto(q.value(3)),
                                           NumeroTestoRegionale(q.value(4)),
                                           FormatDecimali6(netto),
                                           QString(),
                                           NumeroTestoRegionale(q.value(6)),
                                           FormatImporto(lordo),
                                           QString(),
                                           FormatDecimali3(qta * lordo),
                                           ColonnaTesto(q.value(7))};
                // The row's database key is stored with the item, and cmdCopy_Click reads it back
                // with ListaReportChiave. The row number shown is not a key.
                QTreeWidgetItem* item = ListaReportAggiungi(lvwRighe, q.value(0).toString(), testi);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                // Qt draws the box only once the item has a check state; the flag alone would show
                // none.
                item->setCheckState(0, Qt::Unchecked);
                for (int i = 0; i < kColonne; ++i)
                    item->setTextAlignment(i, allineamento(kColonneRighe[i]));
            }
            return true;
        }))
            esito = false;
    }
    if (!esito)
        return false;
    if (lvwRighe->topLevelItemCount() > 0)
        lvwRighe->setCurrentItem(lvwRighe->topLevelItem(0));
    lblTotRighe->setText(QStringLiteral("Totale Righe : ") + QString::number(lvwRighe->topLevelItemCount()));
    return true;
}

// Counts the ticked boxes; the highlighted row has no part in it.
int frmDocumentoCopiaRighe::DocumentiRigheTotalSelected() const
{
    int n = 0;
    for (int i = 0; i < lvwRighe->topLevelItemCount(); ++i)
        if (lvwRighe->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++n;
    return n;
}

void frmDocumentoCopiaRighe::lvwRighe_ItemCheck(QTreeWidgetItem*, int colonna)
{
    // itemChanged is emitted for changes in any column, and only column 0 holds the box.
    if (colonna == 0)
        cmdCopy->setEnabled(DocumentiRigheTotalSelected() >= 1);
}

void frmDocumentoCopiaRighe::cmdSelectAll_Click()
{
    {
        // Without the blocker each newly ticked row would call the handler, which counts the whole
        // list again: 200 rows would mean 200 passes over 200 rows.
        const QSignalBlocker blocco(lvwRighe);
        for (int i = 0; i < lvwRighe->topLevelItemCount(); ++i)
            lvwRighe->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    cmdCopy->setEnabled(true);
}

// A row that fails does not stop the others. With three rows ticked and the second failing, two
// are copied, the totals are updated once and one message is shown.
void frmDocumentoCopiaRighe::cmdCopy_Click()
{
    int copiate = 0;
    int fallite = 0;
    for (int i = 0; i < lvwRighe->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvwRighe->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        if (DocumentoRigaCopy(mIDDocumentoSorgente, ListaReportChiave(item).toInt(), IDDocumentoDest))
            ++copiate;
        else
            ++fallite;
        ret = true;
    }
    // The reload waits until the loop has ended because it deletes the items being walked. It also
    // removes the ticks and the rows that are now taken over.
    if (ret)
        DocumentoRigheLoad(mIDDocumentoSorgente);
    // Done once for the whole batch, after the row transactions have been committed, and skipped
    // when no row went in.
    if (copiate > 0)
        DocumentiTotaliAggiorna(IDDocumentoDest);
    // A row that was not copied stays where it was; the user must know it was not.
    if (fallite > 0)
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, windowTitle());
}

// Each call opens its own connection and transaction, so a failure here does not undo rows copied
// before it. A throw from any step skips the commit and comes back as false.
bool frmDocumentoCopiaRighe::DocumentoRigaCopy(int sorgente, int rigaSorgente, int destinazione)
{
    if (!Procedura("DocumentoRigaCopy", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        // The new row and the stock it takes out stand or fall together.
        DocumentoRigaCopia(cn, sorgente, rigaSorgente, destinazione);
        cn.commitOrThrow();
        return true;
    }))
        return false;
    return true;
}
