/*
 * Searches documents by type, party, operator and period, shows them in a list and acts on the
 * highlighted one. Every search goes through Cerca, which hands the result of RetrieveData to
 * DocumentiLoad. The filters live partly in the widgets and partly in mIDTipoDocumento and
 * mIDSoggetto, while mContabile decides whether the payment columns are shown. ItemSelect keeps
 * mIDDocumento and the state of the buttons in step with the current row. The constructor builds
 * the window, and Caricamento puts the filters back to their starting values at each opening.
 */
#include "documents/frmDocumenti.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/DocumentiLookups.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/ListaReport.h"
#include "documents/DocumentiScrittura.h"
#include "documents/DocumentiFinestre.h"
#include "documents/EstrattoContoClienti.h"
#include "documents/engine/Documento.h"
#include "documents/frmDocumentoNuovo.h"
#include "parties/SoggettoSearch.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"

namespace {

// Columns of the result list.
enum Colonna { cIDDoc, cNr, cData, cTotImp, cTotIva, cTot, cCondizioni, cScadenza, cPagato, cRagioneSociale };
// What each row carries besides its columns (the key is kept by the report list itself).
constexpr int kRuoloFornitore = Qt::UserRole + 1;
constexpr int kRuoloTipo = Qt::UserRole + 2;
// Stored as "not sent" so that ItemSelect can pass it straight to the delete button's enabled
// state.
constexpr int kRuoloNonSpedito = Qt::UserRole + 3;

// Neither default nor auto-default, so Enter presses none of these buttons and eventFilter can
// give the key its own meaning in the combos and the list.
QPushButton* pulsante(QWidget* owner, const char* nome, const QString& testo)
{
    auto* b = new QPushButton(testo, owner);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// A null amount is shown as 0, not as an empty cell.
QString importo(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("0") : FormatImporto(Currency::fromVariant(v));
}

// A send stamp counts when it is set and is not the empty date.
bool spedito(const QVariant& v)
{
    return !v.isNull() && v.toDateTime() != QDateTime(QDate(1900, 1, 1), QTime(0, 0));
}

bool invio(const QKeyEvent* k)
{
    // Qt reports the main Enter key and the one on the keypad as two different keys.
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

}  // namespace

frmDocumenti::frmDocumenti(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmDocumenti"));
    setModal(true);
    // The period starts as the day the window was first opened in the program's run.
    mDal = mAl = Clock::today();

    QGroupBox* tipiSoggetto = TipiSoggettoOpzioni(this, optSoggetto, [this](int i) { optSoggetto_Click(i); });

    LblTipoDoc = new QLabel(QStringLiteral("Tipo Documento:"), this);
    LblTipoDoc->setObjectName(QStringLiteral("LblTipoDoc"));
    CboTipoDoc = new QComboBox(this);
    CboTipoDoc->setObjectName(QStringLiteral("CboTipoDoc"));
    // As wide as its longest type, for each party type's list of types.
    CboTipoDoc->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    LblSoggetto = new QLabel(QStringLiteral("Soggetto F8:"), this);
    LblSoggetto->setObjectName(QStringLiteral("LblSoggetto"));
    txtSoggetti = new QLineEdit(SoggettoNessunoTesto(), this);
    txtSoggetti->setObjectName(QStringLiteral("txtSoggetti"));
    // Only the party picker fills it.
    txtSoggetti->setReadOnly(true);
    CboOp = new QComboBox(this);
    CboOp->setObjectName(QStringLiteral("CboOp"));
    dtpDal = CalendarioCrea(this, "dtpDal");
    dtpAl = CalendarioCrea(this, "dtpAl");
    chkData = new QCheckBox(QStringLiteral("&Disattiva Ricerca Per Data"), this);
    chkData->setObjectName(QStringLiteral("chkData"));
    Cmdfiltra = pulsante(this, "Cmdfiltra", QStringLiteral("&Cerca"));

    lvwDocumenti = ListaReportCrea(this,
                                   {QStringLiteral("IDDoc"), QStringLiteral("Nr."), QStringLiteral("Data"), QStringLiteral("Tot.Imp."),
                                    QStringLiteral("Tot.IVA"), QStringLiteral("Tot."), QStringLiteral("Condizioni Pagamento"),
                                    QStringLiteral("Scadenza"), QStringLiteral("Pagato"), QStringLiteral("Ragione Sociale")},
                                   {1000, 500, 1200, 1000, 1000, 1000, 2000, 1200, 1200, 2500});
    lvwDocumenti->setObjectName(QStringLiteral("lvwDocumenti"));
    lblTotaleRecord = new QLabel(this);
    lblTotaleRecord->setObjectName(QStringLiteral("lblTotaleRecord"));

    cmdModify = pulsante(this, "cmdModify", QStringLiteral("&Visualizza"));
    cmdNuovo = pulsante(this, "cmdNuovo", QStringLiteral("&Nuovo"));
    cmdDelete = pulsante(this, "cmdDelete", QStringLiteral("&Elimina"));
    cmdEstrattoConto = pulsante(this, "cmdEstrattoConto", QStringLiteral("Es&tratto conto"));
    CmdClose = pulsante(this, "CmdClose", QStringLiteral("Chiudi"));

    auto* filtri = new QGridLayout;
    filtri->addWidget(LblTipoDoc, 0, 0);
    filtri->addWidget(CboTipoDoc, 0, 1);
    filtri->addWidget(LblSoggetto, 0, 2);
    filtri->addWidget(txtSoggetti, 0, 3);
    filtri->addWidget(new QLabel(QStringLiteral("Operatore:"), this), 1, 0);
    filtri->addWidget(CboOp, 1, 1);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Dal:"), this));
    periodo->addWidget(dtpDal);
    periodo->addWidget(new QLabel(QStringLiteral("Al:"), this));
    periodo->addWidget(dtpAl);
    periodo->addWidget(chkData);
    filtri->addLayout(periodo, 1, 2, 1, 2);
    filtri->addWidget(Cmdfiltra, 1, 4);
    auto* bottoni = new QHBoxLayout;
    bottoni->addWidget(lblTotaleRecord);
    bottoni->addStretch();
    for (QPushButton* b : {cmdModify, cmdNuovo, cmdDelete, cmdEstrattoConto, CmdClose})
        bottoni->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tipiSoggetto);
    layout->addLayout(filtri);
    layout->addWidget(new QLabel(QStringLiteral("Documenti:"), this));
    layout->addWidget(lvwDocumenti);
    layout->addLayout(bottoni);
    resize(960, 560);

    // The filter lets the dialog see Enter, Down and double clicks before these widgets handle
    // them themselves.
    for (QWidget* w : {static_cast<QWidget*>(CboTipoDoc), static_cast<QWidget*>(CboOp), static_cast<QWidget*>(txtSoggetti),
                       static_cast<QWidget*>(lvwDocumenti)})
        w->installEventFilter(this);

    // From here on a change of the current type, by the user or by code, runs CboTipoDoc_Click.
    // Filling the combo in optSoggetto_Click therefore also sets the type filter.
    connect(CboTipoDoc, &QComboBox::currentIndexChanged, this, &frmDocumenti::CboTipoDoc_Click);
    connect(chkData, &QCheckBox::toggled, this, &frmDocumenti::chkData_Click);
    connect(Cmdfiltra, &QPushButton::clicked, this, &frmDocumenti::Cmdfiltra_Click);
    // The held selection follows the highlighted row, by click or by keyboard.
    connect(lvwDocumenti, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { ItemSelect(item); });
    connect(lvwDocumenti, &QTreeWidget::itemDoubleClicked, this, [this] { DocumentoShow(); });
    connect(cmdModify, &QPushButton::clicked, this, &frmDocumenti::DocumentoShow);
    connect(cmdNuovo, &QPushButton::clicked, this, &frmDocumenti::cmdNuovo_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDocumenti::cmdDelete_Click);
    // The statement takes its period from the two date boxes even while the date search is
    // switched off. The engine is a member, so it outlives this click.
    connect(cmdEstrattoConto, &QPushButton::clicked, this,
            [this] { EstrattoContoClientiPrint(dtpDal->date(), dtpAl->date(), mIDSoggetto, mEngine); });
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDocumenti::Caricamento()
{
    DocumentiInitialize();
    txtSoggetti->setText(SoggettoNessunoTesto());
    const bool scheda = Mode == 1;
    optSoggetto[0]->setVisible(!scheda);
    // Checking a button that is already checked emits no signal, so the handler is also called
    // directly. Without that call a second opening could keep the old list of types.
    optSoggetto[0]->setChecked(true);
    optSoggetto_Click(0);
    UtentiComboLoad(CboOp, true);
    // Both dates start on the same day, so switching the period on without changing them searches
    // that single day.
    dtpDal->setDate(mDal);
    dtpAl->setDate(mAl);
    // Checked means the search by date is off. The handler is called as well because the signal
    // comes only when the state changes.
    chkData->setChecked(true);
    chkData_Click();
    CboOp->setCurrentIndex(0);
    // The customer card goes through the first option like the plain list and then moves to the
    // third, whose type and help topic are the ones that remain.
    if (scheda) {
        setWindowTitle(QStringLiteral("Scheda cliente"));
        optSoggetto[2]->setChecked(true);
        optSoggetto_Click(2);
    } else {
        setWindowTitle(QStringLiteral("Documenti"));
    }
    cmdEstrattoConto->setVisible(scheda);
    cmdNuovo->setVisible(!scheda);
    ItemSelect(nullptr);
}

// Defined here because the header only declares ReportEngine, and destroying the unique_ptr needs
// the complete type.
frmDocumenti::~frmDocumenti() = default;

void frmDocumenti::Chiusura()
{
    // The party filter is dropped at closing. Caricamento resets the box's text, so at the next
    // opening the text and the key agree that no party is chosen.
    mIDSoggetto = 0;
}

void frmDocumenti::DocumentiInitialize()
{
    lvwDocumenti->clear();
    // The three payment columns follow mContabile, so TipoFiltroImposta must have run before this
    // for the columns to match the type.
    for (int c : {cCondizioni, cScadenza, cPagato})
        lvwDocumenti->setColumnHidden(c, !mContabile);
    lblTotaleRecord->setText(QStringLiteral("Totale record trovati: 0"));
    // An emptied list leaves nothing for the buttons to act on.
    ItemSelect(nullptr);
}

void frmDocumenti::optSoggetto_Click(int indice)
{
    // Set first, because both the help topic and the list of types below depend on it.
    IDTipoSoggetto = TipoSoggettoOpzione(indice);
    HelpContextSet(this, IDTipoSoggetto == QLatin1String("CL") ? 260 : 220);
    TipiDocumentoByIDTipoSoggettoLoad(CboTipoDoc, IDTipoSoggetto);
    // When this changes the index, CboTipoDoc_Click sets the type filter and empties the results.
    if (CboTipoDoc->count() > 0)
        CboTipoDoc->setCurrentIndex(0);
    lblTotaleRecord->setText(QStringLiteral("Totale record trovati: 0"));
}

void frmDocumenti::TipoFiltroImposta(int IDTipoDocumento)
{
    mIDTipoDocumento = IDTipoDocumento;
    // Cleared before the query, so a failed read leaves the payment columns hidden instead of
    // keeping the previous type's answer.
    mContabile = false;
    Procedura("TipoDocumentoIsContabile", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        mContabile = TipoDocumentoIsContabile(cn, IDTipoDocumento);
    });
}

void frmDocumenti::CboTipoDoc_Click(int indice)
{
    // An emptied combo reports index -1. It is ignored, and the previous type stays in force until
    // a real entry becomes current.
    if (indice < 0)
        return;
    lvwDocumenti->clear();
    TipoFiltroImposta(VoceChiave(CboTipoDoc, indice));
    // Comes after the type filter because it shows or hides columns according to the mContabile
    // just read.
    DocumentiInitialize();
}

void frmDocumenti::chkData_Click()
{
    const bool spento = chkData->isChecked();
    // The enabled state is more than appearance: RetrieveData adds the period to the query only
    // when both boxes are enabled. The check box's text names what the next click will do.
    dtpDal->setEnabled(!spento);
    dtpAl->setEnabled(!spento);
    chkData->setText(spento ? QStringLiteral("Attiva Ricerca Per Data") : QStringLiteral("Disattiva Ricerca Per Data"));
}

void frmDocumenti::SoggettoScegli()
{
    SoggettoSearch(SoggettiElenco{}, txtSoggetti, mIDSoggetto, true, IDTipoSoggetto);
    // With the focus on the search button, the user can start the search from the keyboard right
    // after picking a party.
    Cmdfiltra->setFocus(Qt::OtherFocusReason);
}

void frmDocumenti::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F8) {
        SoggettoScegli();
        return;
    }
    // Other keys keep the dialog's normal handling, such as Escape to close.
    QDialog::keyPressEvent(event);
}

