/*
 * Edits one scheduled event: its description, action, time, ignorable flag and up to two
 * parameters whose meaning depends on the action. Caricamento blanks the fields, offers the
 * actions the user may choose and then loads the event named by IDEvento, which the opener sets
 * beforehand. ParametersSet spreads the stored parameter text over the two fields, and
 * ParametersGet joins them again for saving. Parameters are checked both when the focus moves on
 * and before a save. The opener learns from ret whether anything was written.
 */
#include "maintenance/frmEvento.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Procedura.h"
#include "maintenance/Eventi.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

frmEvento::frmEvento(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmEvento"));
    setWindowTitle(QStringLiteral("Evento"));
    setModal(true);

    txtDescrizione = new QLineEdit(this);
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    cboAzione = new QComboBox(this);
    cboAzione->setObjectName(QStringLiteral("cboAzione"));
    cboAzione->setEditable(false);
    dtpOra = new QTimeEdit(this);
    dtpOra->setObjectName(QStringLiteral("dtpOra"));
    dtpOra->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    txtDataScadenza = new QLineEdit(this);
    txtDataScadenza->setObjectName(QStringLiteral("txtDataScadenza"));
    // The expiry date is for display only: EventoSave does not copy it into the row it writes.
    txtDataScadenza->setReadOnly(true);
    chkIgnorabile = new QCheckBox(this);
    chkIgnorabile->setObjectName(QStringLiteral("chkIgnorabile"));

    auto* campi = new QFormLayout;
    campi->addRow(QStringLiteral("Descrizione:"), txtDescrizione);
    campi->addRow(QStringLiteral("Azione:"), cboAzione);
    campi->addRow(QStringLiteral("Ora Scadenza:"), dtpOra);
    campi->addRow(QStringLiteral("Data Scadenza:"), txtDataScadenza);
    campi->addRow(QStringLiteral("Ignorabile:"), chkIgnorabile);
    for (int i = 0; i < 2; ++i) {
        lblParameter[i] = new QLabel(this);
        lblParameter[i]->setObjectName(QStringLiteral("lblParameter_%1").arg(i));
        txtParameter[i] = new QLineEdit(this);
        txtParameter[i]->setObjectName(QStringLiteral("txtParameter_%1").arg(i));
        // Lets eventFilter see the field lose the focus, which starts the check of its value.
        txtParameter[i]->installEventFilter(this);
        campi->addRow(lblParameter[i], txtParameter[i]);
    }
    cmdSave = new QPushButton(QStringLiteral("&Salva"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setAutoDefault(false);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdChiudi->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campi);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdSave);
    pulsanti->addWidget(cmdChiudi);
    layout->addLayout(pulsanti);

    FocusHighlightAttach(txtDescrizione, true);
    FocusHighlightAttach(cboAzione);

    // A new action gives the parameters another meaning, so the old values are dropped. This also
    // fires when EventoLoad selects the action from code.
    connect(cboAzione, &QComboBox::currentIndexChanged, this, [this] { ParametersSet(cboAzione->currentText(), QString()); });
    connect(cmdSave, &QPushButton::clicked, this, &frmEvento::cmdSave_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, [this] {
        ret = false;
        reject();
    });
}

// Everything is blanked before the load, because EventoLoad leaves most fields alone when it finds
// no event.
void frmEvento::Caricamento()
{
    ret = false;
    txtDescrizione->clear();
    txtDataScadenza->clear();
    chkIgnorabile->setChecked(false);
    dtpOra->setTime(Clock::now().time());
    const bool admin = gApp && gApp->User && gApp->User->Admin();
    {
        // The first item added to an empty combo box becomes current and would fire the change
        // handler; the blocker keeps the filling quiet.
        const QSignalBlocker blocco(cboAzione);
        cboAzione->clear();
        for (const AzioneEvento& a : AzioniEvento())
            if (admin || !a.admin)
                cboAzione->addItem(QString::fromLatin1(a.parola));
        // Without this the first action would look chosen on a new event.
        cboAzione->setCurrentIndex(-1);
    }
    EventoLoad();
}

