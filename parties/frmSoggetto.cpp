/*
 * Edits one party. The same window serves the different type codes, and the type decides which
 * controls show, which boxes must be filled and whether changes are allowed. Form_Load creates the
 * CSoggetto, unlocks the controls and calls SoggettoLoad, which copies the record into the boxes
 * and ends with ControlVisibility. Saving goes the other way: cmdSave_Click checks the boxes, Save
 * copies them into the same object and stores it, and ret tells the opener about it. The card, the
 * exchange folders and the FTP test go through functions of their own.
 */
#include "parties/frmSoggetto.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Colonne.h"
#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Help.h"
#include "core/Logs.h"
#include "core/Finestre.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/NumeriTesto.h"
#include "exchange/transport/cFTP.h"
#include "parties/BadgeCodice.h"
#include "parties/CSoggetto.h"
#include "parties/InfoRivCartelle.h"
#include "parties/SoggettiIcone.h"
#include "parties/SoggettiLookups.h"
#include "parties/frmMovimenti.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

namespace {

// ControlVisibility treats a code outside this list as unknown and shows the window in its built
// state. A new type therefore needs an entry here as well as in the tipi strings of its groups.
const char* const kTipiNoti[] = {"CL", "FO", "ET", "SE", "DL", "CC", "ED", "VE"};

// F1 topics; a type without one opens nothing.
struct AiutoTipo {
    const char* tipo;
    int argomento;
};
// SE and VE are known types without a topic; for them Form_Load passes kNessunArgomento.
const AiutoTipo kAiuto[] = {{"CL", 270}, {"FO", 271}, {"ET", 272}, {"ED", 283}, {"DL", 404}, {"CC", 406}};
constexpr int kNessunArgomento = -1;

const QString kTitoloFtp = QStringLiteral("FTP Test connessione");
const QString kTitoloBadge = QStringLiteral("Nuovo Codice Badge");
const QString kNonPresente = QStringLiteral("Non presente");

// Compares the whole code and ignores case: "dl" equals "DL", "D" does not.
bool tipoE(const QString& tipo, const char* codice)
{
    return tipo.compare(QLatin1String(codice), Qt::CaseInsensitive) == 0;
}

bool tipoNoto(const QString& tipo)
{
    for (const char* t : kTipiNoti)
        if (tipoE(tipo, t))
            return true;
    return false;
}

// elenco holds codes parted by spaces and is split before comparing, so in "CL FO DL VE" the type
// "fo" matches but "F" does not. An empty type matches nothing, since empty parts are skipped.
bool tipoTra(const QString& tipo, const char* elenco)
{
    const QStringList tipi = QString::fromLatin1(elenco).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& t : tipi)
        if (tipo.compare(t, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The red asterisk beside a required box. The parent owns the label, so callers may drop the
// pointer, as the legend at the foot of the window does.
QLabel* obbligatorio(QWidget* parent, const char* nome)
{
    auto* l = new QLabel(QStringLiteral("*"), parent);
    l->setObjectName(QString::fromLatin1(nome));
    l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    return l;
}

// The initial FTP path as it is stored: at most one separator comes off each end.
QString PercorsoFtpNormalizza(QString percorso)
{
    auto separatore = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    // "/in/out/" becomes "in/out", and "//in" becomes "/in". A lone "/" is already gone after this
    // step, which is why the next one tests for an empty text again before it calls back().
    if (!percorso.isEmpty() && separatore(percorso.front()))
        percorso.remove(0, 1);
    if (!percorso.isEmpty() && separatore(percorso.back()))
        percorso.chop(1);
    return percorso;
}

bool uscitaVera(QEvent* event)
{
    // The cast further down is valid only for a focus event, so the type has to be tested first.
    if (event->type() != QEvent::FocusOut)
        return false;
    // Another window or a drop-down taking the focus for a while is not leaving the field.
    const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

}  // namespace

// Builds and wires the controls without reading a record; the data arrives with Form_Load.
// Parentage to this window frees the widgets, so the members are plain pointers.
frmSoggetto::frmSoggetto(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmSoggetto"));
    setWindowTitle(QStringLiteral("Soggetto"));
    setModal(true);

    // Each box takes at most its column's width, and is wide enough to show it.
    auto box = [this](const char* nome, const char* tabella = nullptr, const char* colonna = nullptr) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nome));
        CampoColonna(t, tabella, colonna);
        return t;
    };
    auto etichetta = [this](const char* testo, const char* nome = nullptr) {
        // The visible texts contain accented letters, as in "Città", and need UTF-8; the object
        // names are plain Latin-1.
        auto* l = new QLabel(QString::fromUtf8(testo), this);
        if (nome)
            l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    auto soggetto = [&box](const char* nome, const char* colonna) { return box(nome, "Soggetti", colonna); };

    txtRagioneSociale = soggetto("txtRagioneSociale", "RagioneSociale");
    txtIndirizzo = soggetto("txtIndirizzo", "Indirizzo");
    txtCAP = soggetto("txtCAP", "Cap");
    txtCitta = soggetto("txtCitta", "Citta");
    txtProv = soggetto("txtProv", "Prov");
    txtPIVA = soggetto("txtPIVA", "PartitaIVA");
    txtCF = soggetto("txtCF", "CodiceFiscale");
    txtTel = soggetto("txtTel", "Telefono");
    txtCel = soggetto("txtCel", "Cellulare");
    txtFax = soggetto("txtFax", "Fax");
    txtEmail = soggetto("txtEmail", "Email");
    txtSito = soggetto("txtSito", "SitoWeb");
    fraDatiContabili = new QGroupBox(QStringLiteral("Dati Contabili"), this);
    fraDatiContabili->setObjectName(QStringLiteral("fraDatiContabili"));
    txtBanca = soggetto("txtBanca", "Banca");
    txtPiazza = soggetto("txtPiazza", "Piazza");
    txtABI = soggetto("txtABI", "ABI");
    txtCAB = soggetto("txtCAB", "CAB");
    txtCC = soggetto("txtCC", "CC");
    // Shown, never edited here: the record keeps its stored values.
    for (QLineEdit* t : {txtBanca, txtPiazza, txtABI, txtCAB, txtCC})
        t->setEnabled(false);
    lblTipoPagamento = etichetta("Tipo Pagamento:", "lblTipoPagamento");
    cboTipoPagamento = new QComboBox(this);
    cboTipoPagamento->setObjectName(QStringLiteral("cboTipoPagamento"));
    lblDocRiep = etichetta("Documento riepilogativo:", "lblDocRiep");
    cboDocRiep = new QComboBox(this);
    cboDocRiep->setObjectName(QStringLiteral("cboDocRiep"));
    lblCodFIEG = etichetta("Codice FIEG:", "lblCodFIEG");
    txtCodFIEG = soggetto("txtCodFIEG", "CodiceFIEG");
    // A starting limit only. SoggettoLoad widens it to the column's width before setting the text,
    // and ControlVisibility then sets 7 or 3 according to the type.
    txtCodFIEG->setMaxLength(3);
    lblCodiceEdicola = etichetta("Codice Edicola:", "lblCodiceEdicola");
    txtCodiceEdicola = soggetto("txtCodiceEdicola", "CodiceEdicola");
    lblFTPServer = etichetta("FTP Server:", "lblFTPServer");
    txtFTPServer = soggetto("txtFTPServer", "FTPServer");
    lblFTPUserName = etichetta("FTP User Name:", "lblFTPUserName");
    txtFTPUserName = soggetto("txtFTPUserName", "FTPUserName");
    lblFTPPassword = etichetta("FTP Password:", "lblFTPPassword");
    txtFTPPassword = soggetto("txtFTPPassword", "FTPPassword");
    txtFTPPassword->setEchoMode(QLineEdit::Password);
    lblFTPPath = etichetta("FTP Path iniziale:", "lblFTPPath");
    txtFTPPath = soggetto("txtFTPPath", "FTPPath");
    lblINputFolder = etichetta("FTP Cartella IN:", "lblINputFolder");
    txtINputFolder = box("txtINputFolder", "CartelleInforiv", "Descrizione");
    lblOutFolder = etichetta("FTP Cartella OUT:", "lblOutFolder");
    txtOutFolder = box("txtOutFolder", "CartelleInforiv", "Descrizione");
    optCorvalli = new QRadioButton(QStringLiteral("DL Corvalli"), this);
    optCorvalli->setObjectName(QStringLiteral("optCorvalli"));
    optAltri = new QRadioButton(QStringLiteral("DL Altri"), this);
    optAltri->setObjectName(QStringLiteral("optAltri"));
    lblBarcodecli = etichetta("Cod Cliente", "lblBarcodecli");
    txtBarcodecli = box("txtBarcodecli", "Badge", "codbadge");
    lblSaldobadge = etichetta("SaldoBadge", "lblSaldobadge");
    TxtSaldobadge = box("TxtSaldobadge");
    // This box is bound to no table column, so its width is given here.
    CampoLarghezza(TxtSaldobadge, 50);

    auto pulsante = [this](const char* testo, const char* nome) {
        auto* b = new QPushButton(QString::fromUtf8(testo), this);
        b->setObjectName(QString::fromLatin1(nome));
        // Keeps Enter in a text box from pressing Salva or another button of the dialog.
        b->setAutoDefault(false);
        return b;
    };
    CmdCodCliente = pulsante("Nuovo CodBadge", "CmdCodCliente");
    CmdMovimenti = pulsante("Movimenti", "CmdMovimenti");
    cmdFTPTest = pulsante("FTP &Test connessione", "cmdFTPTest");
    cmdSave = pulsante("&Salva", "cmdSave");
    cmdSave->setToolTip(QStringLiteral("Salva"));
    cmdESC = pulsante("Chiudi", "cmdESC");

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(BadgeImmagine(120));
    Picture1->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; eventFilter watches for the mouse release instead.
    Picture1->installEventFilter(this);

    lblRagioneSocialeObbligatoria = obbligatorio(this, "lblRagioneSocialeObbligatoria");
    lblPIvaObbligatoria = obbligatorio(this, "lblPIvaObbligatoria");
    // The marks are known by position: 0 for the Edicola code, 1 for the FIEG code, 2 to 4 for FTP
    // server, user and password. The rows below and ControlVisibility rely on these five entries.
    for (int i = 0; i < 5; ++i)
        lblDatiObbligatori.append(obbligatorio(this, "lblDatiObbligatori"));

    // Layout: register fields on the left, the type's own fields on the right.
    auto* campi = new QGridLayout;
    int r = 0;
    // Adds one row and moves r on, so the order of the calls is the order on screen. segno is the
    // optional asterisk in the third column.
    auto riga = [&](const char* testo, QWidget* campo, QWidget* segno = nullptr) {
        campi->addWidget(etichetta(testo), r, 0);
        campi->addWidget(campo, r, 1);
        if (segno)
            campi->addWidget(segno, r, 2);
        ++r;
    };
    riga("Ragione Sociale:", txtRagioneSociale, lblRagioneSocialeObbligatoria);
    riga("Indirizzo:", txtIndirizzo);
    riga("CAP:", txtCAP);
    riga("Città:", txtCitta);
    riga("Prov.:", txtProv);
    riga("Partita IVA:", txtPIVA, lblPIvaObbligatoria);
    riga("Codice Fiscale:", txtCF);
    riga("Telefono:", txtTel);
    riga("Cellulare:", txtCel);
    riga("Fax:", txtFax);
    riga("E-mail:", txtEmail);
    riga("Sito Web:", txtSito);

    auto* contabili = new QGridLayout(fraDatiContabili);
    int c = 0;
    const std::pair<const char*, QLineEdit*> contabiliCampi[] = {
        {"Banca:", txtBanca}, {"Piazza:", txtPiazza}, {"ABI:", txtABI}, {"CAB:", txtCAB}, {"CC:", txtCC}};
    for (const auto& [testo, campo] : contabiliCampi) {
        contabili->addWidget(etichetta(testo), c, 0);
        contabili->addWidget(campo, c, 1);
        ++c;
    }

    auto* tipo = new QGridLayout;
    int t = 0;
    // Works as riga does, but takes a label that already exists, because ControlVisibility must be
    // able to hide label and box together.
    auto rigaTipo = [&](QLabel* l, QWidget* campo, QWidget* segno = nullptr) {
        tipo->addWidget(l, t, 0);
        tipo->addWidget(campo, t, 1);
        if (segno)
            tipo->addWidget(segno, t, 2);
        ++t;
    };
    rigaTipo(lblTipoPagamento, cboTipoPagamento);
    rigaTipo(lblDocRiep, cboDocRiep);
    rigaTipo(lblCodFIEG, txtCodFIEG, lblDatiObbligatori[1]);
    rigaTipo(lblCodiceEdicola, txtCodiceEdicola, lblDatiObbligatori[0]);
    rigaTipo(lblFTPServer, txtFTPServer, lblDatiObbligatori[2]);
    rigaTipo(lblFTPUserName, txtFTPUserName, lblDatiObbligatori[3]);
    rigaTipo(lblFTPPassword, txtFTPPassword, lblDatiObbligatori[4]);
    rigaTipo(lblFTPPath, txtFTPPath);
    rigaTipo(lblINputFolder, txtINputFolder);
    rigaTipo(lblOutFolder, txtOutFolder);
    tipo->addWidget(optCorvalli, t, 0);
    tipo->addWidget(optAltri, t, 1);
    ++t;
    tipo->addWidget(cmdFTPTest, t++, 1);
    rigaTipo(lblBarcodecli, txtBarcodecli);
    rigaTipo(lblSaldobadge, TxtSaldobadge);
    auto* card = new QHBoxLayout;
    card->addWidget(CmdCodCliente);
    card->addWidget(CmdMovimenti);
    tipo->addLayout(card, t++, 1);
    tipo->addWidget(Picture1, t++, 1);
    // The empty row after the last control takes the spare height, which keeps the rows above it
    // together at the top.
    tipo->setRowStretch(t, 1);

    auto* sinistra = new QVBoxLayout;
    sinistra->addLayout(campi);
    sinistra->addWidget(fraDatiContabili);
    auto* corpo = new QHBoxLayout;
    corpo->addLayout(sinistra);
    corpo->addLayout(tipo);

    auto* piede = new QHBoxLayout;
    // This asterisk is not in lblDatiObbligatori, so the legend stays visible whatever the type.
    piede->addWidget(obbligatorio(this, "lblLegenda"));
    piede->addWidget(etichetta("Dati Obbligatori"));
    piede->addStretch();
    piede->addWidget(cmdSave);
    piede->addWidget(cmdESC);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(corpo);
    layout->addLayout(piede);

    for (QLineEdit* e : {txtRagioneSociale, txtIndirizzo, txtCAP, txtCitta, txtProv, txtPIVA, txtCF, txtTel, txtCel, txtFax,
                         txtEmail, txtSito, txtBanca, txtPiazza, txtABI, txtCAB, txtCC, txtCodFIEG, txtFTPServer,
                         txtFTPUserName, txtFTPPassword})
        FocusHighlightAttach(e, true);
    FocusHighlightAttach(txtCodiceEdicola, false);
    FocusHighlightAttach(cboTipoPagamento, true);
    // These two boxes hold codes of fixed length, which eventFilter pads when the focus leaves
    // them.
    txtCodiceEdicola->installEventFilter(this);
    txtCodFIEG->installEventFilter(this);

    // The choice is copied into mIDTipoPagamento at once, and Save reads that field, not the list.
    // An index of -1, as when the list is emptied, leaves the field unchanged.
    connect(cboTipoPagamento, &QComboBox::currentIndexChanged, this, [this](int indice) {
        if (indice >= 0)
            mIDTipoPagamento = VoceChiave(cboTipoPagamento, indice);
    });
    connect(cmdSave, &QPushButton::clicked, this, &frmSoggetto::cmdSave_Click);
    connect(cmdESC, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdFTPTest, &QPushButton::clicked, this, &frmSoggetto::cmdFTPTest_Click);
    connect(CmdMovimenti, &QPushButton::clicked, this, &frmSoggetto::CmdMovimenti_Click);
    connect(CmdCodCliente, &QPushButton::clicked, this, &frmSoggetto::CmdCodCliente_Click);
    // Leaving without saving reports no change, so the list that opened the editor is not read
    // again.
    connect(this, &QDialog::rejected, this, [this] { ret = false; });

    // The state the window is built with, also the layout of a type code it does not know.
    ControlVisibility(QString());
}

// Defined where CSoggetto.h is included, because deleting the object held by mSoggetto needs the
// complete type.
frmSoggetto::~frmSoggetto() = default;

// Only stores the two keys; the record is read when Form_Load runs.
void frmSoggetto::Initialize(int pIDSoggetto, const QString& pIDTipoSoggetto)
{
    IDSoggetto = pIDSoggetto;
    IDTipoSoggetto = pIDTipoSoggetto;
}

QString frmSoggetto::TipoSoggettoGet(const QString& IDTipoSoggetto)
{
    // The leading :: reaches the free function. Without it the method would call itself without
    // end.
    return ::TipoSoggettoGet(IDTipoSoggetto);
}

// Brings a code to 3 digits for DL and 4 for ED by adding zeros on the left and keeping the
// rightmost characters. For ED, "27" becomes "0027" and "12345" becomes "2345"; for DL, "7"
// becomes "007". Other types get an empty string, so callers must check the type before they
// overwrite a box with the result.
QString frmSoggetto::FormattaCodEDDL(const QString& Codice, const QString& TipoSoggetto)
{
    int cifre = 0;
    if (tipoE(TipoSoggetto, "DL"))
        cifre = 3;
    else if (tipoE(TipoSoggetto, "ED"))
        cifre = 4;
    if (cifre == 0)
        return QString();
    return Codice.rightJustified(cifre, QLatin1Char('0')).right(cifre);
}

// Handles clicks on the picture and the padding of the two codes. The click is consumed by
// returning true; a focus event is passed on to the base class after the text is changed, so the
// box still learns that it lost the focus.
bool frmSoggetto::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Picture1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Picture1_Click();
        return true;
    }
    // The Edicola code is padded whatever the party's type, always with the ED rule of 4 digits.
    // The FIEG box is padded for DL only, because ET and SE use it for a code of up to 7
    // characters.
    if (watched == txtCodiceEdicola && uscitaVera(event))
        txtCodiceEdicola->setText(FormattaCodEDDL(txtCodiceEdicola->text(), QStringLiteral("ED")));
    else if (watched == txtCodFIEG && uscitaVera(event) && tipoE(IDTipoSoggetto, "DL"))
        txtCodFIEG->setText(FormattaCodEDDL(txtCodFIEG->text(), QStringLiteral("DL")));
    return FinestraDialogo::eventFilter(watched, event);
}

