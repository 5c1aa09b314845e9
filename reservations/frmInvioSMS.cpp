/*
 * Sends a text message to one typed number or to the selected customers, from a dialog of three
 * stacked panels. Caricamento resets the panels and fills the list and mClienti in the same order,
 * so a list row is also an index into mClienti. The information panel's button leads to the
 * sending panel; Command3_Click checks the input there, brings up the run panel and calls invia
 * for each recipient with a usable number. mInCorso is held for the whole run, because
 * processEvents lets clicks through and neither a second run nor a close may start meanwhile.
 */
#include "reservations/frmInvioSMS.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "reservations/AccountSmsPannello.h"
#include "reservations/InvioSms.h"
#include "reservations/ListePrenotazioni.h"

namespace {
// Compared with QString::size, which counts UTF-16 units: a character outside the Basic
// Multilingual Plane uses up two of the 160.
constexpr int kMassimoTesto = 160;
const QString kSelezione = QStringLiteral("selezione");

QGroupBox* riquadro(const QString& titolo, const char* nome, QWidget* owner)
{
    auto* g = new QGroupBox(titolo, owner);
    g->setObjectName(QString::fromLatin1(nome));
    return g;
}
}  // namespace

frmInvioSMS::frmInvioSMS(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmInvioSMS"));
    setWindowTitle(QStringLiteral("Invio SMS"));
    pannelli = new QStackedWidget(this);

    // The information panel.
    Frame2 = riquadro(QStringLiteral("Informazioni:"), "Frame2", pannelli);
    auto* Frame7 = riquadro(QString(), "Frame7", Frame2);
    // The label keeps the address as it was when the window was built, while Label1_Click reads
    // the setting again at each click.
    const QString sito = ImpostazioniSmsGet().sito;
    const QStringList informazioni = {
        QStringLiteral("Per attivare il servizio collegati al sito del fornitore degli SMS."),
        QStringLiteral("Collegati al sito: ") + sito,
        QStringLiteral("Il servizio è a pagamento ed è gestito insieme al fornitore degli SMS, che gestisce gli account e i "
                       "crediti del server SMS."),
        QStringLiteral("Sul sito si ottengono l'account (nome utente e password) e i crediti (i messaggi da inviare)."),
    };
    auto* v7 = new QVBoxLayout(Frame7);
    for (const QString& t : informazioni) {
        auto* l = new QLabel(t, Frame7);
        l->setObjectName(QStringLiteral("Label7"));
        l->setWordWrap(true);
        v7->addWidget(l);
    }
    Label1 = new QLabel(QStringLiteral("Connetti al sito"), Frame2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so eventFilter watches the label and turns a left-button
    // release into Label1_Click.
    Label1->installEventFilter(this);
    Label8 = new QLabel(QStringLiteral("Connetti al sito"), Frame2);
    Label8->setObjectName(QStringLiteral("Label8"));
    cmdokstampa = PulsanteCrea(Frame2, QStringLiteral("&Ok"), "cmdokstampa");
    auto* v2 = new QVBoxLayout(Frame2);
    v2->addWidget(Frame7);
    v2->addWidget(Label1);
    v2->addWidget(Label8);
    v2->addStretch();
    v2->addWidget(cmdokstampa, 0, Qt::AlignRight);

    // The sending panel.
    Frame1 = riquadro(QStringLiteral("Invio Sms"), "Frame1", pannelli);
    auto* Frame4 = riquadro(QStringLiteral("Nomi conosciuti"), "Frame4", Frame1);
    ListCL = new QListWidget(Frame4);
    ListCL->setObjectName(QStringLiteral("ListCL"));
    // In this mode a plain click toggles one entry and leaves the others, and the selection is
    // separate from the current entry, which Command6_Click relies on.
    ListCL->setSelectionMode(QAbstractItemView::MultiSelection);
    ListCL->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Check1 = new QCheckBox(QStringLiteral("Seleziona/Deseleziona tutte"), Frame4);
    Check1->setObjectName(QStringLiteral("Check1"));
    auto* Frame9 = riquadro(QStringLiteral("Cerca"), "Frame9", Frame4);
    Textcerca = new QLineEdit(Frame9);
    Textcerca->setObjectName(QStringLiteral("Textcerca"));
    Command6 = PulsanteCrea(Frame9, QStringLiteral("Cerca"), "Command6");
    auto* h9 = new QHBoxLayout(Frame9);
    h9->addWidget(Textcerca, 1);
    h9->addWidget(Command6);
    auto* v4 = new QVBoxLayout(Frame4);
    v4->addWidget(ListCL, 1);
    v4->addWidget(Check1);
    v4->addWidget(Frame9);

    Frame3 = new AccountSmsPannello(QStringLiteral("Id"), Frame1);
    txttesto = new QPlainTextEdit(Frame1);
    txttesto->setObjectName(QStringLiteral("txttesto"));
    auto* Frame5 = riquadro(QStringLiteral("Invio Singolo"), "Frame5", Frame1);
    Check4 = new QCheckBox(QStringLiteral("Invio Singolo"), Frame5);
    Check4->setObjectName(QStringLiteral("Check4"));
    Texttelsingolo = new QLineEdit(Frame5);
    Texttelsingolo->setObjectName(QStringLiteral("Texttelsingolo"));
    Texttelsingolo->setMaxLength(16);
    auto* g5 = new QGridLayout(Frame5);
    g5->addWidget(Check4, 0, 0, 1, 2);
    g5->addWidget(new QLabel(QStringLiteral("Telefono Destinatario"), Frame5), 1, 0);
    g5->addWidget(Texttelsingolo, 1, 1);
    auto* Frame8 = riquadro(QStringLiteral("Crediti Disponibili"), "Frame8", Frame1);
    Text1 = new QLineEdit(Frame8);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    (new QHBoxLayout(Frame8))->addWidget(Text1);
    Command3 = PulsanteCrea(Frame1, QStringLiteral("Invia"), "Command3");
    Command1 = PulsanteCrea(Frame1, QStringLiteral("E&sci"), "Command1");

    auto* destra = new QVBoxLayout;
    destra->addWidget(Frame3);
    destra->addWidget(new QLabel(QStringLiteral("Testo Sms (Max 160 caratteri)"), Frame1));
    destra->addWidget(txttesto, 1);
    destra->addWidget(Frame5);
    destra->addWidget(Frame8);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(Command3);
    pulsanti->addWidget(Command1);
    destra->addLayout(pulsanti);
    auto* h1 = new QHBoxLayout(Frame1);
    h1->addWidget(Frame4, 1);
    h1->addLayout(destra, 1);

    // The run panel, in front of the sending panel once a run starts.
    const RiquadroInvio corsa = RiquadroInvioCrea(pannelli, "Label5");
    Frameinvio = corsa.frame;
    Label5 = corsa.stato;
    List1 = corsa.log;
    Text2 = corsa.crediti;
    Command5 = PulsanteCrea(Frameinvio, QStringLiteral("&Esci"), "Command5");
    corsa.piede->addWidget(Command5);

    // QStackedWidget shows the first page it is given, so the information panel has to be added
    // first.
    for (QWidget* p : {static_cast<QWidget*>(Frame2), static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Frameinvio)})
        pannelli->addWidget(p);
    (new QVBoxLayout(this))->addWidget(pannelli);
    resize(900, 600);

    connect(cmdokstampa, &QPushButton::clicked, this, [this] { cmdokstampa_Click(); });
    connect(Frame3->Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    // This works one way only: selecting entries by hand does not change the tick.
    connect(Check1, &QCheckBox::toggled, this, [this](bool tutte) {
        for (int i = 0; i < ListCL->count(); ++i)
            ListCL->item(i)->setSelected(tutte);
    });
    // setPlainText fires textChanged again. Pasting 170 characters cuts the text to 160, and the
    // nested call finds 160, which is not over the limit, so it stops there.
    connect(txttesto, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = txttesto->toPlainText();
        if (t.size() > kMassimoTesto)
            txttesto->setPlainText(t.left(kMassimoTesto));
    });
    // Both exit buttons go through reject, so its refusal during a run holds for them as well.
    for (QPushButton* b : {Command1, Command5})
        connect(b, &QPushButton::clicked, this, [this] { reject(); });
}

