/*
 * Shows one document with its heading, rows and totals, and lets the user add, change, remove,
 * copy and print rows, take payments and close the document. IDDocumento is the input: Caricamento
 * loads the type first, then the heading, then the rows, because the columns and prices depend on
 * the type. ItemSelect keeps the current row and issue ids that the button handlers work on.
 * Editing handlers ask apertoOra first, open another window through Finestre, and reload rows and
 * totals once it reports success. ret tells the opener that something changed.
 */
#include "documents/frmDocumento.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/DocumentiLookups.h"
#include "documents/DocumentoPrint.h"
#include "core/lookups/ListaReport.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/DocumentiFinestre.h"
#include "documents/DocumentiTotali.h"
#include "documents/engine/DocumentiMotore.h"
#include "documents/frmDocumentoPagamento.h"
#include "parties/SoggettiLookups.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"

namespace {

// The columns of the row list, in their order.
enum Colonna {
    // These positions also index the title and width lists in colonneCrea and the texts built in
    // DocumentoRigheLoad, so a column added or moved here must be added or moved there too.
    colMod,
    colNumeroRiga,
    colDescrizione,
    colUM,
    colGiacenza,
    colOrdinato,
    colQta,
    colPrezzoImp,
    colXX,
    colIva,
    colPrezzoIvato,
    colPrezzoIvatoVendita,
    colTotaleRiga,
    colIDUscita,
    colBarcode,
    // Must stay last: its value is the number of columns, used to size the list, the loops and the
    // text array of a row.
    colNumero
};

const QString kNonDisponibile = QStringLiteral("Non ancora disponibile");
// Window names serve both as keys for WindowRegistry::has and as the windows handed to Finestre,
// so a button's availability and the window it opens rest on the same text.
const QString kFinestraUscita = QStringLiteral("frmUscita");
const QString kFinestraProdotto = QStringLiteral("frmProdotto");
const QString kFinestraSottoScorta = QStringLiteral("frmSearchProdottiSottoScorta");

// A number the server has already rounded, in the money or the six-decimal format.
QString importo(const QVariant& v)
{
    // A null amount counts as zero. The text is read with a decimal point whatever the user's
    // locale, so "12.50" becomes 12.5 before it is formatted for display.
    return FormatImporto(v.isNull() ? 0.0 : v.toString().toDouble());
}

QString decimali6(const QVariant& v)
{
    return FormatDecimali6(v.isNull() ? 0.0 : v.toString().toDouble());
}

// Qt gives the main Enter key and the keypad one different codes; both must count, or Enter on the
// keypad would do nothing in the barcode box and the list.
bool invio(int tasto)
{
    return tasto == Qt::Key_Return || tasto == Qt::Key_Enter;
}

}  // namespace

