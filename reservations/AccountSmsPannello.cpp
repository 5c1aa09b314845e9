/*
 * Builds the SMS account box and the frame that shows a sending run, and carries the windows'
 * credit reads and sends to the SMS library. Carica fills the boxes from the database and records
 * in mLeggibile whether the account could be read. Pronto combines that flag with the process-wide
 * inScambio and the gateway's settings, and both Credito and Invia ask it before they create a
 * VelmoSMS_CORE. The credentials of an exchange come from the boxes, so edits not yet saved by
 * Salva already count.
 */
#include "reservations/AccountSmsPannello.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AccountSms.h"
#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/Transazione.h"
#include "reservations/InvioSms.h"
#include "sms/VelmoSMS_CORE.h"

namespace {
// A plain bool without a lock: it stops a second call that arrives on the same thread while the
// first is still on the stack, not calls from other threads.
bool inScambio = false;
// The credit last read in this process, for the box when no exchange may start.
short ultimoCredito = 0;

// Marks the one exchange of the program while it waits.
struct Scambio {
    // Does not nest: the end of an inner Scambio would clear the flag while the outer exchange
    // still runs, so Pronto has to be asked before one is made.
    Scambio() { inScambio = true; }
    // Clears the flag on every way out of the scope, an exception included; otherwise no later
    // exchange could start.
    ~Scambio() { inScambio = false; }
};

const QString kAggiorna = QStringLiteral("Aggiorna Parametri Invio SMS");
}  // namespace

// The widgets are children of the frame and the frame is a child of owner, so Qt deletes them
// together and the returned pointers are valid only as long as the frame lives.
RiquadroInvio RiquadroInvioCrea(QWidget* owner, const char* nomeStato)
{
    RiquadroInvio r;
    r.frame = new QGroupBox(QStringLiteral("Invio Sms in corso"), owner);
    r.frame->setObjectName(QStringLiteral("Frameinvio"));
    r.stato = new QLabel(r.frame);
    r.stato->setObjectName(QString::fromLatin1(nomeStato));
    r.log = new QListWidget(r.frame);
    r.log->setObjectName(QStringLiteral("List1"));
    QFont fisso(QStringLiteral("Courier New"));
    // Where Courier New is not installed, the hint steers Qt to another fixed-pitch font, which
    // keeps the log's columns aligned.
    fisso.setStyleHint(QFont::Monospace);
    r.log->setFont(fisso);
    r.crediti = new QLineEdit(r.frame);
    r.crediti->setObjectName(QStringLiteral("Text2"));
    r.crediti->setReadOnly(true);
    auto* v = new QVBoxLayout(r.frame);
    v->addWidget(r.stato);
    v->addWidget(r.log, 1);
    r.piede = new QHBoxLayout;
    r.piede->addWidget(new QLabel(QStringLiteral("Crediti"), r.frame));
    r.piede->addWidget(r.crediti);
    // The stretch takes the spare width, so a button the window appends to piede lands at the
    // right edge.
    r.piede->addStretch();
    v->addLayout(r.piede);
    return r;
}

