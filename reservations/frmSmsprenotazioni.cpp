/*
 * Sends a text message to the customers of the ticked reserved issues and records on each issue
 * that the customer was told. The base class searches and lists the issues, the account panel
 * Frame3 sends and shows the credit, and List1 logs each customer's outcome. The window isn't
 * modal: it disables the main window when it loads and enables it again when it is hidden. During
 * a run mInCorso and mCercando block a second run, a search and the closing, because the run
 * processes events between messages.
 */
#include "reservations/frmSmsprenotazioni.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/WindowRegistry.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "reservations/AccountSmsPannello.h"
#include "reservations/InvioSms.h"
#include "reservations/ListePrenotazioni.h"
#include "reservations/PannelloCaricamento.h"
#include "sms/Costanti.h"

namespace {
const QString kSelezione = QStringLiteral("selezione");
}  // namespace

// The two extra columns, the second with width 0, must keep the order in which AltreColonne
// returns their values.
frmSmsprenotazioni::frmSmsprenotazioni(QWidget* parent)
    : ListaUsciteAperte(0, {QStringLiteral("SMS"), QStringLiteral("IDPRENOTAZIONEUSCITA")}, {500, 0}, parent)
{
    setObjectName(QStringLiteral("frmSmsprenotazioni"));
    setWindowTitle(QStringLiteral("INVIO SMS PRENOTAZIONI CLIENTI"));
    setModal(false);

    Frame3 = new AccountSmsPannello(QStringLiteral("Utente"), this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    CmdSMS = PulsanteCrea(this, QStringLiteral("Invio &SMS"), "CmdSMS");
    const RiquadroInvio corsa = RiquadroInvioCrea(this, "lblStato");
    Frameinvio = corsa.frame;
    lblStato = corsa.stato;
    List1 = corsa.log;
    Text2 = corsa.crediti;
    Command5 = PulsanteCrea(this, QStringLiteral("&Esci"), "Command5");
    Command5->setToolTip(QStringLiteral("Esce dal programma"));
    Command5->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    // The list side gets a widget of its own, so that ListaImpagina can lay it out there and the
    // window's layout can place it beside the account panel and the log.
    auto* sinistra = new QWidget(this);
    ListaImpagina(sinistra, FrameRicerca1, lvwPrenotazioni, frameLoad, LblRecordCount, {cmdSelectAll, CmdSMS}, cmdCloseDue);
    auto* destra = new QVBoxLayout;
    destra->addWidget(Frame3);
    auto* crediti = new QHBoxLayout;
    crediti->addWidget(new QLabel(QStringLiteral("Crediti"), this));
    crediti->addWidget(Text1);
    destra->addLayout(crediti);
    destra->addWidget(Frameinvio, 1);
    destra->addWidget(Command5, 0, Qt::AlignRight);
    auto* h = new QHBoxLayout(this);
    h->addWidget(sinistra, 3);
    h->addLayout(destra, 2);
    resize(1000, 600);

    // Saves the account before asking for the credit. Ignored during a run, whose messages go out
    // through the same panel.
    connect(Frame3->Command2, &QPushButton::clicked, this, [this] {
        if (mInCorso || AccountSmsPannello::InScambio())
            return;
        Frame3->Salva();
        Frame3->Credito(Text1);
    });
    connect(CmdSMS, &QPushButton::clicked, this, [this] { CmdSMS_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { reject(); });
}

// Does nothing when no main window is registered.
void frmSmsprenotazioni::principaleAbilita(bool abilitata)
{
    if (QWidget* principale = WindowRegistry::existing(QStringLiteral("frmNevariMain")))
        principale->setEnabled(abilitata);
}

void frmSmsprenotazioni::Caricamento()
{
    principaleAbilita(false);
    ListaUsciteAperte::Caricamento();
    Frameinvio->hide();
    List1->clear();
    lblStato->clear();
    Frame3->Carica(Text1);
}

// A spontaneous hide comes from the window system, for example on minimising, and leaves the main
// window disabled. Only a hide by the program itself gives it back; without this it would stay
// disabled after closing.
void frmSmsprenotazioni::hideEvent(QHideEvent* event)
{
    ListaUsciteAperte::hideEvent(event);
    if (!event->spontaneous())
        principaleAbilita(true);
}

QStringList frmSmsprenotazioni::AltreColonne(const Query& q) const
{
    return {q.value(QStringLiteral("SMS")).toInt() != 0 ? QStringLiteral("SI") : QStringLiteral("NO"),
            q.value(QStringLiteral("IDPrenotazioneUscita")).toString()};
}

// The total counts the rows in the list, while select-all is enabled from the count passed in.
// Making the first row current gives the list a selection at once.
void frmSmsprenotazioni::RicercaFinita(int righe)
{
    const int n = lvwPrenotazioni->topLevelItemCount();
    if (n > 0)
        lvwPrenotazioni->setCurrentItem(lvwPrenotazioni->topLevelItem(0));
    LblRecordCount->setText(QStringLiteral("Totale Records Trovati: ") + QString::number(n));
    if (righe > 0)
        cmdSelectAll->setEnabled(true);
}

// Goes through the ticked rows one by one: finds the phone number, builds the text, sends it,
// records an accepted message and logs the outcome.
void frmSmsprenotazioni::CmdSMS_Click()
{
    if (mInCorso || mCercando || AccountSmsPannello::InScambio())
        return;
    // The list stays as it is until the run ends: no search meanwhile.
    mInCorso = true;
    // righe holds pointers to the list's items, and a search that cleared the list would leave
    // them dangling.
    mCercando = true;
    // Runs on each way out, early returns and exceptions included, so the window can't remain
    // locked.
    const auto fine = qScopeGuard([this] {
        mInCorso = false;
        mCercando = false;
        CmdSMS->setEnabled(true);
    });
    Frame3->Credito(Text1);
    if (lvwPrenotazioni->topLevelItemCount() == 0) {
        MsgBox(QStringLiteral("Nessun destinatario selezionato"), vbCritical, kSelezione);
        return;
    }
    const QList<QTreeWidgetItem*> righe = spuntate();
    if (righe.isEmpty()) {
        MsgBox(QStringLiteral("Nessun destinatario selezionato"), vbCritical, kSelezione);
        Frame3->Credito(Text1);
        return;
    }
    // Nothing is sent without a gateway or an account that could be read.
    if (!Frame3->Pronto(true))
        return;
    CmdSMS->setEnabled(false);
    // The handler is outside the loop: a failure ends the run for the remaining rows, while issues
    // already recorded keep their mark.
    Confine(
        [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            for (QTreeWidgetItem* riga : righe) {
                Frameinvio->show();
                const QString nome = riga->text(cCliente).trimmed();
                const QString cifre = SoloCifre(NumeroCliente(cn, riga->text(cIDCliente).toInt()));
                // A number without digits is logged and skipped; the run goes on with the next
                // row.
                if (cifre.isEmpty()) {
                    List1->addItem(QStringLiteral("Invio a ") + nome + QStringLiteral(" Non Inviato numero di telefono non valido"));
                    continue;
                }
                const QString testo = TestoRitiro(riga->text(cTestata), riga->text(cUscita));
                lblStato->setText(QStringLiteral("invio sms a ") + nome);
                Frame3->Credito(Text2);
                // This code stays if the row already shows "SI" and the user declines to repeat,
                // so the row is logged without a message being sent. With "NO" the question isn't
                // asked.
                short codice = kGiaAvvertito;
                if (riga->text(cSMS) == QLatin1String("NO")
                    || MsgBox(QStringLiteral("Sicuro di voler ripetere l'invio del sms?"), vbYesNo | vbExclamation) == vbYes)
                    codice = Frame3->Invia(testo, Frame3->Textnomevis->text(), cifre);
                const EsitoSms esito = EsitoInvio(codice);
                // Only an accepted message marks the issue; a refused or skipped one leaves it as
                // it was.
                if (codice == VelmoSMS::kAccettato)
                    PrenotazioneUscitaAvvisata(cn, riga->text(cIDPrenotazioneUscita).toInt());
                Frame3->Credito(Text2);
                // Lets the window repaint between messages. It also delivers clicks, which is why
                // the run's flags are needed.
                QCoreApplication::processEvents();
                List1->addItem(RigaInvio(nome, esito));
            }
        },
        [](const Failure& f) {
            ErrorReport(QStringLiteral("Invio SMS"), QString(), f);
            ErrorReport(QStringLiteral("Invio SMS"), QStringLiteral("Invio SMS - Error: ") + f.descrizione, f);
        });
    Frame3->Credito(Text1);
}

// Ignored during a run, so that neither "Esci" nor Escape closes the window while its rows are in
// use.
void frmSmsprenotazioni::reject()
{
    if (!mInCorso)
        ListaUsciteAperte::reject();
}
