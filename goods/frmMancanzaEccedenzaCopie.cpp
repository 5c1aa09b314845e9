/*
 * Asks how many copies really arrived, in a small modal window. Caricamento puts Qta into the box,
 * the arrow buttons step the text through passo, and Enter or the confirm button goes to
 * QtaConferma, which writes the number back to Qta and closes. Both passo and QtaConferma read the
 * text with QtaLeggi and act on its outcome, so the box itself may hold unusable text until then.
 * The close button leaves Qta as the opener set it.
 */
#include "goods/frmMancanzaEccedenzaCopie.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "goods/ControlloBolla.h"
#include "platform/MsgBox.h"

frmMancanzaEccedenzaCopie::frmMancanzaEccedenzaCopie(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmMancanzaEccedenzaCopie"));
    setModal(true);
    lblDescrizione = new QLabel(this);
    lblDescrizione->setObjectName(QStringLiteral("lblDescrizione"));
    QFont grande = lblDescrizione->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    lblDescrizione->setFont(grande);
    lblNumero = new QLabel(this);
    lblNumero->setObjectName(QStringLiteral("lblNumero"));
    lblPrezzo = new QLabel(this);
    lblPrezzo->setObjectName(QStringLiteral("lblPrezzo"));
    Qta_txt = new QLineEdit(this);
    Qta_txt->setObjectName(QStringLiteral("Qta_txt"));
    Qta_txt->setAlignment(Qt::AlignRight);
    Qta_txt->setFont(grande);
    Qta_txt->setMaximumWidth(120);
    UD1Su = new QToolButton(this);
    UD1Su->setObjectName(QStringLiteral("UD1Su"));
    UD1Su->setArrowType(Qt::UpArrow);
    UD1Giu = new QToolButton(this);
    UD1Giu->setObjectName(QStringLiteral("UD1Giu"));
    UD1Giu->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {UD1Su, UD1Giu}) {
        // Without focus of their own the arrows stay out of the Tab order, and a click on them
        // does not take the cursor out of the quantity box.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(20, 14);
    }
    cmdOk = new QPushButton(QStringLiteral("Conferma  "), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setAutoDefault(false);
    cmdAnnulla = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setAutoDefault(false);

    auto* ud = new QVBoxLayout;
    ud->setSpacing(0);
    ud->addWidget(UD1Su);
    ud->addWidget(UD1Giu);
    auto* copie = new QHBoxLayout;
    copie->addWidget(new QLabel(QStringLiteral("Copie arrivate:"), this));
    copie->addStretch();
    copie->addWidget(Qta_txt);
    copie->addLayout(ud);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOk);
    pulsanti->addWidget(cmdAnnulla);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblDescrizione);
    auto* riga = new QHBoxLayout;
    riga->addWidget(lblNumero);
    riga->addStretch();
    riga->addWidget(lblPrezzo);
    v->addLayout(riga);
    v->addLayout(copie);
    v->addLayout(pulsanti);
    resize(380, 170);

    FocusHighlightAttach(Qta_txt, true);
    KeyDownNumericTextBoxInstall(Qta_txt);
    connect(UD1Su, &QToolButton::clicked, this, [this] { passo(1); });
    connect(UD1Giu, &QToolButton::clicked, this, [this] { passo(-1); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { QtaConferma(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] {
        // A confirmation that was turned down has already set ret to true, so closing must put it
        // back to false for the opener.
        ret = false;
        reject();
    });
}

QWidget* frmMancanzaEccedenzaCopie::PrimoCampo() const
{
    return Qta_txt;
}

void frmMancanzaEccedenzaCopie::Caricamento()
{
    ret = false;
    setWindowTitle(ProgramTitle() + QStringLiteral(" - Quantità Reale: "));
    Qta_txt->setText(QString::number(Qta));
    // With the text selected, the first digit typed replaces the count: over a proposed 12, typing
    // 5 gives 5 and not 125.
    Qta_txt->selectAll();
}

void frmMancanzaEccedenzaCopie::keyPressEvent(QKeyEvent* event)
{
    // Enter is taken here, before the base class sees it, because neither button is an automatic
    // default that would react to it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QtaConferma();
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}

void frmMancanzaEccedenzaCopie::passo(int n)
{
    const QtaLettura l = QtaLeggi(Qta_txt->text());
    // Text that is not a number, or is negative, stays as typed. A very large count can still be
    // stepped, so the arrows can also bring it down. The result stops at zero: from 0 the down
    // arrow gives max(0, -1) = 0.
    if (l.esito == QtaEsito::Valida || l.esito == QtaEsito::MoltoGrande)
        Qta_txt->setText(QString::number(qMax(0, l.copie + n)));
    Qta_txt->setFocus();
}

void frmMancanzaEccedenzaCopie::QtaConferma()
{
    ret = true;
    const QtaLettura l = QtaLeggi(Qta_txt->text());
    const QString titolo = QStringLiteral("Mancanze\\Eccedenze");
    if (l.esito == QtaEsito::NonNumerica || l.esito == QtaEsito::Negativa) {
        MsgBox(QtaMessaggio(l.esito), vbExclamation, titolo);
        Qta_txt->setText(QStringLiteral("0"));
        Qta_txt->setFocus();
        Qta_txt->selectAll();
        return;
    }
    // A very large count is only doubtful, so the user decides. Answering No keeps the typed text
    // for correction, unlike the case above, which resets it to 0.
    if (l.esito == QtaEsito::MoltoGrande
        && MsgBox(QtaMessaggio(l.esito), vbYesNo | vbExclamation, QStringLiteral("Elimina Rifornimento")) == vbNo) {
        Qta_txt->setFocus();
        return;
    }
    // The one place where this window changes Qta; the paths that return earlier leave the
    // opener's count intact.
    Qta = l.copie;
    accept();
}