bool frmDocumenti::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        auto* combo = qobject_cast<QComboBox*>(watched);
        // Enter in either combo starts the search. Returning true consumes the key, so neither the
        // combo nor the dialog acts on it too.
        if (combo && invio(k)) {
            Cmdfiltra_Click();
            return true;
        }
        // Down drops the list down.
        if (combo && k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier) {
            ComboDropDown(combo, true);
            return true;
        }
        if (watched == lvwDocumenti && invio(k)) {
            DocumentoShow();
            return true;
        }
    } else if (watched == txtSoggetti && event->type() == QEvent::MouseButtonDblClick) {
        // The box is read-only, so a double click opens the party picker, just as F8 does.
        SoggettoScegli();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmDocumenti::Cmdfiltra_Click()
{
    // Equal dates pass and mean that one day.
    if (dtpDal->date() > dtpAl->date()) {
        MsgBox(QStringLiteral("La prima Data è maggiore della seconda"), vbExclamation, ProgramTitle());
        return;
    }
    Cerca();
}

void frmDocumenti::Cerca()
{
    DocumentiLoad(RetrieveData());
}

std::optional<QList<DocumentoElenco>> frmDocumenti::RetrieveData()
{
    // An empty result and a failed read both give nullopt, so DocumentiLoad answers both with the
    // "none found" message. A list that is returned holds at least one document.
    return Procedura("RetrieveData", std::nullopt, [&]() -> std::optional<QList<DocumentoElenco>> {
        // "WHERE true" lets each filter below append its own AND clause. Values must be added in
        // the same order as their placeholders, since they are matched by position.
        QString sql = QStringLiteral("SELECT IDDocumento, Numero, Data, IDTipoDocumento, IDFornitore, RagioneSociale, IDOperatore, "
                                     "TotaleImponibile, TotaleIVA, TotaleBolla, CondizionePagamento, Scadenza, DataPagamento, "
                                     "InfoRivDataInvio FROM vDocumentiLista WHERE true");
        QVariantList valori;
        if (CboTipoDoc->currentIndex() >= 0) {
            sql += QStringLiteral(" AND IDTipoDocumento = ?");
            // The held type is used, not the combo's current key, because cmdNuovo_Click can set a
            // type that differs from the one the combo shows.
            valori << mIDTipoDocumento;
        }
        if (mIDSoggetto >= 1) {
            sql += QStringLiteral(" AND IDFornitore = ?");
            valori << mIDSoggetto;
        }
        // Index 0 and the empty state -1 both leave the operator unfiltered; a real operator
        // starts at index 1.
        if (CboOp->currentIndex() > 0) {
            sql += QStringLiteral(" AND IDOperatore = ?");
            valori << VoceChiave(CboOp, CboOp->currentIndex());
        }
        if (dtpDal->isEnabled() && dtpAl->isEnabled()) {
            // Both days whole: up to the last instant before the next midnight.
            sql += QStringLiteral(" AND Data >= ? AND Data < ?");
            // From 3 to 5 March the bounds are 3 March 00:00 and 6 March 00:00, so a document of 5
            // March at 23:59 is found and one of 6 March at 00:00 is not.
            valori << QDateTime(dtpDal->date(), QTime(0, 0)) << QDateTime(dtpAl->date().addDays(1), QTime(0, 0));
        }
        sql += QStringLiteral(" ORDER BY IDDocumento");
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, sql, valori);
        q.execOrThrow();
        QList<DocumentoElenco> documenti;
        while (q.next()) {
            DocumentoElenco d;
            d.IDDocumento = q.value(0).toInt();
            d.Numero = q.value(1).toInt();
            d.Data = q.value(2);
            d.IDTipoDocumento = q.value(3).toInt();
            d.IDFornitore = q.value(4).toInt();
            d.RagioneSociale = q.value(5);
            // Positions follow the SELECT list. Position 6, the operator, is not kept, hence the
            // jump from 5 to 7; a column added in the middle would shift all those after it.
            d.TotaleImponibile = q.value(7);
            d.TotaleIVA = q.value(8);
            d.TotaleBolla = q.value(9);
            d.CondizionePagamento = q.value(10);
            d.Scadenza = q.value(11);
            d.DataPagamento = q.value(12);
            d.Spedito = spedito(q.value(13));
            documenti.append(d);
        }
        if (documenti.isEmpty())
            return std::nullopt;
        return documenti;
    });
}