// Builds the widgets and connections once; no data is read here. colonneCrea runs with a default
// type at this point and again in Caricamento, when the real type is known.
frmDocumento::frmDocumento(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmDocumento"));
    setWindowTitle(QStringLiteral("Documento"));
    setModal(true);

    auto* testata = new QGroupBox(QStringLiteral("Testata"), this);
    auto* grigliaTestata = new QGridLayout(testata);
    // Pairs each caption with the address of the member that will hold its box, so the loop can
    // fill the members. The names in the next list are matched by index and must keep the same
    // order.
    const QList<QPair<QString, QLineEdit**>> caselle = {{QStringLiteral("Soggetto:"), &txtSoggetto},
                                                        {QStringLiteral("Tipo Documento:"), &txtTipoDocumento},
                                                        {QStringLiteral("Numero:"), &txtNumero},
                                                        {QStringLiteral("Data:"), &txtData}};
    const QStringList nomi = {QStringLiteral("txtSoggetto"), QStringLiteral("txtTipoDocumento"), QStringLiteral("txtNumero"), QStringLiteral("txtData")};
    for (int i = 0; i < caselle.size(); ++i) {
        auto* box = new QLineEdit(testata);
        box->setObjectName(nomi[i]);
        box->setReadOnly(true);
        *caselle[i].second = box;
        // Two caption and box pairs fit on a grid row: index 2 gives row 1, columns 0 and 1, and
        // index 3 gives row 1, columns 2 and 3.
        grigliaTestata->addWidget(new QLabel(caselle[i].first, testata), i / 2, (i % 2) * 2);
        grigliaTestata->addWidget(box, i / 2, (i % 2) * 2 + 1);
    }

    lvwVendite = ListaReportCrea(this, {}, {});
    lvwVendite->setObjectName(QStringLiteral("lvwVendite"));
    lvwVendite->setColumnCount(colNumero);
    colonneCrea();

    lblTotRighe = new QLabel(QStringLiteral("Totale righe: 0"), this);
    lblTotRighe->setObjectName(QStringLiteral("lblTotRighe"));
    auto etichetta = [this](const char* nome) {
        auto* l = new QLabel(QStringLiteral("0,00"), this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(90);
        return l;
    };
    LblImpo = etichetta("LblImpo");
    LblIva = etichetta("LblIva");
    LblTotivato = etichetta("LblTotivato");
    lblTotale = etichetta("lblTotale");

    auto* ricerca = new QGroupBox(QStringLiteral("Ricerca"), this);
    auto* rigaRicerca = new QHBoxLayout(ricerca);
    txtBarcode = new QLineEdit(ricerca);
    txtBarcode->setObjectName(QStringLiteral("txtBarcode"));
    rigaRicerca->addWidget(new QLabel(QStringLiteral("Barcode  F5:"), ricerca));
    rigaRicerca->addWidget(txtBarcode);

    auto bottone = [this](const QString& testo, const char* nome) {
        auto* b = new QPushButton(testo, this);
        b->setObjectName(QString::fromLatin1(nome));
        // Enter belongs to the barcode field and the list: no button takes it.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    cmdAdd = bottone(QStringLiteral("&Aggiungi"), "cmdAdd");
    cmdModify = bottone(QStringLiteral("&Modifica"), "cmdModify");
    cmdRemove = bottone(QStringLiteral("&Elimina"), "cmdRemove");
    cmdCopia = bottone(QStringLiteral("&Copia Righe..."), "cmdCopia");
    cmdOrdine = bottone(QStringLiteral("NOTE"), "cmdOrdine");
    cmdProdottScorta = bottone(QStringLiteral("Prodotti sotto scorta minima"), "cmdProdottScorta");
    cmdProdotto = bottone(QStringLiteral("&Prodotto..."), "cmdProdotto");
    cmdPagamento = bottone(QStringLiteral("&Pagamento..."), "cmdPagamento");
    cmdPrint = bottone(QStringLiteral("&Stampa"), "cmdPrint");
    cmdSave = bottone(QStringLiteral("Registra"), "cmdSave");
    cmdChiudi = bottone(QStringLiteral("Chiudi"), "cmdChiudi");

    auto* sinistra = new QVBoxLayout;
    sinistra->addWidget(testata);
    sinistra->addWidget(lvwVendite, 1);
    auto* sotto = new QHBoxLayout;
    sotto->addWidget(new QLabel(QStringLiteral("Righe F7:"), this));
    sotto->addWidget(lblTotRighe);
    sotto->addStretch();
    auto* totali = new QGridLayout;
    const QList<QPair<QString, QLabel*>> righeTotali = {{QStringLiteral("Imponibile :"), LblImpo},
                                                        {QStringLiteral("Totale Iva:"), LblIva},
                                                        {QStringLiteral("Totale Ivato:"), LblTotivato},
                                                        {QStringLiteral("Totali :"), lblTotale}};
    for (int i = 0; i < righeTotali.size(); ++i) {
        totali->addWidget(new QLabel(righeTotali[i].first, this), i, 0);
        totali->addWidget(righeTotali[i].second, i, 1);
    }
    sotto->addLayout(totali);
    sinistra->addLayout(sotto);
    sinistra->addWidget(ricerca);

    auto* destra = new QVBoxLayout;
    // cmdChiudi is left out of this loop because it goes below the stretch, apart from the other
    // buttons at the bottom of the column.
    for (QPushButton* b : {cmdAdd, cmdModify, cmdRemove, cmdCopia, cmdOrdine, cmdProdottScorta, cmdProdotto, cmdPagamento, cmdPrint, cmdSave})
        destra->addWidget(b);
    destra->addStretch();
    destra->addWidget(cmdChiudi);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(sinistra, 1);
    layout->addLayout(destra);
    resize(900, 560);

    FocusHighlightAttach(txtBarcode, true);
    FocusHighlightAttach(lvwVendite);
    // The window sees the function keys before its controls.
    for (QWidget* figlio : findChildren<QWidget*>())
        figlio->installEventFilter(this);

    // A click on the row that is already current does not emit currentItemChanged, so both signals
    // are needed to keep the ids and buttons in step with the list.
    connect(lvwVendite, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemSelect(item); });
    connect(lvwVendite, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Clearing the list reports a null current item. It is skipped here because
        // DocumentoRigheLoad calls ItemSelect itself once the new rows are in place.
        if (item)
            ItemSelect(item);
    });
    connect(lvwVendite, &QTreeWidget::itemDoubleClicked, this, [this] { rigaCambia(); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmDocumento::cmdAdd_Click);
    connect(cmdModify, &QPushButton::clicked, this, &frmDocumento::cmdModify_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmDocumento::cmdRemove_Click);
    connect(cmdCopia, &QPushButton::clicked, this, &frmDocumento::cmdCopia_Click);
    connect(cmdOrdine, &QPushButton::clicked, this, &frmDocumento::cmdOrdine_Click);
    connect(cmdProdottScorta, &QPushButton::clicked, this, &frmDocumento::cmdProdottScorta_Click);
    connect(cmdProdotto, &QPushButton::clicked, this, &frmDocumento::cmdProdotto_Click);
    connect(cmdPagamento, &QPushButton::clicked, this, &frmDocumento::cmdPagamento_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmDocumento::cmdPrint_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmDocumento::cmdSave_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

frmDocumento::~frmDocumento() = default;

QWidget* frmDocumento::PrimoCampo() const
{
    // The barcode box: a document is filled by reading its products.
    return txtBarcode;
}

// The window object is used again, so the id must not outlive this opening; the opener sets it
// before the next Caricamento, which takes it as its input.
void frmDocumento::Chiusura()
{
    IDDocumento = 0;
}

// Resets the state left by the last opening, then loads in a fixed order: type, columns, heading,
// rows. The row query asks mTipo which gross price to use, and colonneCrea asks it for titles and
// widths, so the type has to come first.
void frmDocumento::Caricamento()
{
    ret = false;
    // The window lives on between openings: nothing of the previous document stays.
    mTipo = TipoDocumento();
    mFlagRegistrata = false;
    mIDDocumentoRiga = 0;
    mIDUscita = 0;
    mQtaRigaPrecedente = 0;
    for (QLineEdit* box : {txtSoggetto, txtTipoDocumento, txtNumero, txtData, txtBarcode})
        box->clear();
    for (QLabel* l : {LblImpo, LblIva, LblTotivato, lblTotale})
        l->setText(QStringLiteral("0,00"));
    lvwVendite->clear();
    lblTotRighe->setText(QStringLiteral("Totale righe: 0"));

    Procedura("Form_Load", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        int tipo = 0;
        ::DocumentoGetIDTipoDocumento(cn, IDDocumento, tipo);
        // When the type record cannot be loaded, whatever was left in mTipo is dropped. The id is
        // still stored afterwards, so the comparisons with the fixed types keep working without
        // the rest of the record.
        if (tipo != 0 && !TipoDocumentoLoad(cn, tipo, mTipo))
            mTipo = TipoDocumento();
        mTipo.IDTipoDocumento = tipo;
    });
    // Visibility depends on the document type and is settled once per opening; whether the button
    // can be pressed is decided separately in disponibilitaMostra.
    cmdProdottScorta->setVisible(mTipo.IDTipoDocumento == TipoDocumentoFisso::SottoScorta);
    colonneCrea();
    DocumentoTestataLoad(IDDocumento);
    // The list has just been cleared, so this passes null: the row ids go to zero and Modify and
    // Remove are disabled before the rows arrive.
    ItemSelect(lvwVendite->currentItem());
    DocumentoRigheLoad(IDDocumento);
    txtBarcode->setFocus(Qt::OtherFocusReason);
}

// Sets titles, widths and alignment from mTipo, so it must run again whenever the type changes.
// Columns with width 0 still hold data: ItemSelect reads the issue id from one and
// txtBarcode_Invio compares the barcode in another.
void frmDocumento::colonneCrea()
{
    // A "+" selects the purchase captions and other values the sales ones. DocumentoRigaUpdate
    // applies the same test to choose between purchase and sale price and unit.
    const bool carico = mTipo.ValorizzazioneMagazzino == QLatin1String("+");
    const QStringList titoli = {QStringLiteral("Mod."),
                                QStringLiteral("N°Riga"),
                                QStringLiteral("Descrizione"),
                                QStringLiteral("UM"),
                                QStringLiteral("Giac."),
                                QStringLiteral("Ord."),
                                QStringLiteral("Qta"),
                                carico ? QStringLiteral("Prz.Imp.Acq.") : QStringLiteral("Prz.Imp.Vnd"),
                                QStringLiteral("XX"),
                                QStringLiteral("Iva%"),
                                carico ? QStringLiteral("Prz.Iv.Acq.") : QStringLiteral("Prz.Iv.Vnd"),
                                QStringLiteral("Prz.Iv.Vnd."),
                                QStringLiteral("Tot. riga"),
                                QStringLiteral("IDUscita"),
                                QStringLiteral("Barcode")};
    // Widths in twips; 0 keeps a column out of sight.
    const QList<int> larghezze = {600,
                                  700,
                                  1500,
                                  400,
                                  mTipo.PerClienti() ? 600 : 0,
                                  mTipo.PerFornitori() && mTipo.AggiornaGiacenza ? 600 : 0,
                                  600,
                                  1500,
                                  0,
                                  700,
                                  0,
                                  0,
                                  1000,
                                  0,
                                  0};
    lvwVendite->setHeaderLabels(titoli);
    // With stretching on, the header would widen its last visible section to fill the spare space
    // and override the width given below.
    lvwVendite->header()->setStretchLastSection(false);
    for (int c = 0; c < colNumero; ++c) {
        ListaReportColonna(lvwVendite->header(), c, larghezze[c]);
        // Text columns go left and the others right; the row loop in DocumentoRigheLoad repeats
        // this choice for the cells, so the two conditions must agree.
        lvwVendite->headerItem()->setTextAlignment(c, (c == colMod || c == colDescrizione || c == colUM) ? Qt::AlignLeft : Qt::AlignRight);
    }
}



// Fills the heading and takes over the closed flag, then lets DocumentoEnable apply it.
// cmdSave_Click calls it again after closing, which is how the editing buttons disappear. If the
// read fails it returns false before DocumentoEnable, leaving the buttons as they were.
bool frmDocumento::DocumentoTestataLoad(int id)
{
    if (!Procedura("DocumentoTestataLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Documento d;
        if (DocumentoLoad(cn, id, d)) {
            TipoDocumento t;
            // Without a readable type both flags taken from it count as false: the payment button
            // is hidden, and barcodes take the path of documents that do not update stock.
            const bool tipo = TipoDocumentoLoad(cn, d.IDTipoDocumento, t);
            cmdPagamento->setVisible(tipo && t.Contabile);
            txtSoggetto->setText(SoggettoRagionesocialeGet(cn, d.IDFornitore));
            txtTipoDocumento->setText(t.Descrizione);
            txtNumero->setText(QString::number(d.Numero));
            txtData->setText(DataTesto(d.Data));
            mTipo.AggiornaGiacenza = tipo && t.AggiornaGiacenza;
            mFlagRegistrata = d.FlagRegistrata;
        }
        return true;
    }))
        return false;
    DocumentoEnable();
    return true;
}

// Open or closed is shown through visibility, while ItemSelect uses the enabled state for the row
// buttons. Keeping the two apart means that selecting a row cannot bring back a button hidden on a
// closed document.
void frmDocumento::DocumentoEnable()
{
    const bool aperto = !mFlagRegistrata;
    for (QPushButton* b : {cmdAdd, cmdModify, cmdRemove, cmdCopia, cmdOrdine, cmdSave})
        b->setVisible(aperto);
    // Must follow the loop, which would otherwise show the button again on an open document of
    // this type.
    if (mTipo.IDTipoDocumento == TipoDocumentoFisso::Cassa)
        cmdSave->setVisible(false);
    // A closed document takes no new row: the scanner and the under-stock search rest.
    txtBarcode->setEnabled(aperto);
    // Runs last because it reads mFlagRegistrata to decide on the under-stock button.
    disponibilitaMostra();
}

void frmDocumento::disponibilitaMostra()
{
    const bool sottoScorta = WindowRegistry::has(kFinestraSottoScorta);
    // Needs both the registered search window and an open document. The tooltip explains the
    // missing window and stays empty when the document is merely closed.
    cmdProdottScorta->setEnabled(sottoScorta && !mFlagRegistrata);
    cmdProdottScorta->setToolTip(sottoScorta ? QString() : kNonDisponibile);
    const bool editori = WindowRegistry::has(kFinestraUscita) || WindowRegistry::has(kFinestraProdotto);
    // One of the two editors is enough to enable the button, since the product type that picks
    // between them is looked up at the click. A note row has issue id 0 and leaves the button
    // disabled.
    cmdProdotto->setEnabled(editori && mIDUscita != 0);
    cmdProdotto->setToolTip(editori ? QString() : kNonDisponibile);
}

// Rebuilds the list from the database: rows are read in full, completed with stock figures and
// added, then the totals are shown. The first row becomes current afterwards, so the ids of a
// previously selected row are replaced.
bool frmDocumento::DocumentoRigheLoad(int id)
{
    lvwVendite->clear();
    lvwVendite->setUpdatesEnabled(false);
    // The outcome is kept instead of returned at once, so that repainting is switched back on
    // before the failure exit; otherwise the list would stay frozen after an error.
    const bool fatto = Procedura("DocumentoRigheLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // Holds a row's values already formatted as text, so the rows can be collected while the
        // query is open and placed in the list afterwards.
        struct Riga {
            QString chiave, numero, descrizione, um, qta, qtaRec, iva, barcode, imponibile, ivato, totale;
            int IDUscita;
        };
        // The inner block ends the query before UscitaInfoGet uses the same connection. Example
        // for a non-customer document: Qta 12 with CoeffConv 6 gives quantity 2; net price 10 with
        // IVA 22 gives gross 12.20, so the row shows 20 net and 24.40 total. A customer document
        // takes PrezzoCopertina as the gross price. A missing coefficient counts as 1, and issue
        // id 0 gives quantity 0.
        QList<Riga> righe;
        {
            // The amounts are computed and rounded by the server on the exact stored numbers.
            Query q(cn,
                    QStringLiteral("SELECT r.IDDocumentoRiga, r.NumeroRiga, r.Descrizione, r.UM, r.IDUscita, r.Qta, r.QtaRec, r.IVA, r.BarcodeAddon, "
                                   "round(c.qta * r.PrezzoNetto, 6), round(c.lordo, 2), round(c.lordo * c.qta, 2) "
                                   "FROM vDocumentiRighe r LEFT JOIN Prodotti p ON p.IDProd = r.IDProd "
                                   "CROSS JOIN LATERAL (SELECT CASE WHEN r.IDUscita = 0 THEN 0 WHEN COALESCE(p.CoeffConv, 1) = 1 THEN r.Qta "
                                   "ELSE r.Qta / p.CoeffConv END AS qta, "
                                   "CASE WHEN ? THEN r.PrezzoCopertina ELSE r.PrezzoNetto + r.PrezzoNetto * r.IVA / 100 END AS lordo) c "
                                   "WHERE r.IDDocumento = ? ORDER BY r.NumeroRiga, r.IDDocumentoRiga"),
                    {mTipo.PerClienti(), id});
            q.execOrThrow();
            while (q.next()) {
                const int uscita = ColonnaIntero(q.value(4));
                // Values follow the field order of Riga and not that of the query: column 4, the
                // issue id, comes last. Columns 9, 10 and 11 are the net amount, the gross unit
                // price and the row total, so the query, the struct and this list must change
                // together.
                righe.append({q.value(0).toString(), q.value(1).toString(), ColonnaTesto(q.value(2)), ColonnaTesto(q.value(3)),
                              NumeroTestoRegionale(q.value(5)), NumeroTestoRegionale(q.value(6)), NumeroTestoRegionale(q.value(7)),
                              ColonnaTesto(q.value(8)), decimali6(q.value(9)), importo(q.value(10)), importo(q.value(11)), uscita});
            }
        }
        for (const Riga& r : righe) {
            // Starts with an empty text for each column; colMod, colXX and colPrezzoIvatoVendita
            // are not assigned below and stay blank.
            QStringList testi(colNumero);
            testi[colNumeroRiga] = r.numero;
            testi[colDescrizione] = r.descrizione;
            testi[colUM] = r.um;
            // A row without an issue, such as a note, keeps stock, ordered and quantity blank
            // instead of showing zeros.
            if (r.IDUscita != 0) {
                int giacenza = 0;
                int fornite = 0;
                UscitaInfoGet(cn, r.IDUscita, giacenza, fornite);
                testi[colGiacenza] = QString::number(giacenza);
                testi[colOrdinato] = r.qtaRec;
                testi[colQta] = r.qta;
            }
            testi[colPrezzoImp] = r.imponibile;
            testi[colIva] = r.iva;
            testi[colPrezzoIvato] = r.ivato;
            testi[colTotaleRiga] = r.totale;
            testi[colIDUscita] = QString::number(r.IDUscita);
            testi[colBarcode] = r.barcode;
            // The row id becomes the item's key, which ItemSelect reads back to know which record
            // to edit or remove.
            QTreeWidgetItem* voce = ListaReportAggiungi(lvwVendite, r.chiave, testi);
            for (int c = 0; c < colNumero; ++c)
                if (c != colMod && c != colDescrizione && c != colUM)
                    voce->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            QCoreApplication::processEvents();
        }
        DocumentiTotaliGet(cn, id, {LblImpo, LblIva, LblTotivato, lblTotale});
        return true;
    });
    lvwVendite->setUpdatesEnabled(true);
    if (!fatto)
        return false;
    if (QTreeWidgetItem* primo = lvwVendite->topLevelItem(0))
        lvwVendite->setCurrentItem(primo);
    // With rows present the selection signal has usually done this already; the call matters for
    // an empty list, where it clears the ids and disables Modify and Remove.
    ItemSelect(lvwVendite->currentItem());
    lblTotRighe->setText(QStringLiteral("Totale Righe : ") + QString::number(lvwVendite->topLevelItemCount()));
    return true;
}