bool frmInvioSMS::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Label1_Click();
    return FinestraDialogo::eventFilter(watched, event);
}

void frmInvioSMS::Caricamento()
{
    // A finished run leaves the run panel in front and Frame1 disabled. Both are undone here, so
    // that the window can be used for another run when it is loaded again.
    pannelli->setCurrentWidget(Frame2);
    Frame1->setEnabled(true);
    Frameinvio->setEnabled(true);
    Text1->clear();
    Text2->clear();
    Check4->setChecked(false);
    ListCL->clear();
    mClienti.clear();
    // Command6_Click ignores an empty search, so with this cleared the first text typed always
    // counts as new and is looked for from the top.
    mUltimaRicerca.clear();
    mPosizioneRicerca = 0;
    Procedura("Form_Load", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // Assigned only once the read has succeeded; if the connection or the read fails, mClienti
        // and the list both stay empty and still match.
        mClienti = ClientiSms(cn);
        for (const ClienteSms& c : mClienti)
            ListCL->addItem(VoceCliente(c));
    });
    Frame3->Carica(Text1);
}

// InScambio is asked of the class and not of Frame3, so the answer is not tied to this window's
// own panel.
void frmInvioSMS::cmdokstampa_Click()
{
    if (AccountSmsPannello::InScambio())
        return;
    pannelli->setCurrentWidget(Frame1);
    Check4->setChecked(false);
    Texttelsingolo->clear();
    // Lets the sending panel be drawn before the credit is asked for; otherwise the old panel
    // could stay on screen during the request.
    QCoreApplication::processEvents();
    Frame3->Credito(Text1);
}

void frmInvioSMS::Command2_Click()
{
    if (AccountSmsPannello::InScambio())
        return;
    Frame3->Salva();
    // The credit is read again after the save, since a changed account makes the figure in Text1
    // out of date.
    Frame3->Credito(Text1);
}

