/*
 * Creates the header of a new document and then opens that document in its editor. The kind of
 * party chosen fills the list of document types, and the type chosen decides the proposed number,
 * the payment list and the frames shown. cmdSave_Click checks the input, asks the user where
 * needed and passes a copy of the fields, made by testata(), to DocumentoNuovoSalva. That function
 * writes the header, the transport data and the counter in one transaction, repeating the number
 * check under a lock. Only a committed save sets mIDDocumento, which the editor is opened with.
 */
#include "documents/frmDocumentoNuovo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/lookups/DocumentiLookups.h"
#include "documents/engine/DocumentiHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/DocumentiFinestre.h"
#include "documents/engine/DocumentiMotore.h"
#include "parties/SoggettiLookups.h"
#include "parties/SoggettoSearch.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

// The first key of the advisory locks that serialise the numbering of one document type; the
// second key is the type.
constexpr int kBloccoNumerazione = 510500;

// The type list is highlighted also while its list is dropped down.
class ComboEvidenziata : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        TextBoxGotFocus(this);
        QComboBox::showPopup();
    }
};

QLineEdit* casella(QWidget* owner, const char* nome, const QString& testo = QString())
{
    auto* box = new QLineEdit(testo, owner);
    box->setObjectName(QString::fromLatin1(nome));
    return box;
}

// Start of the day. The searches by date use it for both ends of a range that includes the first
// midnight and excludes the last.
QDateTime mezzanotte(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

QString numeroProposto(int numero)
{
    // The width of 4 is a minimum: 37 becomes "0037", while 12345 stays "12345".
    return QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0'));
}

}  // namespace

// ---- The save and its lookups ----

int NumeroDocumentoGet(Connection& cn, const QString& nomeContatore)
{
    return ContatoreProssimoOrThrow(cn, nomeContatore);
}

bool NumeroDocumentoEsiste(Connection& cn, int IDTipoDocumento, int Numero, int anno)
{
    // The whole year, its first midnight included.
    const QDateTime inizio = mezzanotte(QDate(anno, 1, 1));
    // The end is excluded: for 2024 the range runs from 1 January 2024 to just before 1 January
    // 2025. A document of 31 December at 23:59 still counts, one of the following midnight does
    // not.
    const QDateTime fine = mezzanotte(QDate(anno + 1, 1, 1));
    return !ScalarOrThrow(cn,
                          QStringLiteral("SELECT 1 FROM Documenti WHERE IDTipoDocumento = ? AND Numero = ? AND Data >= ? AND Data < ? LIMIT 1"),
                          {IDTipoDocumento, Numero, inizio, fine})
                .isNull();
}