// Keeps mIDDocumentoRiga, mIDUscita and the buttons in step with the given item. Without an item
// both ids become 0, which the handlers read as nothing selected; adding a row or a note remains
// possible.
void frmDocumento::ItemSelect(QTreeWidgetItem* item)
{
    if (!item) {
        mIDDocumentoRiga = 0;
        mIDUscita = 0;
        cmdAdd->setEnabled(true);
        cmdOrdine->setEnabled(true);
        cmdRemove->setEnabled(false);
        cmdModify->setEnabled(false);
    } else {
        mIDDocumentoRiga = ListaReportChiave(item).toInt();
        for (QPushButton* b : {cmdAdd, cmdRemove, cmdModify, cmdOrdine})
            b->setEnabled(true);
        // Note rows carry "0" in this hidden column, so the product button goes off in
        // disponibilitaMostra, which must therefore run after this assignment.
        mIDUscita = item->text(colIDUscita).toInt();
    }
    disponibilitaMostra();
}

bool frmDocumento::DocumentiTotaliCalcolati(int id)
{
    // The leading :: picks the free function; inside the class the plain name would find this
    // method instead. The labels go in the order net, tax, gross, total, as in DocumentiTotaliGet
    // above.
    return ::DocumentiTotaliCalcolati(id, {LblImpo, LblIva, LblTotivato, lblTotale});
}