// Loads the record named by IDSoggetto and IDTipoSoggetto, which must be set beforehand. It also
// runs again after a card is assigned, so it starts from a new CSoggetto and resets ret.
void frmSoggetto::Form_Load()
{
    ret = false;
    mSoggetto = std::make_unique<CSoggetto>();
    mSoggetto->Initialize(IDSoggetto, IDTipoSoggetto);
    setWindowIcon(SoggettoIcona(IDTipoSoggetto));
    setWindowTitle(TipoSoggettoGet(IDTipoSoggetto));
    int argomento = kNessunArgomento;
    for (const AiutoTipo& a : kAiuto)
        if (tipoE(IDTipoSoggetto, a.tipo))
            argomento = a.argomento;
    HelpContextSet(this, argomento);
    // Has to precede SoggettoLoad: the load ends in ControlVisibility, which locks the window for
    // ET and SE, and unlocking afterwards would undo that.
    SbloccaTutto();
    SoggettoLoad();
}

// Copies the record into the controls. ControlVisibility is called at the end because it shortens
// the FIEG box and, for ET and SE, sets its text once more.
void frmSoggetto::SoggettoLoad()
{
    const CSoggetto& s = *mSoggetto;
    IDSoggetto = s.IDSoggetto();
    // The code is loaded whole; the type's own limit comes with its layout.
    txtCodFIEG->setMaxLength(ColonnaLarghezza(QStringLiteral("Soggetti"), QStringLiteral("CodiceFIEG")));
    const std::pair<QLineEdit*, QString> testi[] = {
        {txtRagioneSociale, s.RagioneSociale()}, {txtIndirizzo, s.Indirizzo()}, {txtCAP, s.CAP()},
        {txtCitta, s.Citta()},                   {txtProv, s.Provincia()},      {txtPIVA, s.PIVA()},
        {txtCF, s.CF()},                         {txtTel, s.Tel()},             {txtCel, s.Cel()},
        {txtFax, s.Fax()},                       {txtEmail, s.Email()},         {txtSito, s.Sito()},
        {txtBanca, s.Banca()},                   {txtPiazza, s.Piazza()},       {txtABI, s.ABI()},
        {txtCAB, s.CAB()},                       {txtCC, s.CC()},               {txtCodFIEG, s.CodiceFIEG()},
        {txtCodiceEdicola, s.CodiceEdicola},     {txtFTPServer, s.FTPServer()}, {txtFTPUserName, s.FTPUserName()},
        {txtFTPPassword, s.FTPPassword()},       {txtFTPPath, s.FTPPath},
    };
    for (const auto& [box, testo] : testi)
        box->setText(testo);

    // The reset comes before the list is filled, since the selection made while filling writes
    // this field through currentIndexChanged. In the reverse order it would wipe the record's
    // payment type.
    mIDTipoPagamento = 0;
    TipiPagamentoLoad(cboTipoPagamento, s.IDTipoPagamento());
    TipDocumentiRiepilogativiLoad(s.DocumentoRiepilogativo);

    // Only customers have a card. For other types the boxes are emptied, so nothing remains from
    // an earlier load.
    if (tipoE(IDTipoSoggetto, "CL")) {
        BadgeLoad();
    } else {
        txtBarcodecli->clear();
        TxtSaldobadge->clear();
    }
    // The two exchange folders are not fields of CSoggetto; they are read here and written by
    // FolderSave in cmdSave_Click.
    if (tipoE(IDTipoSoggetto, "DL")) {
        txtINputFolder->setText(InputFolderGet());
        txtOutFolder->setText(OutputFolderGet());
    } else {
        txtINputFolder->clear();
        txtOutFolder->clear();
    }
    // A new party, with id 0, starts on optCorvalli whatever the object says; a stored one shows
    // its own setting.
    if (IDSoggetto != 0 && !s.DLCorvalli())
        optAltri->setChecked(true);
    else
        optCorvalli->setChecked(true);
    // A card is issued to a customer that is stored, never to one still to be saved.
    CmdCodCliente->setEnabled(IDSoggetto > 0);
    ControlVisibility(IDTipoSoggetto);
}

