/*
 * Takes one quantity for the issue in IDUscita and records it through UscitaResaRespintaRegistra.
 * When the dialog loads, Caricamento clears ret, puts 0 in the box and has ResaInitialize look up
 * the heading and cover number of the issue. "Conferma" goes through cmdOk_Click to ResaSave, and
 * the dialog is accepted only when that returns true. IDUscita has to be set before loading,
 * because both the lookup and the save use it.
 */
#include "goods/frmResaRespinta.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/engine/ResaScritture.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

frmResaRespinta::frmResaRespinta(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmResaRespinta"));
    setWindowTitle(QStringLiteral("Resa Respinta"));
    setModal(true);

    lblDescrizione = new QLabel(QStringLiteral("Testata"), this);
    lblDescrizione->setObjectName(QStringLiteral("lblDescrizione"));
    lblDescrizione->setAlignment(Qt::AlignCenter);
    QFont grassetto = lblDescrizione->font();
    grassetto.setBold(true);
    lblDescrizione->setFont(grassetto);
    lblNumero = new QLabel(QStringLiteral("Numero"), this);
    lblNumero->setObjectName(QStringLiteral("lblNumero"));
    lblNumero->setAlignment(Qt::AlignCenter);
    txtQta = new QLineEdit(this);
    txtQta->setObjectName(QStringLiteral("txtQta"));
    txtQta->setAlignment(Qt::AlignRight);
    // The box holds four characters at most, so 9999 is the largest whole number that can be
    // typed.
    txtQta->setMaxLength(4);
    QFont grande = txtQta->font();
    grande.setPointSizeF(grande.pointSizeF() * 2);
    txtQta->setFont(grande);
    cmdOk = new QPushButton(QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    CmdClose = new QPushButton(QStringLiteral("Chiudi"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    // Buttons in a dialog are auto-default, so without this "Chiudi" would take over Enter
    // whenever it had the focus.
    CmdClose->setAutoDefault(false);

    auto* v = new QVBoxLayout(this);
    v->addWidget(lblDescrizione);
    v->addWidget(lblNumero);
    v->addWidget(txtQta);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdOk);
    pulsanti->addWidget(CmdClose);
    v->addLayout(pulsanti);

    FocusHighlightAttach(txtQta, true);
    txtQta->installEventFilter(this);
    // Enter in the box reaches the default button: one save.
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

void frmResaRespinta::Caricamento()
{
    // Cleared at each load, so that closing without a save cannot report an earlier one.
    ret = false;
    txtQta->setText(QStringLiteral("0"));
    ResaInitialize();
}

QWidget* frmResaRespinta::PrimoCampo() const
{
    return txtQta;
}

void frmResaRespinta::ResaInitialize()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // These captions remain when the query finds no row for IDUscita.
    lblDescrizione->setText(QStringLiteral("Testata"));
    lblNumero->setText(QStringLiteral("Numero"));
    Procedura("ResaInitialize", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT Testata, NumeroCopertina FROM vUscite WHERE IDUscita = ?"), {IDUscita});
        q.execOrThrow();
        if (q.next()) {
            lblDescrizione->setText(ColonnaTesto(q.value(0)));
            lblNumero->setText(QStringLiteral("N.") + ColonnaTesto(q.value(1)).trimmed());
        }
    });
    QApplication::restoreOverrideCursor();
}

bool frmResaRespinta::ResaSave()
{
    return Procedura("ResaSave", false, [&] {
        QString sql;
        int copie = 0;
        // The text is first read as a local number and then rounded to an int. A failure in either
        // step throws before the connection is opened, so nothing has been written.
        if (!NumeroLocaleLeggi(txtQta->text().trimmed(), &sql) || !DecimaleArrotondaIntero(sql, &copie))
            throw Fallimento(QStringLiteral("Quantità non numerica: \"%1\"").arg(txtQta->text()), QStringLiteral("ResaSave"));
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // A false result means that no issue was updated. The throw skips the line that sets ret,
        // so the opener sees True only after a completed write.
        if (!UscitaResaRespintaRegistra(cn, IDUscita, copie, Clock::today()))
            throw Fallimento(QStringLiteral("Uscita non trovata: ") + QString::number(IDUscita), QStringLiteral("ResaSave"));
        ret = true;
        return true;
    });
}

void frmResaRespinta::cmdOk_Click()
{
    // A save that did not run to its end is said, and the dialog stays for another try.
    if (!ResaSave()) {
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, windowTitle());
        return;
    }
    accept();
}

bool frmResaRespinta::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtQta && event->type() == QEvent::FocusOut) {
        // Validation runs when the user moves on, not when a message takes the focus for a while.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason || r == Qt::OtherFocusReason) {
            QString sql;
            // Rewrites the box as a regional number, or as 0 when no number can be read from it.
            // Enter saves without moving the focus, so ResaSave cannot count on this having run
            // and parses the text for itself.
            txtQta->setText(NumeroInizialeSql(txtQta->text(), &sql) ? NumeroTestoRegionale(sql) : QStringLiteral("0"));
        }
    }
    return FinestraDialogo::eventFilter(watched, event);
}