void frmDocumenti::DocumentiLoad(const std::optional<QList<DocumentoElenco>>& documenti)
{
    // Runs before the check for results, so a search that finds nothing also clears the old rows,
    // the count and the selection.
    DocumentiInitialize();
    if (!documenti) {
        MsgBox(QStringLiteral("Nessun Documento Trovato ! "), vbExclamation, ProgramTitle());
        return;
    }
    const QDateTime vuota(QDate(1900, 1, 1), QTime(0, 0));
    // Painting is held back while rows are added and must be switched on again after the loop, or
    // the list would stay frozen.
    lvwDocumenti->setUpdatesEnabled(false);
    for (const DocumentoElenco& d : *documenti) {
        // The texts stand in the order of the Colonna enum. The three empty ones are the payment
        // columns, filled by index below for the types that use them.
        QStringList testi = {QString::number(d.IDDocumento), QString::number(d.Numero), DataTesto(ColonnaData(d.Data)), importo(d.TotaleImponibile),
                             importo(d.TotaleIVA), importo(d.TotaleBolla), QString(), QString(), QString(), ColonnaTesto(d.RagioneSociale)};
        if (mContabile) {
            testi[cCondizioni] = ColonnaTesto(d.CondizionePagamento);
            testi[cScadenza] = DataTesto(ColonnaData(d.Scadenza));
            // An unpaid document may carry null or the empty date of 1 January 1900; in both cases
            // the cell stays blank.
            if (!d.DataPagamento.isNull() && d.DataPagamento.toDateTime() != vuota)
                testi[cPagato] = DataTesto(ColonnaData(d.DataPagamento));
        }
        // The document's key is also stored as the row's key, which ItemSelect reads back instead
        // of parsing a visible cell.
        QTreeWidgetItem* item = ListaReportAggiungi(lvwDocumenti, QString::number(d.IDDocumento), testi);
        for (int c : {cNr, cData, cTotImp, cTotIva, cTot, cScadenza, cPagato})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, kRuoloFornitore, d.IDFornitore);
        item->setData(0, kRuoloTipo, d.IDTipoDocumento);
        item->setData(0, kRuoloNonSpedito, !d.Spedito);
        QCoreApplication::processEvents();
    }
    lvwDocumenti->setUpdatesEnabled(true);
    if (QTreeWidgetItem* primo = lvwDocumenti->topLevelItem(0)) {
        lvwDocumenti->setCurrentItem(primo);
        // Called directly as well, so the held document and the buttons are right even if the
        // current row did not change and no signal came.
        ItemSelect(primo);
    }
    lblTotaleRecord->setText(QStringLiteral("Totale record trovati: ") + QString::number(lvwDocumenti->topLevelItemCount()));
}