// Reads only the card code and the balance, so CmdMovimenti_Click can refresh these two boxes
// without touching the rest of the form.
void frmSoggetto::BadgeLoad()
{
    Procedura("SoggettoLoad", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // Takes the lowest codbadge, the same choice frmMovimenti makes, so both windows show the
        // same card and balance.
        Query q(cn, QStringLiteral("SELECT codbadge, saldo FROM Badge WHERE idcliente = ? ORDER BY codbadge LIMIT 1"), {IDSoggetto});
        q.execOrThrow();
        if (q.next()) {
            txtBarcodecli->setText(q.value(0).toString().trimmed());
            TxtSaldobadge->setText(q.value(1).isNull() ? QStringLiteral("0") : NumeroTestoRegionale(q.value(1)));
        } else {
            txtBarcodecli->setText(kNonPresente);
            TxtSaldobadge->setText(kNonPresente);
        }
    });
}

// The position of an entry is also its stored value: Save writes currentIndex() back. Adding or
// reordering entries therefore changes the meaning of stored records.
void frmSoggetto::TipDocumentiRiepilogativiLoad(int DocumentoRiepilogativo)
{
    cboDocRiep->clear();
    cboDocRiep->addItem(QStringLiteral("Nessuno"), 0);
    cboDocRiep->addItem(QStringLiteral("Fattura Differita"), 1);
    cboDocRiep->addItem(QStringLiteral("Estratto Conto"), 2);
    // A stored value from 0 to 2 selects its entry. One outside, such as 5, gives -1: nothing is
    // selected, and Save then leaves the stored value alone.
    cboDocRiep->setCurrentIndex(DocumentoRiepilogativo >= 0 && DocumentoRiepilogativo < cboDocRiep->count() ? DocumentoRiepilogativo : -1);
}