// Command2 gets no connection here: Salva returns whether it saved, and the window that wires the
// button can act on that.
AccountSmsPannello::AccountSmsPannello(const QString& etichettaUtente, QWidget* parent)
    : QGroupBox(QStringLiteral("Dati sever SMS"), parent)
{
    setObjectName(QStringLiteral("Frame3"));
    Textid = new QLineEdit(this);
    Textid->setObjectName(QStringLiteral("Textid"));
    Textid->setMaxLength(100);
    Textpassw = new QLineEdit(this);
    Textpassw->setObjectName(QStringLiteral("Textpassw"));
    Textpassw->setMaxLength(100);
    Textpassw->setEchoMode(QLineEdit::Password);
    Textnomevis = new QLineEdit(this);
    Textnomevis->setObjectName(QStringLiteral("Textnomevis"));
    // The limit also cuts text set by code: a stored sender of 14 characters shows its first 11,
    // and Salva writes what the box shows.
    Textnomevis->setMaxLength(11);
    Command4 = new QPushButton(QStringLiteral("Vedi/Non vedi password"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command2 = new QPushButton(QStringLiteral("&Aggiorna"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // In a dialog an auto-default button can be pressed by Enter from a text box; without this,
    // Enter could show the password or save the account.
    for (QPushButton* b : {Command4, Command2})
        b->setAutoDefault(false);

    auto* f = new QFormLayout(this);
    f->addRow(etichettaUtente, Textid);
    auto* p = new QHBoxLayout;
    p->addWidget(Textpassw, 1);
    p->addWidget(Command4);
    f->addRow(QStringLiteral("Password"), p);
    f->addRow(QStringLiteral("Mittente"), Textnomevis);
    f->addRow(Command2);

    connect(Command4, &QPushButton::clicked, this, [this] { PasswordMostra(); });
    // A password typed anew is known, whatever the stored one was.
    connect(Textpassw, &QLineEdit::textEdited, this, [this] { mLeggibile = true; });
}

// After an unreadable account Pronto(true) is skipped, which avoids a second message, and Credito
// then shows the last known credit. With a readable account but no gateway host, Pronto tells the
// user and the credit box stays as it was.
void AccountSmsPannello::Carica(QLineEdit* credito)
{
    mLeggibile = ProceduraCon(
        "AccountSmsLoad",
        [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            // The whole account is read before a box is touched, so a failed read leaves all three
            // as they were.
            const AccountSms a = AccountSmsLeggi(cn);
            if (a.utente)
                Textid->setText(*a.utente);
            if (a.password)
                Textpassw->setText(*a.password);
            if (a.mittente)
                Textnomevis->setText(*a.mittente);
            return true;
        },
        [](const Failure& f) {
            MsgBox(QStringLiteral("Impossibile leggere l'account SMS: ") + f.descrizione
                       + QStringLiteral(".\r\nNessun SMS sarà inviato finché la password non viene digitata di nuovo."),
                   vbExclamation, QStringLiteral("Invio SMS"));
            return false;
        });
    // An account that could not be read was told already.
    if (!mLeggibile || Pronto(true))
        Credito(credito);
}

bool AccountSmsPannello::Salva()
{
    const QString utente = Textid->text();
    const QString password = Textpassw->text();
    const QString mittente = Textnomevis->text();
    const bool salvato = Confine(
        [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            InTransazione(cn, [&] { AccountSmsScrivi(cn, utente, password, mittente); });
            return true;
        },
        [](const Failure& f) {
            ErrorReport(QStringLiteral("Command2_Click"), kAggiorna, f);
            // These failures are reported twice, the second time with the description in the
            // heading: "Timeout expired" matches whatever its number, since case is ignored.
            const bool attesa = f.numero == QLatin1String("70") || f.numero == QLatin1String("75")
                                || f.descrizione.startsWith(QStringLiteral("TIMEOUT"), Qt::CaseInsensitive);
            if (attesa)
                ErrorReport(QStringLiteral("Command2_Click"), kAggiorna + QStringLiteral(" - Error: ") + f.descrizione, f);
            return false;
        });
    // Once saved, the stored account equals the boxes. A failed save leaves the flag alone, so a
    // password typed by hand still counts as known.
    if (salvato)
        mLeggibile = true;
    else
        MsgBox(QStringLiteral("Impossibile salvare i parametri per l'invio degli SMS!"), vbExclamation, QStringLiteral("Invio SMS"));
    return salvato;
}

bool AccountSmsPannello::InScambio()
{
    return inScambio;
}

bool AccountSmsPannello::Pronto(bool avvisa)
{
    // Silent even with avvisa. It also comes before GatewaySmsImposta, so the library's gateway is
    // not replaced in the middle of an exchange.
    if (inScambio)
        return false;
    QString motivo;
    // More than a test: it hands the current settings to the library, so each exchange starts with
    // the gateway just read.
    if (!GatewaySmsImposta())
        motivo = kGatewayNonImpostato;
    else if (!mLeggibile)
        motivo = QStringLiteral("L'account SMS memorizzato non si può leggere: digitare la password e premere \"Aggiorna\". Nessun SMS inviato.");
    if (motivo.isEmpty())
        return true;
    if (avvisa)
        MsgBox(motivo, vbExclamation, QStringLiteral("Invio SMS"));
    return false;
}

void AccountSmsPannello::account(VelmoSMS_CORE& sms) const
{
    sms.setNick(Textid->text());
    sms.setPass(Textpassw->text());
}

void AccountSmsPannello::Credito(QLineEdit* casella)
{
    if (Pronto(false)) {
        // Declared before the library object and so destroyed after it: the flag falls only when
        // that object is gone.
        const Scambio s;
        VelmoSMS_CORE sms;
        account(sms);
        ultimoCredito = sms.nSms();
    }
    casella->setText(QString::number(ultimoCredito));
}

short AccountSmsPannello::Invia(const QString& testo, const QString& mittente, const QString& numero)
{
    // A refused start gives the same code as a server error, which EsitoInvio marks as not sent. A
    // caller that wants the user to know the reason asks Pronto(true) first.
    if (!Pronto(false))
        return VelmoSMS::kErroreServer;
    const Scambio s;
    VelmoSMS_CORE sms;
    account(sms);
    sms.setMostraPausa(QStringLiteral("True"));
    return sms.inoltra(testo, mittente, numero);
}

void AccountSmsPannello::PasswordMostra()
{
    Textpassw->setEchoMode(Textpassw->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}