// Asks the database whether the document can still be changed, since another workstation may have
// closed it after it was loaded. A failed read counts as not open. The answer holds for the moment
// of the query; the methods here that write rows open the document again inside their own
// transaction.
bool frmDocumento::apertoOra()
{
    if (mFlagRegistrata)
        return false;
    return Procedura("DocumentoAperto", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QVariant chiuso = ScalarOrThrow(cn, QStringLiteral("SELECT FlagRegistrata FROM Documenti WHERE IDDocumento = ?"), {IDDocumento});
        // Null means that no such document was found or that its flag has no value; it is reported
        // and the edit is refused.
        if (chiuso.isNull()) {
            ErrorReport(QStringLiteral("DocumentoAperto"), QStringLiteral("Documento non trovato: ") + QString::number(IDDocumento));
            return false;
        }
        if (chiuso.toBool()) {
            // Closed meanwhile from another workstation: the buttons follow at once.
            mFlagRegistrata = true;
            DocumentoEnable();
            return false;
        }
        return true;
    });
}

// ---- Rows ----

void frmDocumento::rigaCambia()
{
    // Shared by the double click, the Modify button and Enter in the list. The local checks come
    // first, so the database is asked only when there is a row to change.
    if (mFlagRegistrata || !lvwVendite->currentItem() || !apertoOra())
        return;
    DocumentoRiga riga;
    bool trovata = false;
    if (!Procedura("DocumentoRigaModify", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The row is read again here because the list does not record whether it is a note, and
        // the answer decides which editor opens.
        trovata = DocumentoRigaLoad(cn, mIDDocumentoRiga, riga);
        return true;
    }))
        return;
    if (!trovata) {
        // Removed from elsewhere meanwhile: the list shows what is left.
        DocumentoRigheLoad(IDDocumento);
        return;
    }
    if (riga.IsNota())
        DocumentoRigaModify1();
    else
        DocumentoRigaModify();
}