void frmDocumenti::ItemSelect(QTreeWidgetItem* item)
{
    if (!item) {
        // Zero stands for no document, and cmdDelete_Click stops on it.
        mIDDocumento = 0;
        cmdModify->setEnabled(false);
        cmdDelete->setEnabled(false);
        return;
    }
    mIDDocumento = ListaReportChiave(item).toInt();
    cmdModify->setEnabled(true);
    // A sent document can be viewed but not deleted. Whether it is registered is not known from
    // the row, so DocumentoIsDeletable checks that when the button is pressed.
    cmdDelete->setEnabled(item->data(0, kRuoloNonSpedito).toBool());
}

void frmDocumenti::DocumentoShow()
{
    // Reached from the button, a double click or Enter in the list, so it looks for a current row
    // itself. The list is searched again only if the editor's result is true.
    QTreeWidgetItem* item = lvwDocumenti->currentItem();
    if (!item)
        return;
    ItemSelect(item);
    // The editor belongs to another part of the program: it is reached by its registered name.
    if (Finestre::ModaleRet(Finestre::PreparaSegnalando("DocumentoShow", QStringLiteral("frmDocumento"), {{"IDDocumento", mIDDocumento}})))
        Cerca();
}

void frmDocumenti::cmdNuovo_Click()
{
    auto* nuovo = Finestre::PreparaSegnalando<frmDocumentoNuovo>("cmdNuovo_Click", QStringLiteral("frmDocumentoNuovo"));
    if (!nuovo)
        return;
    nuovo->IDTipoSoggetto = IDTipoSoggetto;
    // The outcome is not examined: the type is taken over and the list searched again even if
    // nothing was created.
    nuovo->exec();
    // The list then shows the documents of the type used last there, whatever the type list shows.
    TipoFiltroImposta(nuovo->IDTipoDocumento);
    Cerca();
}

