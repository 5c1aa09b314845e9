/*
 * Edits one row of the open sale, working on the text of its boxes. Caricamento loads the row
 * named by IDDocumentoRiga, and leaving the quantity or price box or using the arrows refreshes
 * the row total. Saving checks the quantity, then the price, and only then writes the texts in a
 * transaction. The window closes with ret true when that succeeds and stays open with the typed
 * values when it does not.
 */
#include "sales/frmDocumentoVenditaRiga.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/lookups/ListFillers.h"
#include "documents/engine/Documento.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "sales/VenditaRegole.h"

// Lays out the boxes and connects them; the row itself is read later by Caricamento. The
// description, unit, net price and total are read-only, so the cashier can change just the
// quantity, the price and the VAT rate.
frmDocumentoVenditaRiga::frmDocumentoVenditaRiga(QWidget* parent) : FinestraDialogo(parent)
{
    setWindowTitle(QStringLiteral("Vendita"));
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    const auto casella = [this](const char* nome, bool solaLettura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(solaLettura);
        return e;
    };
    txtDescrizione = casella("txtDescrizione", true);
    txtUM = casella("txtUM", true);
    txtUM->setMaximumWidth(60);
    txtQta = casella("txtQta", false);
    txtQta->setMaximumWidth(90);
    // The up-down control steps the quantity by one.
    UD1 = new QSpinBox(this);
    UD1->setObjectName(QStringLiteral("UD1"));
    UD1->setRange(-99999, 99999);
    UD1->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    UD1->setMaximumWidth(22);
    // The arrows must not take the focus: a click on them would count as leaving the quantity box
    // and start its check.
    UD1->setFocusPolicy(Qt::NoFocus);
    txtPrezzoIvato = casella("txtPrezzoIvato", false);
    cboIva = new QComboBox(this);
    cboIva->setObjectName(QStringLiteral("cboIva"));
    txtPrezzoNetto = casella("txtPrezzoNetto", true);
    txtTotRiga = casella("txtTotRiga", true);
    for (QLineEdit* e : {txtQta, txtPrezzoIvato, txtPrezzoNetto, txtTotRiga})
        e->setAlignment(Qt::AlignRight);

    auto* quantita = new QHBoxLayout;
    quantita->addWidget(txtQta);
    quantita->addWidget(UD1);
    quantita->addWidget(txtUM);
    quantita->addStretch(1);
    g->addWidget(new QLabel(QStringLiteral("Descrizione:"), this), 0, 0);
    g->addWidget(txtDescrizione, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Qta."), this), 1, 0);
    g->addLayout(quantita, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Prezzo Un.:"), this), 2, 0);
    g->addWidget(txtPrezzoIvato, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Iva %:"), this), 2, 2);
    g->addWidget(cboIva, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("Imponibile:"), this), 3, 0);
    g->addWidget(txtPrezzoNetto, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Tot. Riga:"), this), 3, 2);
    g->addWidget(txtTotRiga, 3, 3);
    layout->addLayout(g);
    auto* comandi = new QHBoxLayout;
    cmdOk = new QPushButton(QStringLiteral("&Salva"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdAnnulla = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    comandi->addStretch(1);
    comandi->addWidget(cmdOk);
    comandi->addWidget(cmdAnnulla);
    layout->addLayout(comandi);
    resize(qMax(460, LarghezzaTitolo(windowTitle())), sizeHint().height());

    InputSoloNumericoInstall(txtQta, true, true);
    FocusHighlightAttach(txtQta, true);
    // These two boxes feed the row total, so their loss of focus is watched in eventFilter.
    for (QLineEdit* e : {txtQta, txtPrezzoIvato})
        e->installEventFilter(this);
    // The new value goes into the text box because saving and the total read the quantity from
    // there and not from UD1.
    connect(UD1, &QSpinBox::valueChanged, this, [this](int v) {
        txtQta->setText(QString::number(v));
        TotaleRiga("txtQta_Validate");
    });
    // Both checks apply only when a row was given: with id 0 the load leaves the boxes empty, and
    // there is nothing to correct.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (IDDocumentoRiga != 0 && !QuantitaValida())
            return;
        // A price the cashier can correct is told, naming its box, before anything is written.
        if (const QString motivo = PrezzoModificaControlla(txtPrezzoIvato->text()); IDDocumentoRiga != 0 && !motivo.isEmpty()) {
            MsgBox(motivo, vbExclamation, QStringLiteral("Modifica Riga Vendita"));
            txtPrezzoIvato->setFocus(Qt::OtherFocusReason);
            txtPrezzoIvato->selectAll();
            return;
        }
        // ret is set before accept, so it is already right when the dialog ends. After a failure
        // the window stays open and the cashier's input is kept.
        if (DocumentoVenditaRigaUpdate(IDDocumentoRiga)) {
            ret = true;
            accept();
        } else {
            MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Modifica Riga Vendita"));
        }
    });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] {
        ret = false;
        reject();
    });
}

// IDDocumentoRiga must be set before this runs; 0 shows an empty window.
void frmDocumentoVenditaRiga::Caricamento()
{
    ret = false;
    DocumentoVenditaRigaLoad(IDDocumentoRiga);
}

// Empties the boxes before reading, so a failed read or a row that no longer exists cannot leave
// the previous row's values on show.
void frmDocumentoVenditaRiga::DocumentoVenditaRigaLoad(int id)
{
    for (QLineEdit* e : {txtDescrizione, txtUM, txtQta, txtPrezzoIvato, txtPrezzoNetto, txtTotRiga})
        e->clear();
    cboIva->clear();
    if (id == 0)
        return;
    // Override cursors are stacked, so this one needs exactly one restore, done after Procedura
    // has returned.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Procedura("DocumentoVenditaRigaLoad", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        DocumentoRiga r;
        if (DocumentoRigaLoad(cn, id, r)) {
            txtDescrizione->setText(r.Descrizione);
            txtUM->setText(r.UM);
            // Box and arrows both start from this whole number.
            const qint64 qta = r.Qta.toIntegerEven();
            txtQta->setText(QString::number(qta));
            {
                // Without the blocker, setting the arrows would run TotaleRiga while the price box
                // is still empty, and that could log an invalid number for a good row.
                const QSignalBlocker b(UD1);
                UD1->setValue(int(qta));
            }
            txtPrezzoIvato->setText(FormatImporto(Currency::fromString(r.PrezzoCopertina)));
            txtPrezzoNetto->setText(FormatImporto(Currency::fromString(r.PrezzoNetto)));
            // The row's rate as a whole number.
            IVAAliquotaLoad(cboIva, Currency(int(r.IVA.toIntegerEven())));
        }
        // Runs after both boxes are filled. When the row was not found they are both empty, and
        // TotaleRiga then logs nothing.
        TotaleRiga("DocumentoVenditaRigaLoad");
    });
    QApplication::restoreOverrideCursor();
}