// Edits the row named by mIDDocumentoRiga, so the caller must have selected it first, as
// txtBarcode_Invio does through ItemSelect. If the editor does not report success, list, totals
// and ret are left alone.
void frmDocumento::DocumentoRigaModify()
{
    QWidget* editor = Finestre::PreparaSegnalando("DocumentoRigaModify", QStringLiteral("frmDocumentoRiga"),
                                                  {{"IDDocumento", IDDocumento},
                                                   {"IDDocumentoRiga", mIDDocumentoRiga},
                                                   {"ValorizzazioneMagazzino", mTipo.ValorizzazioneMagazzino}});
    if (!Finestre::ModaleRet(editor))
        return;
    // The row editor has moved the stock together with the row.
    mQtaRigaPrecedente = editor->property("QtaRigaPrecedente").toInt();
    DocumentoRigheLoad(IDDocumento);
    DocumentiTotaliCalcolati(IDDocumento);
    ret = true;
}

// A note has no stock or price to value, so its editor receives just the two ids, and no previous
// quantity is read back.
void frmDocumento::DocumentoRigaModify1()
{
    QWidget* note = Finestre::PreparaSegnalando("DocumentoRigaModify1", QStringLiteral("FrmDocumentoNote"),
                                                {{"IDDocumento", IDDocumento}, {"IDDocumentoRiga", mIDDocumentoRiga}});
    if (!Finestre::ModaleRet(note))
        return;
    DocumentoRigheLoad(IDDocumento);
    DocumentiTotaliCalcolati(IDDocumento);
    ret = true;
}

// Row id 0 asks the editor for a new row, with the issue found by the barcode already filled in.
// Cancelling the editor leaves the list as it is.
void frmDocumento::DocumentoRigaCreateByBarcode(int uscita)
{
    QWidget* editor = Finestre::PreparaSegnalando("DocumentoRigaCreateByBarcode", QStringLiteral("frmDocumentoRiga"),
                                                  {{"IDDocumento", IDDocumento},
                                                   {"IDDocumentoRiga", 0},
                                                   {"ValorizzazioneMagazzino", mTipo.ValorizzazioneMagazzino},
                                                   {"IDUscita", uscita}});
    if (!Finestre::ModaleRet(editor))
        return;
    DocumentoRigheLoad(IDDocumento);
    DocumentiTotaliCalcolati(IDDocumento);
    ret = true;
}

