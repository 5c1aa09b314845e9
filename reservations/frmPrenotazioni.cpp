#include "reservations/frmPrenotazioni.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Procedura.h"
#include "core/lookups/ListaReport.h"
#include "parties/SoggettoSearch.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"
#include "reservations/PannelloCaricamento.h"
#include "reservations/PrenotazioniStampa.h"

namespace {

constexpr int kTipoQuotidiano = 2;

QPushButton* pulsante(QWidget* owner, const QString& testo, const char* nome)
{
    auto* b = new QPushButton(testo, owner);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

QString data(const QVariant& v, const QString& senza)
{
    const QDateTime d = ColonnaData(v);
    return v.isNull() || !d.isValid() ? senza : d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The list's texts of one row of vPrenotazioni.
QStringList testiRiga(const Query& q)
{
    QString uscita;
    if (ColonnaIntero(q.value(QStringLiteral("IDUscita"))) != 0)
        uscita = ColonnaTesto(q.value(QStringLiteral("NumeroCopertina"))) + QStringLiteral(" - - ") +
                 data(q.value(QStringLiteral("DataUscita")), QString());
    else if (const int giorno = ColonnaIntero(q.value(QStringLiteral("GiornoSettimana")));
             ColonnaIntero(q.value(QStringLiteral("IDTipoProdotto"))) == kTipoQuotidiano && giorno != 0)
        uscita = frmPrenotazioni::GetDays(giorno);
    else
        uscita = QStringLiteral("prossima");
    const QVariant numero = q.value(QStringLiteral("NumeroUScite"));
    return {ColonnaTesto(q.value(QStringLiteral("RagioneSociale"))),
            ColonnaTesto(q.value(QStringLiteral("Testata"))),
            uscita,
            data(q.value(QStringLiteral("DataOrdine")), QStringLiteral("01/10/1900")),
            ColonnaTesto(q.value(QStringLiteral("CopiePrenotate"))),
            numero.isNull() || ColonnaIntero(numero) == 0 ? QStringLiteral("--------") : ColonnaTesto(numero),
            ColonnaTesto(q.value(QStringLiteral("CopieEvase"))),
            ColonnaTesto(q.value(QStringLiteral("IDUscita")))};
}

}  // namespace

frmPrenotazioni::frmPrenotazioni(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmPrenotazioni"));
    setWindowTitle(QStringLiteral("Prenotazioni"));
    setModal(true);
    FrameRicerca = new QGroupBox(QStringLiteral("Ricerca"), this);
    FrameRicerca->setObjectName(QStringLiteral("FrameRicerca"));
    txtCliente = new QLineEdit(FrameRicerca);
    txtCliente->setObjectName(QStringLiteral("txtCliente"));
    txtTitolo = new QLineEdit(FrameRicerca);
    txtTitolo->setObjectName(QStringLiteral("txtTitolo"));
    for (QLineEdit* t : {txtCliente, txtTitolo}) {
        t->setReadOnly(true);
        t->installEventFilter(this);
    }
    txtCliente->setText(QStringLiteral("Selezionare un Cliente..."));
    cmdFind = pulsante(FrameRicerca, QStringLiteral("&Cerca"), "cmdFind");
    auto* r = new QGridLayout(FrameRicerca);
    r->addWidget(new QLabel(QStringLiteral("Cliente F8 :"), FrameRicerca), 0, 0);
    r->addWidget(txtCliente, 0, 1);
    r->addWidget(new QLabel(QStringLiteral("Titolo F6:"), FrameRicerca), 1, 0);
    r->addWidget(txtTitolo, 1, 1);
    r->addWidget(cmdFind, 0, 2, 2, 1);

    lvwPrenotazioni = ListaReportCrea(this,
                                      {QStringLiteral("Cliente"), QStringLiteral("Testata"), QStringLiteral("Uscita"), QStringLiteral("DataOrdine"),
                                       QStringLiteral("Prenotate"), QStringLiteral("Numero Uscite"), QStringLiteral("Evase"), QStringLiteral("IDUscita")},
                                      {1500, 2500, 2000, 1300, 900, 1300, 0, 0});
    lvwPrenotazioni->setObjectName(QStringLiteral("lvwPrenotazioni"));
    for (int c : {3, 4, 5})
        lvwPrenotazioni->headerItem()->setTextAlignment(c, Qt::AlignRight);
    LblRecordCount = new QLabel(this);
    LblRecordCount->setObjectName(QStringLiteral("LblRecordCount"));
    frameLoad = new PannelloCaricamento(QStringLiteral("Caricamento Prenotazioni in Corso..."), this);
    CmdNew = pulsante(this, QStringLiteral("Prenotazione &Nuovo Numero"), "CmdNew");
    CmdNewold = pulsante(this, QStringLiteral("Prenota&zione Vecchio Numero"), "CmdNewold");
    cmdModify = pulsante(this, QStringLiteral("&Visualizza"), "cmdModify");
    cmdDelete = pulsante(this, QStringLiteral("&Elimina"), "cmdDelete");
    cmdPrint = pulsante(this, QStringLiteral("&Stampa"), "cmdPrint");
    CmdClose = pulsante(this, QStringLiteral("Chiudi"), "CmdClose");

    auto* v = new QVBoxLayout(this);
    v->addWidget(FrameRicerca);
    v->addWidget(lvwPrenotazioni, 1);
    v->addWidget(frameLoad);
    v->addWidget(LblRecordCount);
    auto* p = new QHBoxLayout;
    for (QPushButton* b : {CmdNew, CmdNewold, cmdModify, cmdDelete, cmdPrint})
        p->addWidget(b);
    p->addStretch();
    p->addWidget(CmdClose);
    v->addLayout(p);
    resize(900, 560);

    connect(new QShortcut(QKeySequence(Qt::Key_F8), this), &QShortcut::activated, this, [this] { ClienteSearch(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this, [this] { TitoloSearch(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [] { HelpTopic(0); });
    connect(cmdFind, &QPushButton::clicked, this, [this] {
        IDProd = 0;
        PrenotazioniFind();
    });
    connect(lvwPrenotazioni, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { ItemSelect(i); });
    connect(CmdNew, &QPushButton::clicked, this, [this] { PrenotazioneNew(true); });
    connect(CmdNewold, &QPushButton::clicked, this, [this] { PrenotazioneNew(false); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { PrenotazioneModify(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { PrenotazioneDelete(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrenotazioniPrint(); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

frmPrenotazioni::~frmPrenotazioni() = default;

bool frmPrenotazioni::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == txtCliente)
        ClienteSearch();
    if (event->type() == QEvent::MouseButtonDblClick && watched == txtTitolo)
        TitoloSearch();
    return FinestraDialogo::eventFilter(watched, event);
}

void frmPrenotazioni::Caricamento()
{
    txtTitolo->setText(QStringLiteral("Tutti"));
    lvwPrenotazioni->clear();
    lvwPrenotazioni->show();
    frameLoad->hide();
    cmdPrint->setEnabled(false);
    LblRecordCount->clear();
    ItemSelect(nullptr);
}

void frmPrenotazioni::Chiusura()
{
    IDCliente = 0;
    txtCliente->setText(QStringLiteral("Selezionare un Cliente..."));
}

QString frmPrenotazioni::GetDays(int giorno)
{
    return QLocale(QLocale::Italian, QLocale::Italy).dayName(QDate(1899, 12, 30).addDays(giorno).dayOfWeek(), QLocale::LongFormat);
}

void frmPrenotazioni::ClienteSearch()
{
    if (mCercando)
        return;
    SoggettoSearch(SoggettiElenco{}, txtCliente, IDCliente, true, QStringLiteral("CL"));
    cmdFind->setFocus(Qt::OtherFocusReason);
}

bool frmPrenotazioni::TitoloSearch()
{
    if (mCercando)
        return false;
    IDProd = 0;
    const bool scelto = Procedura("TitoloSearch", false, [&] {
        QWidget* cerca = Finestre::Prepara(QStringLiteral("frmTitoloSearch"),
                                           {{"Sorgente", QStringLiteral("Prenotazioni")}, {"IDCliente", IDCliente}});
        Finestre::ModaleMostra(cerca, this);
        if (!Finestre::CampoGet(cerca, "ret").toBool())
            return false;
        IDProd = Finestre::CampoGet(cerca, "IDProd").toInt();
        return true;
    });
    if (!scelto)
        return false;
    txtTitolo->setText(QStringLiteral("Tutti"));
    PrenotazioniFind();
    lvwPrenotazioni->setFocus(Qt::OtherFocusReason);
    return true;
}

void frmPrenotazioni::PrenotazioniFind()
{
    // One search at a time: the rows run the window's events, and with them its buttons.
    if (mCercando)
        return;
    mCercando = true;
    lvwPrenotazioni->clear();
    mRicerca = PrenotazioniRicerca(IDCliente, IDProd);
    QList<QPair<int, QStringList>> righe;
    Procedura("PrenotazioniFind", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, mRicerca.sql(QStringLiteral("vPrenotazioni"), QStringLiteral("IDPrenotazione")), mRicerca.valori);
        q.execOrThrow();
        while (q.next())
            righe.append({ColonnaIntero(q.value(QStringLiteral("IDPrenotazione"))), testiRiga(q)});
    });
    bool fermata = false;
    if (!righe.isEmpty()) {
        lvwPrenotazioni->hide();
        frameLoad->Inizia(int(righe.size()));
        for (const auto& [chiave, testi] : righe) {
            if (frameLoad->Annullato()) {
                fermata = true;
                lvwPrenotazioni->clear();
                break;
            }
            QTreeWidgetItem* i = ListaReportAggiungi(lvwPrenotazioni, QString::number(chiave), testi);
            for (int c : {3, 4, 5})
                i->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            frameLoad->Avanza();
        }
    }
    frameLoad->hide();
    lvwPrenotazioni->show();
    const int n = lvwPrenotazioni->topLevelItemCount();
    if (n > 0) {
        lvwPrenotazioni->setCurrentItem(lvwPrenotazioni->topLevelItem(0));
        LblRecordCount->setText(QStringLiteral("Totale Records Trovati: ") + QString::number(n));
        cmdPrint->setEnabled(true);
    } else {
        cmdPrint->setEnabled(false);
        LblRecordCount->setText(QStringLiteral("Totale Records Trovati: 0"));
        if (!fermata)
            MsgBox(QStringLiteral("Nessuna Prenotazione Trovata !"), vbExclamation, ProgramTitle());
    }
    mCercando = false;
    ItemSelect(lvwPrenotazioni->currentItem());
}

void frmPrenotazioni::ItemSelect(QTreeWidgetItem* riga)
{
    IDPrenotazione = riga ? ListaReportChiave(riga).toInt() : 0;
    cmdModify->setEnabled(riga != nullptr);
    cmdDelete->setEnabled(riga != nullptr);
}

void frmPrenotazioni::PrenotazioneNew(bool nuovoNumero)
{
    if (mCercando)
        return;
    const bool ret = Procedura("PrenotazioneNew", false, [&] {
        QWidget* editor = Finestre::Prepara(QStringLiteral("frmPrenotazione"), {{"IDPrenotazione", 0},
                                                                                {"flgNuovoNumero", nuovoNumero},
                                                                                {"flgValorizzata", false},
                                                                                {"IDCliente", IDCliente},
                                                                                {"OnlyView", false}});
        return Finestre::ModaleRet(editor);
    });
    if (ret)
        PrenotazioniFind();
}

void frmPrenotazioni::PrenotazioneModify()
{
    QTreeWidgetItem* riga = lvwPrenotazioni->currentItem();
    if (mCercando || IDPrenotazione == 0 || !riga)
        return;
    lvwPrenotazioni->setEnabled(false);
    Procedura("PrenotazioneModify", [&] {
        QWidget* editor = Finestre::Prepara(QStringLiteral("frmPrenotazione"), {{"flgNuovoNumero", riga->text(7).toInt() == 0},
                                                                                {"IDPrenotazione", IDPrenotazione},
                                                                                {"flgValorizzata", false},
                                                                                {"OnlyView", true}});
        Finestre::ModaleMostra(editor, this);
    });
    lvwPrenotazioni->setEnabled(true);
}

bool frmPrenotazioni::PrenotazioneDelete()
{
    if (mCercando || IDPrenotazione == 0)
        return false;
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione ?"), vbYesNo | vbExclamation,
               QStringLiteral("Elimina prenotazione")) == vbYes &&
        !::PrenotazioneDelete(IDPrenotazione))
        return false;
    PrenotazioniFind();
    return true;
}

bool frmPrenotazioni::PrenotazioniPrint()
{
    return PrenotazioniStampa("PrenotazioniPrint", mRicerca, QStringLiteral("vPrenotazioniPrint"), QStringLiteral("ReportPrenotazioni.rpt"),
                              QStringLiteral("Prenotazioni.ttx"), QStringLiteral("Prenotazioni"), mStampa);
}