// Saves the texts as typed through the free function of the same name, which the leading ::
// selects. A row not found is rolled back and logged; that case and a failure inside Procedura
// both come back as false, so the caller needs just one message. The net price box is not passed
// on.
bool frmDocumentoVenditaRiga::DocumentoVenditaRigaUpdate(int id)
{
    return Procedura("DocumentoVenditaRigaUpdate", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        if (!::DocumentoVenditaRigaUpdate(cn, RigaModificata{id, txtQta->text(), txtPrezzoIvato->text(), cboIva->currentText()})) {
            cn.rollback();
            ErrorReport(QStringLiteral("DocumentoVenditaRigaUpdate"), QStringLiteral("Riga non trovata: ") + QString::number(id));
            return false;
        }
        cn.commitOrThrow();
        return true;
    });
}

// Reacts to the loss of focus and still hands the event to the base class, so the box's own
// handling goes on.
bool frmDocumentoVenditaRiga::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Leaving the quantity for another field or for saving checks it as saving does; a
        // message box taking the focus, or "Chiudi", is no leaving.
        const auto* uscita = static_cast<QFocusEvent*>(event);
        // Qt has already moved the focus when this event arrives, so focusWidget names the control
        // being entered. The visibility test leaves out a window that is already closing.
        const bool lascia = uscita->reason() != Qt::PopupFocusReason && uscita->reason() != Qt::ActiveWindowFocusReason &&
                            QApplication::focusWidget() != cmdAnnulla && isVisible();
        // A quantity that fails the check skips the total, otherwise the same text would be told
        // to the cashier and logged as well.
        if (watched == txtQta && lascia && !QuantitaValida(true))
            return FinestraDialogo::eventFilter(watched, event);
        // The total is refreshed even when the loss of focus is no real leaving. The price is not
        // checked here; its message comes on saving.
        TotaleRiga(watched == txtQta ? "txtQta_Validate" : "txtPrezzoIvato_Validate");
    }
    return FinestraDialogo::eventFilter(watched, event);
}

// Only the outcome of the reading counts. The number itself is dropped, because saving sends the
// text.
bool frmDocumentoVenditaRiga::QuantitaValida(bool inUscita)
{
    int qta = 0;
    if (QuantitaModificaLeggi(txtQta->text(), &qta))
        return true;
    MsgBox(QStringLiteral("Quantità non valida: \"%1\".\nScrivere il numero di copie, con la virgola per i decimali.").arg(txtQta->text()),
           vbExclamation, QStringLiteral("Modifica Riga Vendita"));
    // While the focus is leaving, it comes back once it has left.
    const auto torna = [box = QPointer<QLineEdit>(txtQta)] {
        if (box) {
            box->setFocus(Qt::OtherFocusReason);
            box->selectAll();
        }
    };
    // Inside the focus event the move to the other control is still under way and would win over
    // setFocus. A zero timer runs after the event has been handled; on saving nothing is moving,
    // so the focus goes back at once.
    if (inUscita)
        QTimer::singleShot(0, txtQta, torna);
    else
        torna();
    return false;
}

// Shows the total when both texts can be read. Otherwise the old total stays and the failure is
// logged under the given name, unless both boxes are empty, as they are before a row is loaded.
void frmDocumentoVenditaRiga::TotaleRiga(const char* procedura)
{
    QString totale;
    if (TotaleRigaCalcola(txtQta->text(), txtPrezzoIvato->text(), &totale))
        txtTotRiga->setText(totale);
    else if (!txtQta->text().isEmpty() || !txtPrezzoIvato->text().isEmpty())
        ErrorReport(QString::fromLatin1(procedura), QStringLiteral("Numero non valido"));
}