// Adds scanned copies without opening an editor. Finding the row, pricing it and saving it share
// one transaction, so an exception on the way means nothing is committed.
bool frmDocumento::DocumentoRigaUpdate(int id, int uscita, int quantita)
{
    const QString nome = QStringLiteral("DocumentoRigaUpdate");
    return Procedura(nome, false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        const DocumentoAperto documento = DocumentoApri(cn, id, nome);
        // The first row takes the scanned copies; without one, a new row does.
        DocumentoRiga riga;
        {
            const QVariant chiave = ScalarOrThrow(cn,
                                                  QStringLiteral("SELECT IDDocumentoRiga FROM DocumentiRighe WHERE IDDocumento = ? AND IDUscita = ? "
                                                                 "ORDER BY NumeroRiga, IDDocumentoRiga LIMIT 1"),
                                                  {id, uscita});
            // If no row is found, riga keeps row id 0, and that is what later selects the insert
            // instead of the update.
            if (!chiave.isNull())
                DocumentoRigaBlocca(cn, id, chiave.toInt(), &riga);
        }
        const bool carico = mTipo.ValorizzazioneMagazzino == QLatin1String("+");
        const int aliquota = getIVA(cn, getIvaProdotto(cn, uscita));
        const QString prezzoTesto = carico ? UscitaPrezzoImpAcquistoGet(cn, uscita) : UscitaPrezzoImpVenditaGet(cn, uscita);
        QString prezzo;
        // The price arrives as text in local format and has to be converted before it can go to
        // SQL. Throwing here leaves the transaction uncommitted, so no row is saved with an
        // unreadable price.
        if (!NumeroLocaleLeggi(prezzoTesto, &prezzo))
            throw Fallimento(QStringLiteral("Prezzo non numerico: ") + prezzoTesto, nome);
        riga.IDDocumento = id;
        riga.IDUscita = uscita;
        // The quantity is added to what the row already holds: 3 copies and a scan of 1 give 4.
        // Tax rate, description, unit and prices are instead replaced with the product's present
        // values, on an existing row too.
        riga.Qta = riga.Qta + Currency(quantita);
        riga.IVA = Currency(aliquota);
        riga.Descrizione = getUscitaDescrizioneEstesa(cn, uscita);
        riga.UM = carico ? UscitaUMAcquistoGet(cn, uscita) : UscitaUMVenditaGet(cn, uscita);
        riga.PrezzoNetto = prezzo;
        // The database does the sum on exact decimals, avoiding binary rounding: a price of 10 at
        // rate 22 gives 10 + 10 * 22 / 100 = 12.2.
        riga.PrezzoCopertina =
            ScalarOrThrow(cn, QStringLiteral("SELECT ?::numeric + ?::numeric * ?::numeric / 100"), {prezzo, prezzo, aliquota}).toString();
        // A customer document's stock follows the row in the same transaction.
        if (riga.IDDocumentoRiga == 0)
            DocumentoRigaAdd(cn, documento, riga);
        else
            ::DocumentoRigaUpdate(cn, documento, riga);
        cn.commitOrThrow();
        return true;
    });
}

bool frmDocumento::DocumentoRigaDelete(int id, int riga)
{
    const QString nome = QStringLiteral("DocumentoRigaDelete");
    if (!Procedura(nome, false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        // The removed row's copies go back to stock with the removal, or not at all.
        ::DocumentoRigaDelete(cn, DocumentoApri(cn, id, nome), riga);
        cn.commitOrThrow();
        return true;
    }))
        return false;
    // Written after the commit, so a removal that failed leaves no entry in the operations log.
    OperazioneLogAdd(QStringLiteral("DOCROW_DEL"), QStringLiteral("Elimina Riga Documento"));
    return true;
}

// ---- Barcodes ----

int frmDocumento::DocumentiRigheBarcodeSearch(int id, const QString& codice)
{
    // Returns the issue of the first row, by row number, whose barcode matches. The fallback on an
    // error is 0, which the caller treats like a barcode not yet in the document.
    return Procedura("DocumentiRigheBarcodeSearch", 0, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QVariant v = ScalarOrThrow(cn,
                                         QStringLiteral("SELECT IDUscita FROM vDocumentiRighe WHERE IDDocumento = ? AND BarcodeAddon = ? "
                                                        "ORDER BY NumeroRiga, IDDocumentoRiga LIMIT 1"),
                                         {id, codice});
        return ColonnaIntero(v);
    });
}

// Turns a barcode into an issue id. A single match is returned directly, several open the choice
// window, and none shows a message. The result 0 covers not found, a failed read and a cancelled
// choice alike, so callers cannot tell them apart.
int frmDocumento::NewBarcodeSearch(const QString& codice)
{
    UsciteDaBarcode trovate;
    if (!Procedura("NewBarcodeSearch", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        trovate = UsciteByBarcode(cn, codice);
        return true;
    }))
        return 0;
    if (!trovate.altre) {
        if (trovate.IDUscita == 0)
            MsgBox(QStringLiteral("Barcode Non Trovato"), vbExclamation, QStringLiteral("Barcode"));
        return trovate.IDUscita;
    }
    QWidget* scelta = Finestre::PreparaSegnalando("NewBarcodeSearch", QStringLiteral("frmBarcodes"), {{"BarCode", codice}});
    if (!Finestre::ModaleRet(scelta))
        return 0;
    // The choice window hands its result back as a property, which is read after it has closed
    // with success.
    return scelta->property("IDUscita").toInt();
}