void frmInvioSMS::Label1_Click()
{
    QString motivo;
    if (!Web(ImpostazioniSmsGet().sito, QString(), &motivo))
        MsgBox(motivo, vbExclamation, QStringLiteral("Invio SMS"));
}

// Repeating the same text goes on after the last hit: a hit at row 4 makes the next search start
// from 5. A different text, even if only in upper or lower case, starts again from 0. Without a
// hit, the position and the list stay as they were.
void frmInvioSMS::Command6_Click()
{
    const QString testo = Textcerca->text();
    if (testo.isEmpty())
        return;
    if (testo != mUltimaRicerca) {
        mUltimaRicerca = testo;
        mPosizioneRicerca = 0;
    }
    // The names as stored: an entry's text holds the key and the number too.
    QStringList nomi;
    for (const ClienteSms& c : mClienti)
        nomi << c.ragioneSociale;
    const int trovata = ClienteCerca(nomi, testo, mPosizioneRicerca);
    if (trovata < 0)
        return;
    // The current entry moves; what is selected stays.
    ListCL->setCurrentItem(ListCL->item(trovata), QItemSelectionModel::NoUpdate);
    ListCL->scrollToItem(ListCL->item(trovata));
    mPosizioneRicerca = trovata + 1;
}

void frmInvioSMS::Command3_Click()
{
    if (mInCorso || AccountSmsPannello::InScambio())
        return;
    mInCorso = true;
    // Each early return below must also clear the flag, or reject would refuse to close the window
    // from then on.
    const auto fine = qScopeGuard([this] { mInCorso = false; });
    Text2->clear();
    Frame3->Credito(Text1);
    // The single-send box wins: while it is ticked, customers selected in the list are ignored.
    const bool singolo = Check4->isChecked();
    QString numeroSingolo;
    if (singolo) {
        numeroSingolo = NumeroDigitato(Texttelsingolo->text().trimmed());
        if (numeroSingolo.isEmpty()) {
            MsgBox(QStringLiteral("Numero telefono non corretto"), vbCritical, kSelezione);
            Texttelsingolo->setFocus(Qt::OtherFocusReason);
            return;
        }
    } else if (ListCL->selectedItems().isEmpty()) {
        MsgBox(QStringLiteral("Nessun destinatario selezionato"), vbCritical, kSelezione);
        return;
    }
    // Trimming is for this check only. A text made of spaces is refused, but invia sends the text
    // as it was typed.
    if (txttesto->toPlainText().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Testo messaggio Vuoto"), vbCritical, kSelezione);
        return;
    }
    // Nothing is sent without a gateway or an account that could be read.
    if (!Frame3->Pronto(true))
        return;

    // invia reads the text and the sender's name from the controls for each message, so the
    // sending panel is locked to keep them the same for all recipients. The run panel is disabled
    // too, and comes back when the loop is over.
    Frame1->setEnabled(false);
    Frameinvio->setEnabled(false);
    pannelli->setCurrentWidget(Frameinvio);
    Label5->clear();
    List1->clear();
    QCoreApplication::processEvents();
    if (singolo) {
        invia(numeroSingolo, numeroSingolo);
    } else {
        // The rows are walked instead of selectedItems, which promises no order: messages go out
        // in list order and i also finds the customer in mClienti.
        for (int i = 0; i < ListCL->count(); ++i) {
            if (!ListCL->item(i)->isSelected())
                continue;
            const QString voce = ListCL->item(i)->text().trimmed();
            const QString numero = mClienti.value(i).numero;
            // A missing number and one that SoloCifre leaves empty each get their own line in the
            // log, and the run goes on with the next customer.
            if (numero.isEmpty()) {
                List1->addItem(QStringLiteral("Invio a ") + voce + QStringLiteral(" Non Inviato manca il numero di telefono"));
                continue;
            }
            const QString cifre = SoloCifre(numero);
            if (cifre.isEmpty()) {
                List1->addItem(QStringLiteral("Invio a ") + voce + QStringLiteral(" Non Inviato numero di telefono non valido"));
                continue;
            }
            invia(voce, cifre);
        }
    }
    // Only the run panel is enabled again, so the log can be read and the window left; Frame1
    // stays locked until Caricamento.
    Frameinvio->setEnabled(true);
    Frame3->Credito(Text1);
}

// Sends one message and logs its outcome. The credit in Text2 is refreshed after each send, and
// processEvents lets the label and the figure be redrawn while the loop is still running.
void frmInvioSMS::invia(const QString& destinatario, const QString& numero)
{
    Label5->setText(QStringLiteral("invio sms a ") + destinatario);
    const EsitoSms esito = EsitoInvio(Frame3->Invia(txttesto->toPlainText(), Frame3->Textnomevis->text(), numero));
    Frame3->Credito(Text2);
    QCoreApplication::processEvents();
    List1->addItem(RigaInvio(destinatario, esito));
}

void frmInvioSMS::reject()
{
    // A request to close during a run is dropped, not remembered: it has to be made again
    // afterwards.
    if (!mInCorso)
        FinestraDialogo::reject();
}