void frmDocumenti::cmdDelete_Click()
{
    // Copied so that the check, the question and the deletion all concern the same document,
    // whatever happens to the selection meanwhile.
    const int id = mIDDocumento;
    if (id == 0)
        return;
    if (!DocumentoIsDeletable(id)) {
        MsgBox(QStringLiteral("Documento già registrato Impossibile Eliminarlo"), vbExclamation, QStringLiteral("Elimina Documento"));
        return;
    }
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione?"), vbYesNo | vbExclamation, QStringLiteral("Elimina Documento")) ==
        vbNo)
        return;
    // The new search removes the row and moves the selection to the first remaining document, if
    // there is one.
    if (DocumentoDelete(id))
        Cerca();
    else
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Elimina Documento"));
}

bool frmDocumenti::DocumentoIsDeletable(int IDDocumento)
{
    return Procedura("DocumentoIsDeletable", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT FlagRegistrata FROM Documenti WHERE IDDocumento = ?"), {IDDocumento});
        q.execOrThrow();
        // A null flag counts as not registered. A document that no longer exists gives false, so
        // it is refused like a registered one.
        return q.next() && (q.value(0).isNull() || !q.value(0).toBool());
    });
}

bool frmDocumenti::DocumentoDelete(int IDDocumento)
{
    return Procedura("DocumentoDelete", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        // Works on the connection that opened the transaction, so its changes take effect together
        // at the commit; an exception here skips the commit.
        DocumentoCancella(cn, IDDocumento);
        cn.commitOrThrow();
        return true;
    });
}