// Opens the product editor on a new product, issue id 0, with the barcode filled in, and returns
// the id the editor reports, or 0 if it was cancelled.
int frmDocumento::ProdottoNuovoByBarcode(const QString& codice)
{
    QWidget* prodotto = Finestre::PreparaSegnalando("ProdottoNuovoByBarcode", kFinestraProdotto, {{"BarCode", codice}, {"IDUscita", 0}});
    if (!Finestre::ModaleRet(prodotto))
        return 0;
    return prodotto->property("LastIDUscita").toInt();
}

void frmDocumento::prodottoNuovoChiedi(const QString& codice)
{
    // Without the product editor there is no new product to offer.
    if (!WindowRegistry::has(kFinestraProdotto))
        return;
    if (MsgBox(QStringLiteral("Vuoi inserire il prodotto ?"), vbYesNo | vbExclamation, QStringLiteral("Nuovo Prodotto")) == vbYes)
        ProdottoNuovoByBarcode(codice);
}

// Handles a code typed or scanned into the box. A document that loads stock counts a repeated code
// as one more copy at once; other documents open the row editor on the matching row. A code not
// yet in the document is looked up among the products and leads to a new row or to the offer of a
// new product.
void frmDocumento::txtBarcode_Invio()
{
    const QString codice = txtBarcode->text().trimmed();
    if (!codice.isEmpty() && apertoOra()) {
        if (mTipo.ValorizzazioneMagazzino == QLatin1String("+") && mTipo.AggiornaGiacenza) {
            // This path searches the saved rows in the database, while the other branch searches
            // the list on screen, because there the found item must also be selected.
            const int presente = DocumentiRigheBarcodeSearch(IDDocumento, codice);
            if (presente != 0) {
                if (DocumentoRigaUpdate(IDDocumento, presente, 1)) {
                    DocumentoRigheLoad(IDDocumento);
                    DocumentiTotaliCalcolati(IDDocumento);
                }
            } else if (const int uscita = NewBarcodeSearch(codice); uscita != 0) {
                // No existing row is involved, so the current row id is cleared before the editor
                // creates one.
                mIDDocumentoRiga = 0;
                DocumentoRigaCreateByBarcode(uscita);
            } else if (codice.size() == 13 || codice.size() == 18 || codice.size() == 8) {
                // Reached for codes of 8, 13 or 18 characters, so a 10 character code ends here
                // without an offer. The branch for other documents makes the offer whatever the
                // length.
                prodottoNuovoChiedi(codice);
            }
        } else {
            QTreeWidgetItem* voce = nullptr;
            // Stops at the first match, so when several rows share a barcode the one highest in
            // the list is edited.
            for (int i = 0; i < lvwVendite->topLevelItemCount() && !voce; ++i)
                if (lvwVendite->topLevelItem(i)->text(colBarcode) == codice)
                    voce = lvwVendite->topLevelItem(i);
            if (voce) {
                lvwVendite->setCurrentItem(voce);
                // If the row was already current, setCurrentItem emits no signal; this call makes
                // sure the ids name the found row before DocumentoRigaModify reads them.
                ItemSelect(voce);
                DocumentoRigaModify();
            } else if (const int uscita = NewBarcodeSearch(codice); uscita != 0) {
                // The row editor moves a customer document's stock together with the new row.
                mIDDocumentoRiga = 0;
                DocumentoRigaCreateByBarcode(uscita);
            } else {
                prodottoNuovoChiedi(codice);
            }
        }
    }
    // Runs on each path, also for an empty code or a closed document, so the box is ready for the
    // next reading.
    txtBarcode->clear();
    txtBarcode->setFocus(Qt::OtherFocusReason);
}

// ---- Buttons ----

void frmDocumento::cmdAdd_Click()
{
    if (!apertoOra())
        return;
    // Adding takes two windows: the picker chooses the issue, then the row editor completes a new
    // row for it. No row is added if either is cancelled.
    QWidget* picker = UscitaPickerPrepara("cmdAdd_Click", {{"FlagOnlyTitolo", true}});
    if (!Finestre::ModaleRet(picker))
        return;
    mIDUscita = picker->property("IDUscita").toInt();
    QWidget* editor = Finestre::PreparaSegnalando("cmdAdd_Click", QStringLiteral("frmDocumentoRiga"),
                                                  {{"IDDocumento", IDDocumento},
                                                   {"IDDocumentoRiga", 0},
                                                   {"ValorizzazioneMagazzino", mTipo.ValorizzazioneMagazzino},
                                                   {"IDUscita", mIDUscita}});
    if (!Finestre::ModaleRet(editor))
        return;
    mIDDocumentoRiga = editor->property("IDDocumentoRiga").toInt();
    DocumentoRigheLoad(IDDocumento);
    DocumentiTotaliCalcolati(IDDocumento);
    ret = true;
}

void frmDocumento::cmdModify_Click()
{
    rigaCambia();
}

void frmDocumento::cmdRemove_Click()
{
    // Both the stored id and a current item are required, and the document must still be open,
    // before the user is asked to confirm.
    if (mIDDocumentoRiga == 0 || !lvwVendite->currentItem() || !apertoOra())
        return;
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione ?"), vbYesNo | vbExclamation,
               QStringLiteral("Elimina Riga Documento")) != vbYes)
        return;
    if (!DocumentoRigaDelete(IDDocumento, mIDDocumentoRiga))
        return;
    DocumentoRigheLoad(IDDocumento);
    DocumentiTotaliCalcolati(IDDocumento);
    ret = true;
}