bool frmEvento::EventoLoad()
{
    return Procedura("EventoLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const std::optional<EventoRiga> r = EventoLeggi(cn, IDEvento);
        // No row for this id means a new event, not an error. The parameter fields are set here
        // for an empty action, since the blocked signal did not update them.
        if (!r) {
            ParametersSet(QString(), QString());
            return true;
        }
        txtDescrizione->setText(r->Descrizione);
        int scelta = -1;
        // Finds the action ignoring case and stops at the first match: a match on the third entry
        // gives 2. An action that is not offered to this user leaves -1, so the box shows nothing.
        for (int i = 0; i < cboAzione->count() && scelta < 0; ++i)
            if (cboAzione->itemText(i).toUpper() == r->Azione.toUpper())
                scelta = i;
        cboAzione->setCurrentIndex(scelta);
        // A stored time that cannot be read shows as 00:00:00.
        dtpOra->setTime(OraLeggi(r->Ora).value_or(QTime(0, 0)));
        txtDataScadenza->setText(r->DataScadenza.isValid() ? r->DataScadenza.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        // Has to follow the choice of the action: that change runs ParametersSet with an empty
        // text and would wipe the values if they were set earlier.
        ParametersSet(r->Azione.toUpper(), r->Parametri);
        chkIgnorabile->setChecked(r->Ignorabile);
        return true;
    });
}

// Shows as many label and field pairs as the action uses, at most two: with one pair, the first is
// filled and shown and the second hidden. ParametriValori must give an entry for each used pair
// even for an empty text, which is what a change of action passes.
void frmEvento::ParametersSet(const QString& Azione, const QString& Parametri)
{
    const QStringList valori = ParametriValori(Parametri);
    const int coppie = ParametriCoppie(Azione);
    for (int i = 0; i < 2; ++i) {
        const bool usata = i < coppie;
        if (usata) {
            lblParameter[i]->setText(ParametroEtichetta(Azione, i));
            txtParameter[i]->setText(valori[i]);
        }
        lblParameter[i]->setVisible(usata);
        txtParameter[i]->setVisible(usata);
    }
}

QString frmEvento::ParametersGet(const QString& Azione) const
{
    return ParametriComponi(Azione, txtParameter[0]->text(), txtParameter[1]->text());
}

// ParametroControlla answers with the message to show, and an empty one means the value is good.
// On a bad value the focus goes back to the field after the message is closed.
bool frmEvento::ParametroValida(int indice)
{
    const QString messaggio = ParametroControlla(cboAzione->currentText(), indice, txtParameter[indice]->text());
    if (messaggio.isEmpty())
        return true;
    MsgBox(messaggio, vbExclamation, ProgramTitle());
    txtParameter[indice]->setFocus();
    return false;
}

bool frmEvento::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
        // Qt has already moved the focus when this event arrives, so this is the widget that
        // receives it, or null if none in the application does.
        QWidget* verso = QApplication::focusWidget();
        // Checked when the focus goes to another field of the editor; "&Salva" checks by itself, and
        // "Chiudi", a message or another window do not ask for it.
        const bool controlla = (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason || motivo == Qt::MouseFocusReason) &&
                               verso && verso != cmdChiudi && verso != cmdSave && verso->window() == this;
        for (int i = 0; i < 2 && controlla; ++i)
            if (watched == txtParameter[i])
                QTimer::singleShot(0, this, [this, i] {
                    if (isVisible())
                        ParametroValida(i);
                });
    }
    // The event is passed on, since the field itself still has to handle its loss of focus.
    return FinestraDialogo::eventFilter(watched, event);
}

void frmEvento::cmdSave_Click()
{
    if (txtDescrizione->text().isEmpty() && cboAzione->currentText().isEmpty()) {
        MsgBox(QStringLiteral("E' necessario completare l'inserimento dati"), vbExclamation, ProgramTitle());
        return;
    }
    // Only the pairs used by the action are checked. The first bad one ends the save, with its
    // message shown and the focus already on it.
    for (int i = 0; i < ParametriCoppie(cboAzione->currentText()); ++i)
        if (!ParametroValida(i))
            return;
    if (EventoSave()) {
        // Set before the window closes, so the opener finds the result ready; after a failed save
        // the window stays open with the data typed so far.
        ret = true;
        accept();
    } else {
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Salva Evento"));
    }
}

bool frmEvento::EventoSave()
{
    return Procedura("EventoSave", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        EventoRiga r;
        // The id the window was opened with goes back into the row; for a new event it is the 0
        // passed by "Nuovo".
        r.IDEvento = IDEvento;
        r.Descrizione = txtDescrizione->text();
        r.Azione = cboAzione->currentText();
        r.Ora = OraScrivi(dtpOra->time());
        // Built from the action just put in the row, so the parameters are written in the form
        // that belongs to it.
        r.Parametri = ParametersGet(r.Azione);
        r.Ignorabile = chkIgnorabile->isChecked();
        EventoScrivi(cn, r);
        return true;
    });
}