// Shows the groups of controls that belong to the type, then applies the special rules for the
// FIEG box. It can be repeated for another type, because each group is set to shown or hidden on
// every call.
void frmSoggetto::ControlVisibility(const QString& tipo)
{
    struct Gruppo {
        QList<QWidget*> controlli;
        const char* tipi;  // the types that show the group
        bool costruito;    // the state the window is built with
    };
    // Label and box sit in the same group so that they appear together. A control left out of the
    // table stays visible for all types.
    const Gruppo gruppi[] = {
        {{txtCodiceEdicola, lblCodiceEdicola, txtFTPServer, lblFTPServer, txtFTPUserName, lblFTPUserName, txtFTPPassword,
          lblFTPPassword},
         "DL",
         false},
        {{txtCodFIEG, lblCodFIEG}, "ET SE DL", false},
        {{txtFTPPath, lblFTPPath, cmdFTPTest}, "DL", false},
        {{txtINputFolder, lblINputFolder, txtOutFolder, lblOutFolder, optCorvalli, optAltri}, "DL", true},
        {{lblDatiObbligatori[0], lblDatiObbligatori[1], lblDatiObbligatori[2], lblDatiObbligatori[3], lblDatiObbligatori[4]},
         "DL",
         false},
        {{lblPIvaObbligatoria}, "ED", false},
        {{cboTipoPagamento, lblTipoPagamento}, "CL FO DL VE", true},
        {{cboDocRiep, lblDocRiep}, "CL", false},
        {{txtBarcodecli, lblBarcodecli, TxtSaldobadge, lblSaldobadge, CmdCodCliente, CmdMovimenti}, "CL", false},
        {{Picture1}, "CL", true},
    };
    const bool noto = tipoNoto(tipo);
    for (const Gruppo& g : gruppi) {
        // A known type is looked up in the group's list; an unknown one takes the built state. So
        // "VE" shows the payment type and no other group, while an empty code shows the groups
        // marked true.
        const bool visibile = noto ? tipoTra(tipo, g.tipi) : g.costruito;
        for (QWidget* w : g.controlli)
            w->setVisible(visibile);
    }

    if (tipoE(tipo, "ET") || tipoE(tipo, "SE")) {
        lblCodFIEG->setText(QStringLiteral("Codice NAZ.:"));
        txtCodFIEG->setMaxLength(7);
        // The code is taken from the record again, now under the limit of 7. Before the first
        // Form_Load there is no record, and the box is left empty.
        txtCodFIEG->setText(mSoggetto ? mSoggetto->CodiceFIEG() : QString());
        // Publishers come from the distributors' files: they are looked at here, not changed.
        cmdSave->setEnabled(false);
        BloccaTutto();
    } else if (tipoE(tipo, "DL")) {
        lblCodFIEG->setText(QStringLiteral("Codice FIEG:"));
        // Shortening the limit also cuts text already in the box, so a longer stored code appears
        // here with its first 3 characters.
        txtCodFIEG->setMaxLength(3);
    }
}