void frmDocumento::cmdCopia_Click()
{
    if (!apertoOra())
        return;
    // This document is passed as the destination; the source of the rows is left to the copy
    // window.
    if (!Finestre::ModaleRet(Finestre::PreparaSegnalando("cmdCopia_Click", QStringLiteral("frmDocumentoCopiaRighe"), {{"IDDocumentoDest", IDDocumento}})))
        return;
    DocumentoRigheLoad(IDDocumento);
    DocumentiTotaliCalcolati(IDDocumento);
}

void frmDocumento::cmdOrdine_Click()
{
    if (!apertoOra())
        return;
    QWidget* note = Finestre::PreparaSegnalando("cmdOrdine_Click", QStringLiteral("FrmDocumentoNote"), {{"IDDocumento", IDDocumento}, {"IDDocumentoRiga", 0}});
    if (!Finestre::ModaleRet(note))
        return;
    // A note row has no issue: no stock moves.
    mIDDocumentoRiga = note->property("IDDocumentoRiga").toInt();
    DocumentoRigheLoad(IDDocumento);
    DocumentiTotaliCalcolati(IDDocumento);
    ret = true;
}

void frmDocumento::cmdProdottScorta_Click()
{
    if (!apertoOra())
        return;
    // The document's party is looked up by document id, because the heading shows just the name
    // and the search window expects an id.
    const int soggetto = GetIDClienteByIDDocumento(IDDocumento);
    if (!Finestre::ModaleRet(Finestre::PreparaSegnalando("cmdProdottScorta_Click", kFinestraSottoScorta, {{"IDSoggetto", soggetto}})))
        return;
    DocumentoRigheLoad(IDDocumento);
    DocumentiTotaliCalcolati(IDDocumento);
}

void frmDocumento::cmdProdotto_Click()
{
    if (mIDUscita == 0)
        return;
    bool pubblicazione = false;
    if (!Procedura("cmdProdotto_Click", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The product type decides the editor: editorial products open frmUscita, others
        // frmProdotto. The type is reached from the issue through its product.
        pubblicazione = TipoProdottoIsEditoriale(GetIDTipoProdotto(getIDProd(cn, mIDUscita)));
        return true;
    }))
        return;
    // The document need not be open for this: the editor receives the issue id and nothing of the
    // document.
    if (QWidget* editor = Finestre::PreparaSegnalando("cmdProdotto_Click", pubblicazione ? kFinestraUscita : kFinestraProdotto, {{"IDUscita", mIDUscita}}))
        Finestre::ModaleMostra(editor);
}

void frmDocumento::cmdPagamento_Click()
{
    auto* pagamento = Finestre::PreparaSegnalando<frmDocumentoPagamento>("cmdPagamento_Click", QStringLiteral("frmDocumentoPagamento"));
    if (!pagamento)
        return;
    // This window is handled through its own class, so the id is set directly as a member; it must
    // be in place before exec starts the dialog.
    pagamento->IDDocumento = IDDocumento;
    pagamento->exec();
}

void frmDocumento::cmdPrint_Click()
{
    DocumentoPrint(IDDocumento, mEngine);
}

// Registering means closing the document for good, hence the confirmation. Rows are saved as they
// are edited, so nothing else is collected here.
void frmDocumento::cmdSave_Click()
{
    if (mFlagRegistrata)
        return;
    const QString domanda = QStringLiteral("Questa operazione conferma la chiusura del Documento.\n"
                                           "Un Documento chiuso non può essere più modificata.\n"
                                           "Vuoi chiudere il Documento visualizzato ?");
    if (MsgBox(domanda, vbYesNo | vbExclamation, QStringLiteral("Chiusura Documento")) != vbYes)
        return;
    if (DocumentoRegistra(IDDocumento)) {
        // Reading the heading again brings in the closed flag, and DocumentoEnable then hides the
        // editing buttons and disables the barcode box.
        DocumentoTestataLoad(IDDocumento);
        ret = true;
    } else {
        MsgBox(QStringLiteral("Impossibile completare l'operazione."), vbExclamation, QStringLiteral("Chiusura Documento"));
    }
}

// ---- Keys ----

bool frmDocumento::chiaveTasto(QKeyEvent* event)
{
    // Used by both keyPressEvent and eventFilter; true means the key has been dealt with and must
    // go no further.
    switch (event->key()) {
    case Qt::Key_F5:
        txtBarcode->setFocus(Qt::ShortcutFocusReason);
        return true;
    case Qt::Key_F7:
        lvwVendite->setFocus(Qt::ShortcutFocusReason);
        return true;
    default:
        return false;
    }
}

void frmDocumento::keyPressEvent(QKeyEvent* event)
{
    if (chiaveTasto(event))
        return;
    // Esc is "Chiudi"; Enter never closes the window.
    if (event->key() == Qt::Key_Escape) {
        // Going through the button keeps Esc on the same path as a click on it.
        cmdChiudi->click();
        return;
    }
    if (invio(event->key())) {
        // Accepting the key here keeps it from QDialog, whose own handling of Enter would look for
        // a default button.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The constructor installs this filter on the child widgets that exist at its end, so a widget
// created later would need its own installation. Returning true stops the key before the widget
// sees it; other keys carry on to the widget as usual.
bool frmDocumento::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* tasto = static_cast<QKeyEvent*>(event);
        if (chiaveTasto(tasto))
            return true;
        // Enter has a meaning in just two places, the barcode box and the list. Elsewhere it
        // passes through, and keyPressEvent swallows it if the focused widget leaves it unhandled.
        if (invio(tasto->key()) && watched == txtBarcode) {
            txtBarcode_Invio();
            return true;
        }
        if (invio(tasto->key()) && watched == lvwVendite) {
            rigaCambia();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