// Writes the whole new document or nothing, in a transaction it begins and ends itself.
// NumeroUsato is an ordinary answer and not an error, so the caller can ask for another number;
// Fallito covers the failures. IDDocumento may be null and is set only for Salvato.
DocumentoNuovoEsito DocumentoNuovoSalva(Connection& cn, const DocumentoNuovoTestata& t, int* IDDocumento)
{
    const char* nome = "SaveDocumentoTestata";
    return ProceduraCon(nome, [&] {
        const bool ddt = t.IDTipoDocumento == TipoDocumentoFisso::DDT;
        // What the boxes hold is read before anything is written.
        QString colli = QStringLiteral("0");
        QString peso = QStringLiteral("0");
        // The transport boxes are read only for a DDT. For another type, whatever text they hold
        // is ignored and cannot stop the save.
        if (ddt) {
            if (!NumeroInizialeSql(t.colli, &colli))
                throw Fallimento(QStringLiteral("Colli non validi: ") + t.colli, nome);
            if (!NumeroLocaleLeggi(t.peso, &peso))
                throw Fallimento(QStringLiteral("Peso non numerico: ") + t.peso, nome);
        }
        // An empty receipt number is accepted and stored as 0. Otherwise the whole text must be an
        // integer: "12" passes, "12a" ends the save before the transaction begins.
        int numScontrino = 0;
        if (!t.NumScontrino.isEmpty()) {
            bool ok = false;
            numScontrino = t.NumScontrino.toInt(&ok);
            if (!ok)
                throw Fallimento(QStringLiteral("Numero scontrino non valido: ") + t.NumScontrino, nome);
        }

        // The transaction must be open before the lock is taken: PostgreSQL ties this kind of lock
        // to the transaction, and outside one it would end with its own statement. Its second key
        // is the type, so saves of different types do not wait for each other. The lock function
        // returns no value, and the count around it gives ScalarOrThrow a number to read.
        cn.beginOrThrow();
        // Numbers of the type are taken one workstation at a time: the check below and the header
        // written after it belong to the same lock, held until the commit.
        ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM (SELECT pg_advisory_xact_lock(?::integer, ?::integer)) AS blocco"),
                      {kBloccoNumerazione, t.IDTipoDocumento});
        // The number is unique for its type within a year: 12 in 2024 does not prevent 12 in 2025.
        if (NumeroDocumentoEsiste(cn, t.IDTipoDocumento, t.Numero, t.Data.year())) {
            // Ends the transaction and with it the lock, so other workstations waiting to number
            // this type can go on.
            cn.rollback();
            return DocumentoNuovoEsito::NumeroUsato;
        }

        TipoDocumento tipo;
        TipoDocumentoLoad(cn, t.IDTipoDocumento, tipo);

        Documento d;
        d.IDTipoDocumento = t.IDTipoDocumento;
        d.Numero = t.Numero;
        d.Data = mezzanotte(t.Data);
        d.NumScontrino = numScontrino;
        d.DataScontrino = mezzanotte(t.DataScontrino);
        d.Note1 = t.Note1;
        d.Note2 = t.Note2;
        // The due date is worked out from the payment type and the document's date, so d.Data has
        // to be filled before this line.
        d.Scadenza = DataDaTesto(DataScadenzaGet(cn, t.IDTipoPagamento, DataTesto(d.Data)));
        d.Descrizione = t.Descrizione;
        d.IDFornitore = t.IDFornitore;
        d.IDOperatore = t.IDOperatore;
        d.CondizionePagamento = TipoPagamentoGet(cn, t.IDTipoPagamento);
        // The header goes first because the transport data below is stored under the key it
        // returns.
        const int chiave = DocumentoTestataAdd(cn, d);
        if (ddt) {
            TrasportoDocumento tr;
            tr.Vettore = t.Vettore;
            tr.colli = colli;
            tr.peso = peso;
            tr.trasporto = t.trasporto;
            tr.porto = t.porto;
            tr.dataintrasporto = mezzanotte(t.dataintrasporto);
            tr.oraintrasporto = t.oraintrasporto;
            tr.aspetto = t.aspetto;
            tr.IncaricatoTrasporto = t.IncaricatoTrasporto;
            DocumentoTrasportoSet(cn, chiave, tr);
        }

        // The counter moves only when the document takes exactly its next number.
        if (tipo.ValorizzazioneMagazzino != QLatin1String("+") || t.IDTipoDocumento == TipoDocumentoFisso::SottoScorta) {
            const QString contatore = TipoDocumentoNomeContatoreGet(t.IDTipoDocumento);
            if (!contatore.isEmpty()) {
                ContatoreAvanzaSeProssimo(cn, contatore, t.Numero);
            }
        }
        cn.commitOrThrow();
        // The key is handed out after the commit, so that the caller cannot hold the key of a
        // header that was undone.
        if (IDDocumento)
            *IDDocumento = chiave;
        return DocumentoNuovoEsito::Salvato;
    }, [&](const Failure&) {
        // The checks made before beginOrThrow end here too, with no transaction begun yet.
        cn.rollback();
        return DocumentoNuovoEsito::Fallito;
    });
}

// ---- The window ----