// Undoes BloccaTutto before each load. It does not touch the enabled state of the text boxes, so
// the bank details stay disabled.
void frmSoggetto::SbloccaTutto()
{
    cmdSave->setEnabled(true);
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->setReadOnly(false);
    for (QComboBox* c : findChildren<QComboBox*>())
        c->setEnabled(true);
}

// findChildren searches the whole window, group box included, so a text box or list added later is
// locked as well. Buttons are not covered; the caller turns cmdSave off itself.
void frmSoggetto::BloccaTutto()
{
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->setReadOnly(true);
    // A drop-down list cannot be made read-only: it is disabled instead.
    for (QComboBox* c : findChildren<QComboBox*>())
        c->setEnabled(false);
}

// Checks, then stores folders and record, and closes the window only if the record was saved. Each
// failed check returns early with the window still open and the typed text intact.
void frmSoggetto::cmdSave_Click()
{
    struct Controllo {
        QLineEdit* campo;
        const char* tipo;  // nullptr: every type
        const char* messaggio;
    };
    // Checked from top to bottom, stopping at the first empty box, so the user gets one message at
    // a time. An ED party without a tax number passes the first row and stops at the second; the
    // DL rows are skipped for it.
    const Controllo controlli[] = {
        {txtRagioneSociale, nullptr, "E' necessario specificare la ragione Sociale "},
        {txtPIVA, "ED", "E' necessario specificare la Partita IVA"},
        {txtCodiceEdicola, "DL", "E' necessario specificare il Codice Edicola "},
        {txtFTPServer, "DL", "E' necessario specificare il Server FTP "},
        {txtFTPUserName, "DL", "E' necessario specificare lo username FTP "},
        {txtFTPPassword, "DL", "E' necessario specificare la password FTP "},
        {txtINputFolder, "DL", "E' Necessario specificare la cartella di INput"},
        {txtOutFolder, "DL", "E' Necessario specificare la cartella di Output"},
    };
    for (const Controllo& c : controlli) {
        if (c.tipo && !tipoE(IDTipoSoggetto, c.tipo))
            continue;
        if (c.campo->text().isEmpty()) {
            MsgBox(QString::fromLatin1(c.messaggio), vbExclamation);
            return;
        }
    }
    // The trade code names the distributor's exchange folder.
    if (tipoE(IDTipoSoggetto, "DL") && !txtCodFIEG->text().isEmpty() && !IsSafeFolderName(txtCodFIEG->text())) {
        MsgBox(QStringLiteral("Il Codice FIEG dà il nome alla cartella dei flussi del distributore: può contenere solo lettere, "
                              "cifre, \"-\" e \"_\"."),
               vbExclamation);
        // Sends the user back to the box to correct. The reason is one that uscitaVera does not
        // filter out.
        txtCodFIEG->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The folders are stored apart from the record and before it. If that fails the user is
    // warned, and the record is saved all the same.
    if (tipoE(IDTipoSoggetto, "DL") && !FolderSave(txtINputFolder->text(), txtOutFolder->text()))
        MsgBox(QStringLiteral("Le cartelle non sono state salvate"), vbExclamation);
    if (!Save()) {
        MsgBox(QStringLiteral("Impossibile completare l'operazione."), vbExclamation, QStringLiteral("Salva Soggetto"));
        return;
    }
    // The one place where ret becomes true. It is set before accept(), so the opener finds it when
    // exec() returns.
    ret = true;
    accept();
}

// Copies the boxes into mSoggetto and stores it, returning whether that worked. Form_Load must
// have run, since the pointer is used unchecked. The bank details are not copied: their boxes
// cannot be edited, and the object keeps what it loaded.
bool frmSoggetto::Save()
{
    CSoggetto& s = *mSoggetto;
    s.setRagioneSociale(txtRagioneSociale->text());
    s.setIndirizzo(txtIndirizzo->text());
    s.setCAP(txtCAP->text());
    s.setProvincia(txtProv->text());
    s.setPIVA(txtPIVA->text());
    s.setCitta(txtCitta->text());
    s.setCF(txtCF->text());
    s.setTel(txtTel->text());
    s.setFax(txtFax->text());
    s.setSito(txtSito->text());
    s.setEmail(txtEmail->text());
    s.setCel(txtCel->text());
    s.setCodiceFIEG(txtCodFIEG->text());
    s.CodiceEdicola = txtCodiceEdicola->text();
    s.setFTPServer(txtFTPServer->text());
    s.setFTPUserName(txtFTPUserName->text());
    s.setFTPPassword(txtFTPPassword->text());

    const QString percorso = PercorsoFtpNormalizza(txtFTPPath->text());
    // The box shows the path in the form in which it is stored, even if the save then fails.
    txtFTPPath->setText(percorso);
    s.FTPPath = percorso;

    // 0 is the value SoggettoLoad resets the field to, so it means that no payment type was
    // chosen; 3 is stored in its place.
    s.setIDTipoPagamento(mIDTipoPagamento != 0 ? mIDTipoPagamento : 3);
    s.setDLCorvalli(optCorvalli->isChecked());
    // Nothing selected (a stored setting outside the list) keeps the stored setting.
    if (cboDocRiep->currentIndex() >= 0)
        s.DocumentoRiepilogativo = cboDocRiep->currentIndex();
    return s.Save();
}

// Reduces the outcome to yes or no; cmdFTPTest_Click uses FTPProva directly because it needs to
// know which step failed.
bool frmSoggetto::DLFTPConnectionTest()
{
    return FTPProva().esito == FtpProva::Riuscita;
}

// Tries the account as typed, without saving anything first, and returns the outcome without
// showing a message. An unsuccessful test is logged here with the server's name.
FtpProva frmSoggetto::FTPProva()
{
    FtpProva prova;
    Confine([&] {
        // The account and the initial path as the boxes hold them, the path as it would be stored.
        cFTP ftp;
        prova = ftp.ConnectionTest(txtFTPServer->text(), txtFTPUserName->text(), txtFTPPassword->text(),
                                   PercorsoFtpNormalizza(txtFTPPath->text()));
        if (prova.esito != FtpProva::Riuscita)
            // The client has logged the cause; the account's password is in no line.
            ErrorReport(QStringLiteral("DLFTPConnectionTest"), QString(),
                        Fallimento(QStringLiteral("Test FTP non riuscito: ") + txtFTPServer->text(), QStringLiteral("DLFTPConnectionTest")));
    }, [&](const Failure& f) {
        ErrorReport(QStringLiteral("DLFTPConnectionTest"), QString(), f);
        // A Failure raised during the test carries no step of its own, so it is reported as a
        // server problem, with its description as the detail.
        prova.esito = FtpProva::Server;
        prova.dettaglio = f.descrizione;
    });
    return prova;
}

// Asks first, then runs the test and turns its outcome into a message. Nothing is stored, so the
// test can be repeated after each correction.
void frmSoggetto::cmdFTPTest_Click()
{
    if (MsgBox(QStringLiteral("E' richiesta una connessione ad Internet attiva\nVuoi effettuare il test ora ?"), vbYesNo, kTitoloFtp)
        != vbYes)
        return;
    const FtpProva prova = FTPProva();
    if (prova.esito == FtpProva::Riuscita) {
        MsgBox(QStringLiteral("Operazione riuscita."), vbInformation, kTitoloFtp);
        return;
    }
    // The message says which step failed, so that the user knows what to correct.
    const QString server = txtFTPServer->text().trimmed();
    QString perche;
    switch (prova.esito) {
    case FtpProva::Server:
        perche = QStringLiteral("Il server FTP \"%1\" non risponde: controllare il nome del server e la connessione a Internet.").arg(server);
        break;
    case FtpProva::Account:
        perche = QStringLiteral("Il server FTP \"%1\" ha rifiutato il nome utente o la password.").arg(server);
        break;
    case FtpProva::Cartella:
        // Shows the normalized path, the one that was really tried: with "/in/" in the box the
        // message names "in".
        perche = QStringLiteral("L'accesso al server riesce, ma la cartella \"%1\" non esiste o non è accessibile.")
                     .arg(PercorsoFtpNormalizza(txtFTPPath->text()));
        break;
    // Success has already returned above; the case is here so that the switch covers this value
    // too.
    case FtpProva::Riuscita:
        break;
    }
    if (!prova.dettaglio.isEmpty())
        perche += QStringLiteral("\nRisposta: ") + prova.dettaglio;
    MsgBox(QStringLiteral("Impossibile completare l'operazione.\n") + perche, vbExclamation, kTitoloFtp);
}

// The movements window works on the customer id alone, which must be set before exec() because its
// load reads the card by it.
void frmSoggetto::CmdMovimenti_Click()
{
    auto* movimenti = Finestre::PreparaSegnalando<frmMovimenti>("CmdMovimenti_Click", QStringLiteral("frmMovimenti"));
    if (!movimenti)
        return;
    movimenti->IDSoggetto = IDSoggetto;
    movimenti->exec();
    // A top-up changes the balance: show it as now stored, keeping the other fields.
    if (tipoE(IDTipoSoggetto, "CL"))
        BadgeLoad();
}

// Assigns a card code, generated or read in, to a stored customer. A missing id and a cancelled
// box both end without a write.
void frmSoggetto::CmdCodCliente_Click()
{
    const bool assegnato = Procedura("CmdCodCliente_Click", false, [&] {
        // The button is already disabled without a stored customer; this check keeps the rule even
        // if the method is called in another way.
        if (IDSoggetto <= 0)
            throw Fallimento(QStringLiteral("Cliente non ancora salvato"), QStringLiteral("CmdCodCliente_Click"));
        QString codice;
        if (MsgBox(QStringLiteral("Vuoi Generare il codice automaticamente?\n"), vbYesNo, kTitoloBadge) == vbNo) {
            const QString letto =
                InputBox(QStringLiteral("Spara il Barcode che si vuole assegnare"), QStringLiteral("INSERIMENTO BARCODE"), QStringLiteral("0"));
            // A cancelled box issues nothing.
            if (letto.isEmpty())
                return false;
            // A code that was read in is passed on, while the other branch passes an empty one to
            // have it generated.
            codice = BadgeCodiceScegli(letto);
        } else {
            codice = BadgeCodiceScegli(QString());
        }
        // A first card is saved without more questions. When the customer already has one,
        // changing its code needs a second yes; after a no the old code stays.
        if (!BadgeClienteHaCard(IDSoggetto))
            BadgeCodiceSalva(IDSoggetto, codice);
        else if (MsgBox(QStringLiteral("Il Codice Badge è già Esistente\nSei Sicuro di volerlo cambiare?"), vbYesNo, kTitoloBadge) == vbYes)
            BadgeCodiceSalva(IDSoggetto, codice);
        return true;
    });
    if (!assegnato)
        return;
    // Loads the party again from the start, which brings the new code and its balance into the
    // boxes.
    Form_Load();
}

void frmSoggetto::Picture1_Click()
{
    // This window is requested by name and handled as a plain QWidget, so this code needs no
    // knowledge of its class. A null result means it could not be prepared, and nothing is shown.
    if (QWidget* fidelity = Finestre::PreparaSegnalando("Picture1_Click", QStringLiteral("frmfidelity")))
        Finestre::ModaleMostra(fidelity);
}