frmDocumentoNuovo::frmDocumentoNuovo(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmDocumentoNuovo"));
    setWindowTitle(QStringLiteral("Nuovo Documento"));
    setModal(true);

    // The options report their index to optSoggetto_Click, which turns it into the code of the
    // party kind.
    QGroupBox* tipiSoggetto = TipiSoggettoOpzioni(this, optSoggetto, [this](int i) { optSoggetto_Click(i); });

    cboTipoDocumento = new ComboEvidenziata(this);
    cboTipoDocumento->setObjectName(QStringLiteral("cboTipoDocumento"));
    txtNumero = casella(this, "txtNumero");
    txtSoggetto = casella(this, "txtSoggetto", SoggettoNessunoTesto());
    // Only the party picker fills it.
    txtSoggetto->setReadOnly(true);
    lblData = new QLabel(QStringLiteral("Data:"), this);
    lblData->setObjectName(QStringLiteral("lblData"));
    dtpData = CalendarioCrea(this, "dtpData");
    lblTipoPagamento = new QLabel(QStringLiteral("Tipo pagamento:"), this);
    lblTipoPagamento->setObjectName(QStringLiteral("lblTipoPagamento"));
    cboTipoPagamento = new QComboBox(this);
    cboTipoPagamento->setObjectName(QStringLiteral("cboTipoPagamento"));

    FrameDDT = new QGroupBox(QStringLiteral("D.D.T."), this);
    FrameDDT->setObjectName(QStringLiteral("FrameDDT"));
    CboVettore = new QComboBox(FrameDDT);
    CboVettore->setObjectName(QStringLiteral("CboVettore"));
    txtcolli = casella(FrameDDT, "txtcolli");
    txtpeso = casella(FrameDDT, "txtpeso");
    txttrasporto = casella(FrameDDT, "txttrasporto");
    txtporto = casella(FrameDDT, "txtporto");
    txtData = CalendarioCrea(FrameDDT, "txtData");
    txtora = casella(FrameDDT, "txtora");
    txtAspetto = casella(FrameDDT, "txtAspetto");
    auto* incaricato = new QGroupBox(QStringLiteral("Incaricato del Trasporto:"), FrameDDT);
    auto* incaricatoLayout = new QHBoxLayout(incaricato);
    const char* incaricati[3] = {"Destinatario", "Mittente", "Vettore"};
    // The group keeps the three choices exclusive, and Caricamento reaches it through the buttons
    // to clear them. The order of the buttons matters: testata() turns positions 0, 1 and 2 into
    // D, M and V.
    auto* gruppoIncaricato = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        OptIncaricato[i] = new QRadioButton(QString::fromLatin1(incaricati[i]), incaricato);
        OptIncaricato[i]->setObjectName(QStringLiteral("OptIncaricato_%1").arg(i));
        gruppoIncaricato->addButton(OptIncaricato[i], i);
        incaricatoLayout->addWidget(OptIncaricato[i]);
    }
    auto* ddt = new QGridLayout(FrameDDT);
    const QList<QPair<QString, QWidget*>> campiDDT = {
        {QStringLiteral("Vettore:"), CboVettore},          {QStringLiteral("Colli:"), txtcolli},
        {QStringLiteral("Peso Kg.:"), txtpeso},            {QStringLiteral("Trasporto:"), txttrasporto},
        {QStringLiteral("Porto:"), txtporto},              {QStringLiteral("Data inizio:"), txtData},
        {QStringLiteral("Ora inizio:"), txtora},           {QStringLiteral("Aspetto merce:"), txtAspetto},
    };
    // Two fields per row, each taking a label column and a field column. Entry 5, "Data inizio:",
    // goes to row 5 / 2 = 2, with its label in column (5 % 2) * 2 = 2 and its field in column 3.
    for (int i = 0; i < campiDDT.size(); ++i) {
        ddt->addWidget(new QLabel(campiDDT[i].first, FrameDDT), i / 2, (i % 2) * 2);
        ddt->addWidget(campiDDT[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // The eight fields fill rows 0 to 3, so this box takes row 4 across the four columns. A ninth
    // field would land on row 4 as well, and the box would have to move down.
    ddt->addWidget(incaricato, 4, 0, 1, 4);

    FramePagamenti = new QGroupBox(QStringLiteral("Pagamento"), this);
    FramePagamenti->setObjectName(QStringLiteral("FramePagamenti"));
    textNumScontri = casella(FramePagamenti, "textNumScontri");
    DTScontri = CalendarioCrea(FramePagamenti, "DTScontri");
    auto* pagamenti = new QHBoxLayout(FramePagamenti);
    pagamenti->addWidget(new QLabel(QStringLiteral("N° Scontrino"), FramePagamenti));
    pagamenti->addWidget(textNumScontri);
    pagamenti->addWidget(new QLabel(QStringLiteral("Data:"), FramePagamenti));
    pagamenti->addWidget(DTScontri);

    TextNote1 = casella(this, "TextNote1");
    TextNote2 = casella(this, "TextNote2");
    cmdSave = new QPushButton(QStringLiteral("&Salva"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    for (QPushButton* b : {cmdSave, cmdChiudi}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Tipo Documento:"), this), 0, 0);
    grid->addWidget(cboTipoDocumento, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Numero:"), this), 0, 2);
    grid->addWidget(txtNumero, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Soggetto F8:"), this), 1, 0);
    grid->addWidget(txtSoggetto, 1, 1);
    grid->addWidget(lblData, 1, 2);
    grid->addWidget(dtpData, 1, 3);
    grid->addWidget(lblTipoPagamento, 2, 0);
    grid->addWidget(cboTipoPagamento, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Note1"), this), 3, 0);
    grid->addWidget(TextNote1, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Note2"), this), 4, 0);
    grid->addWidget(TextNote2, 4, 1, 1, 3);
    grid->setColumnStretch(1, 3);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(cmdSave);
    bottoni->addWidget(cmdChiudi);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    txtSoggetto->setMinimumWidth(220);
    auto* layout = new QVBoxLayout(this);
    // The window takes the height of what it shows: the frames of some types come and go.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(tipiSoggetto);
    layout->addLayout(grid);
    layout->addWidget(FrameDDT);
    layout->addWidget(FramePagamenti);
    layout->addLayout(bottoni);

    InputSoloNumericoInstall(txtNumero, false, false);
    InputSoloNumericoInstall(textNumScontri, false, false);
    FocusHighlightAttach(txtNumero, true);
    FocusHighlightAttach(cboTipoDocumento);
    // A read-only line edit still receives mouse events; the filter turns a double click on it
    // into the party picker.
    txtSoggetto->installEventFilter(this);

    connect(cboTipoDocumento, &QComboBox::currentIndexChanged, this, &frmDocumentoNuovo::cboTipoDocumento_Click);
    connect(cboTipoPagamento, &QComboBox::currentIndexChanged, this, &frmDocumentoNuovo::cboTipoPagamento_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmDocumentoNuovo::cmdSave_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* frmDocumentoNuovo::PrimoCampo() const
{
    return cboTipoDocumento;
}

void frmDocumentoNuovo::Caricamento()
{
    // The window lives on between uses: each use starts as a new window does.
    IDTipoDocumento = 0;
    mNomeContatore.clear();
    mSegno.clear();
    mIDSoggetto = 0;
    mIDTipoPagamento = 0;
    mIDDocumento = 0;
    mNumeroUsato = false;
    txtNumero->clear();
    txtSoggetto->setText(SoggettoNessunoTesto());
    dtpData->setDate(Clock::today());
    // The date stays hidden until a document type is chosen; cboTipoDocumento_Click shows it.
    lblData->hide();
    dtpData->hide();
    {
        const QSignalBlocker blocco(cboTipoPagamento);
        cboTipoPagamento->clear();
    }
    lblTipoPagamento->hide();
    cboTipoPagamento->hide();
    CboVettore->clear();
    for (QLineEdit* box : {txttrasporto, txtporto, txtAspetto, textNumScontri})
        box->clear();
    txtcolli->setText(QStringLiteral("0"));
    txtpeso->setText(QStringLiteral("0"));
    txtora->setText(QStringLiteral("00.00"));
    // Nothing under "Incaricato del Trasporto:" is chosen at first.
    for (QRadioButton* o : OptIncaricato)
        o->group()->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, so this works only between
    // the two setExclusive calls.
    for (QRadioButton* o : OptIncaricato)
        o->setChecked(false);
    // The three buttons share one group, so turning it back on through the first is enough.
    OptIncaricato[0]->group()->setExclusive(true);
    txtData->setDate(Clock::today());
    DTScontri->setDate(Clock::today());
    FrameDDT->hide();
    FramePagamenti->hide();
    TextNote1->setText(QStringLiteral("CONTRIBUTO CONAI ASSOLTO"));
    TextNote2->setText(QStringLiteral("ESENTE IVA EX ART.74"));

    // IDTipoSoggetto is the one choice not reset above, so a value set before the opening decides
    // the first option: "CL" selects option 2, anything else option 0. optSoggetto_Click then
    // replaces it with the code of that option.
    const int opzione = IDTipoSoggetto == QLatin1String("CL") ? 2 : 0;
    optSoggetto[opzione]->setChecked(true);
    // Called directly because checking an option that is already checked emits no signal, and the
    // type list would then not be filled again for this use.
    optSoggetto_Click(opzione);
    // The party chosen in an earlier use is gone.
    mIDSoggetto = 0;
    mIDTipoPagamento = 0;
    cboTipoDocumento->setFocus(Qt::OtherFocusReason);
}

void frmDocumentoNuovo::optSoggetto_Click(int indice)
{
    IDTipoSoggetto = TipoSoggettoOpzione(indice);
    TipiDocumentoByIDTipoSoggettoLoad(cboTipoDocumento, IDTipoSoggetto);
    // Set after the list is filled, so that a selection made by the filling does not count as a
    // choice. cmdSave_Click refuses to go on while this is 0.
    IDTipoDocumento = 0;
}

// Adapts the window to the chosen type. The sign and the counter name are kept in members; the
// sign is needed again by cmdSave_Click to decide whether 0 is acceptable as a number.
void frmDocumentoNuovo::cboTipoDocumento_Click(int indice)
{
    if (indice < 0) {
        IDTipoDocumento = 0;
        return;
    }
    IDTipoDocumento = VoceChiave(cboTipoDocumento, indice);
    Procedura("cboTipoDocumento_Click", [&] {
        int proposto = 0;
        {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            TipoDocumento tipo;
            TipoDocumentoLoad(cn, IDTipoDocumento, tipo);
            mSegno = tipo.ValorizzazioneMagazzino;
            mNomeContatore = TipoDocumentoNomeContatoreGet(IDTipoDocumento);
            lblTipoPagamento->setVisible(tipo.Contabile);
            cboTipoPagamento->setVisible(tipo.Contabile);
            // A payment type is proposed only when the type is Contabile and a party has already
            // been chosen. In the opposite order, with the party chosen last, SoggettoScegli makes
            // the proposal.
            if (tipo.Contabile && mIDSoggetto != 0)
                proposto = SoggettoIDTipoPagamentoGet(cn, mIDSoggetto);
            // The number is a proposal and is not reserved: two workstations can be shown the same
            // one, and the lock in DocumentoNuovoSalva settles who gets it. A type without a
            // counter leaves the box as it was.
            if (!mNomeContatore.isEmpty())
                txtNumero->setText(numeroProposto(NumeroDocumentoGet(cn, mNomeContatore)));
            lblData->show();
            dtpData->show();
        }
        // Runs after the block above, so its connection has already gone out of scope. The list is
        // filled even for a type that keeps it hidden, with 0 as the proposal.
        TipiPagamentoLoad(cboTipoPagamento, proposto);
        if (IDTipoDocumento == TipoDocumentoFisso::DDT) {
            VettoriLoad(CboVettore);
            txtData->setDate(Clock::today());
            // Hours and minutes are separated by a dot, as in the "00.00" set at opening: five
            // past nine gives "09.05".
            txtora->setText(Clock::now().toString(QStringLiteral("HH.mm")));
            FrameDDT->show();
        } else {
            FrameDDT->hide();
        }
        if (IDTipoDocumento == TipoDocumentoFisso::DaScontrino) {
            DTScontri->setDate(Clock::today());
            FramePagamenti->show();
        } else {
            FramePagamenti->hide();
        }
    });
}

void frmDocumentoNuovo::cboTipoPagamento_Click(int indice)
{
    // When the list is emptied the index is -1, and the payment type chosen before is kept.
    if (indice >= 0)
        mIDTipoPagamento = VoceChiave(cboTipoPagamento, indice);
}

// Reached by F8 and by a double click on the party box. The picker writes the party's name into
// the box and its key into mIDSoggetto, and the lines after it depend on that key.
void frmDocumentoNuovo::SoggettoScegli()
{
    SoggettoSearch(SoggettiElenco{}, txtSoggetto, mIDSoggetto, false, IDTipoSoggetto);
    // The party's own payment type replaces the one chosen so far, also when the user had picked
    // another by hand. The list is filled again only if there is a party.
    mIDTipoPagamento = IDTipoPagamentoGet(mIDSoggetto);
    if (mIDSoggetto != 0)
        TipiPagamentoLoad(cboTipoPagamento, mIDTipoPagamento);
}

void frmDocumentoNuovo::keyPressEvent(QKeyEvent* event)
{
    // Qt passes a key that the focused field does not use up to its parent, so F8 works from such
    // a field anywhere in the window.
    if (event->key() == Qt::Key_F8) {
        SoggettoScegli();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmDocumentoNuovo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSoggetto && event->type() == QEvent::MouseButtonDblClick) {
        SoggettoScegli();
        // True ends the event here, so the line edit does not also select the word under the
        // mouse.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// An early check made without the lock, so that the user hears of a used number before answering
// the other questions. A failed read also returns false, like a free number; DocumentoNuovoSalva
// repeats the check before it writes.
bool frmDocumentoNuovo::NumeroDocumentoExist(int tipo, int numero)
{
    return Procedura("NumeroDocumentoExist", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return NumeroDocumentoEsiste(cn, tipo, numero, dtpData->date().year());
    });
}

// Looks for the same type, number and party on one day. For 5 March the range is from midnight of
// the 5th to just before midnight of the 6th. False can also mean that the read failed.
bool frmDocumentoNuovo::DocumentoExist(int tipo, int soggetto, int numero, const QDate& data)
{
    return Procedura("DocumentoExist", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The whole day: a document written with a time of day counts too.
        return !ScalarOrThrow(cn,
                              QStringLiteral("SELECT 1 FROM Documenti WHERE IDTipoDocumento = ? AND Numero = ? AND IDFornitore = ? "
                                             "AND Data >= ? AND Data < ? LIMIT 1"),
                              {tipo, numero, soggetto, mezzanotte(data), mezzanotte(data.addDays(1))})
                    .isNull();
    });
}

// The number plays no part here: one document of this type for the party on that day is enough.
// The caller only asks a question about it, since a second one is allowed.
bool frmDocumentoNuovo::DocumentoInDate(int tipo, int soggetto, const QDate& data)
{
    return Procedura("DocumentoInDate", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return !ScalarOrThrow(cn,
                              QStringLiteral("SELECT 1 FROM Documenti WHERE IDTipoDocumento = ? AND IDFornitore = ? AND Data >= ? AND Data < ? LIMIT 1"),
                              {tipo, soggetto, mezzanotte(data), mezzanotte(data.addDays(1))})
                    .isNull();
    });
}

// Copies the fields as they stand, so that the save does not depend on the window. Receipt number,
// packages and weight stay as typed text and are checked in DocumentoNuovoSalva.
DocumentoNuovoTestata frmDocumentoNuovo::testata(int numero) const
{
    DocumentoNuovoTestata t;
    t.IDTipoDocumento = IDTipoDocumento;
    t.Descrizione = cboTipoDocumento->currentText();
    t.Numero = numero;
    t.Data = dtpData->date();
    t.IDFornitore = mIDSoggetto;
    // Without an application object or a logged-in user the operator is stored as 0.
    t.IDOperatore = (gApp && gApp->User) ? gApp->User->IDUser() : 0;
    t.IDTipoPagamento = mIDTipoPagamento;
    t.NumScontrino = textNumScontri->text();
    t.DataScontrino = DTScontri->date();
    t.Note1 = TextNote1->text();
    t.Note2 = TextNote2->text();
    const int vettore = CboVettore->currentIndex();
    // Entry 0 counts as no carrier, just as an empty list with index -1 does; both store 0.
    t.Vettore = vettore > 0 ? VoceChiave(CboVettore, vettore) : 0;
    t.colli = txtcolli->text();
    t.peso = txtpeso->text();
    t.trasporto = txttrasporto->text();
    t.porto = txtporto->text();
    t.dataintrasporto = txtData->date();
    t.oraintrasporto = txtora->text();
    t.aspetto = txtAspetto->text();
    // With none of the three chosen no branch is taken, and the field keeps the value it has in a
    // new DocumentoNuovoTestata.
    if (OptIncaricato[0]->isChecked())
        t.IncaricatoTrasporto = QStringLiteral("D");
    else if (OptIncaricato[1]->isChecked())
        t.IncaricatoTrasporto = QStringLiteral("M");
    else if (OptIncaricato[2]->isChecked())
        t.IncaricatoTrasporto = QStringLiteral("V");
    return t;
}

// Expects cmdSave_Click to have put the checked number in mNumero. After a false result,
// mNumeroUsato tells a taken number from a failure, and the caller chooses its message by it.
bool frmDocumentoNuovo::SaveDocumentoTestata()
{
    mNumeroUsato = false;
    const int numero = mNumero;
    Connection cn;
    if (!cn.open(DataConnectionString())) {
        ErrorReport(QStringLiteral("SaveDocumentoTestata"), QString(), cn.lastFailure());
        return false;
    }
    int chiave = 0;
    const DocumentoNuovoEsito esito = DocumentoNuovoSalva(cn, testata(numero), &chiave);
    mNumeroUsato = esito == DocumentoNuovoEsito::NumeroUsato;
    if (esito != DocumentoNuovoEsito::Salvato)
        return false;
    // Reached only after a commit, so a failed save leaves mIDDocumento unchanged.
    mIDDocumento = chiave;
    return true;
}

// The checks run from the cheapest to those that read the database or ask the user, and the first
// that fails ends the save. Most of them leave the window open with its fields as they are, so the
// user can correct them and save again.
void frmDocumentoNuovo::cmdSave_Click()
{
    const QString duplicato = QStringLiteral("Esiste già un documento con lo stesso numero!\nSpecificare un numero documento diverso!");
    if (IDTipoDocumento == 0) {
        MsgBox(QStringLiteral("E' necessario selezionare un tipo documento"), vbExclamation, ProgramTitle());
        return;
    }
    int numero = 0;
    // Blank is tested separately so that it gets the message about a missing number below and not
    // the one for a number that cannot be read.
    const bool vuoto = txtNumero->text().trimmed().isEmpty();
    if (!vuoto && !InteroCasellaLeggi(txtNumero, &numero))
        return;  // the number as typed, or none: the user was told why
    // Zero is refused only for the sign "+": "0000" stops such a type here, while for another sign
    // it goes on as number 0.
    if (vuoto || (mSegno == QLatin1String("+") && numero == 0)) {
        MsgBox(QStringLiteral("E' necessario specificare il numero documento"), vbExclamation, ProgramTitle());
        return;
    }
    mNumero = numero;
    if (NumeroDocumentoExist(IDTipoDocumento, numero)) {
        MsgBox(duplicato, vbExclamation, QStringLiteral("Attenzione"));
        return;
    }
    const QDate data = dtpData->date();
    if (mIDSoggetto == 0) {
        MsgBox(QStringLiteral("E' necessario selezionare un soggetto"), vbExclamation, ProgramTitle());
        return;
    }
    // The question is asked only for a date other than today; answering No returns to the window
    // so that the date can be changed.
    if (data != Clock::today() &&
        MsgBox(QStringLiteral("La Data fattura è diversa da quella corrente, Continuare?"), vbYesNo, QStringLiteral("Documento")) == vbNo)
        return;
    if (DocumentoExist(IDTipoDocumento, mIDSoggetto, numero, data)) {
        MsgBox(QStringLiteral("Documento già esistente"), vbExclamation, ProgramTitle());
        return;
    }
    // Answering No here gives up the new document: the window closes as rejected, unlike after the
    // date question above.
    if (DocumentoInDate(IDTipoDocumento, mIDSoggetto, data) &&
        MsgBox(QStringLiteral("E' già presente un Documento in questa giornata, Crearne uno Nuovo?"), vbYesNo | vbExclamation,
               QStringLiteral("Documento")) == vbNo) {
        reject();
        return;
    }
    if (!SaveDocumentoTestata()) {
        // Another workstation may have taken the number since the check above.
        if (mNumeroUsato)
            MsgBox(duplicato, vbExclamation, QStringLiteral("Attenzione"));
        else
            MsgBox(QStringLiteral("Impossibile completare l'operazione."), vbExclamation, QStringLiteral("Crea Documento"));
        return;
    }
    // This modal window is closed before the editor opens as the next one. accept() hides the
    // dialog without destroying it, so mIDDocumento can still be read by the call that follows.
    accept();
    DocumentoEditorApri();
}

// IDDocumento is passed by name and matches the property that frmDocumento declares, so renaming
// it there breaks this call without a compile error. If no window comes back nothing is opened,
// but the document is already saved.
void frmDocumentoNuovo::DocumentoEditorApri()
{
    // The editor belongs to another part of the program: it is reached by its registered name.
    if (QWidget* editor = Finestre::PreparaSegnalando("cmdSave_Click", QStringLiteral("frmDocumento"), {{"IDDocumento", mIDDocumento}}))
        Finestre::ModaleMostra(editor);
}
