/*
 * Asks in a small modal window how many copies to return and hands the answer back through ret and
 * iCopieRese. Caricamento copies the opener's iCopieRese into the box, so the opener sets its
 * values before showing the window. The number can be typed or moved one at a time with the
 * arrows. The confirm button and Enter both go through CopieReseConferma, the one place where ret
 * becomes true; cancelling leaves it false and zeroes the copies.
 */
#include "goods/frmCopieRese.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "platform/MsgBox.h"

namespace {
// Upper limit shared by the arrows, the key filter and the check on confirming. The box's maximum
// length of 4 fits its four digits and has to grow with it.
constexpr int kMassimo = 9999;
}

frmCopieRese::frmCopieRese(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmCopieRese"));
    setModal(true);
    lblDescrizione = new QLabel(QStringLiteral("Testata"), this);
    lblDescrizione->setObjectName(QStringLiteral("lblDescrizione"));
    QFont grassetto = lblDescrizione->font();
    grassetto.setBold(true);
    grassetto.setPointSizeF(grassetto.pointSizeF() * 1.3);
    lblDescrizione->setFont(grassetto);
    lblNumero = new QLabel(QStringLiteral("Numero"), this);
    lblNumero->setObjectName(QStringLiteral("lblNumero"));
    lblPrezzo = new QLabel(QStringLiteral("Prezzo"), this);
    lblPrezzo->setObjectName(QStringLiteral("lblPrezzo"));
    txtCopieRese = new QLineEdit(QStringLiteral("0"), this);
    txtCopieRese->setObjectName(QStringLiteral("txtCopieRese"));
    txtCopieRese->setAlignment(Qt::AlignRight);
    txtCopieRese->setMaxLength(4);
    txtCopieRese->setFont(grassetto);
    txtCopieRese->setMaximumWidth(120);
    udCopieReseSu = new QToolButton(this);
    udCopieReseSu->setObjectName(QStringLiteral("udCopieReseSu"));
    udCopieReseSu->setArrowType(Qt::UpArrow);
    udCopieReseGiu = new QToolButton(this);
    udCopieReseGiu->setObjectName(QStringLiteral("udCopieReseGiu"));
    udCopieReseGiu->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {udCopieReseSu, udCopieReseGiu}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(20, 14);
    }
    cmdOk = new QPushButton(QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // A push button in a dialog would otherwise react to Enter itself. With this off, Enter
    // reaches keyPressEvent and confirms even while a button has the focus.
    cmdOk->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* ud = new QVBoxLayout;
    ud->setSpacing(0);
    ud->addWidget(udCopieReseSu);
    ud->addWidget(udCopieReseGiu);
    auto* copie = new QHBoxLayout;
    copie->addWidget(new QLabel(QStringLiteral("Copie rese:"), this));
    copie->addStretch();
    copie->addWidget(txtCopieRese);
    copie->addLayout(ud);
    auto* riga = new QHBoxLayout;
    riga->addWidget(lblNumero);
    riga->addStretch();
    riga->addWidget(lblPrezzo);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOk);
    pulsanti->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblDescrizione);
    v->addLayout(riga);
    v->addLayout(copie);
    v->addLayout(pulsanti);
    resize(380, 170);

    FocusHighlightAttach(txtCopieRese, true);
    KeyDownNumericTextBoxInstall(txtCopieRese, kMassimo);
    ValorePositivoCheckInstall(txtCopieRese, 0, kMassimo);
    connect(udCopieReseSu, &QToolButton::clicked, this, [this] { passo(1); });
    connect(udCopieReseGiu, &QToolButton::clicked, this, [this] { passo(-1); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { CopieReseConferma(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        ret = false;
        iCopieRese = 0;
        reject();
    });
}

QWidget* frmCopieRese::PrimoCampo() const
{
    return txtCopieRese;
}

void frmCopieRese::Caricamento()
{
    ret = false;
    setWindowTitle(ProgramTitle() + QStringLiteral(" - Copie Rese"));
    txtCopieRese->setText(QString::number(iCopieRese));
    txtCopieRese->setProperty("Tag", iCopieRese);
    txtCopieRese->selectAll();
}

void frmCopieRese::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        CopieReseConferma();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Goes through the button so that Escape also resets ret and iCopieRese, which the
        // dialog's own Escape handling would not do.
        cmdCancel->click();
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}

// Moves the number by n and stops at the ends: 9999 plus 1 stays 9999, 0 minus 1 stays 0. An empty
// box or a text that is no integer is left as it is.
void frmCopieRese::passo(int n)
{
    bool ok = false;
    const int v = txtCopieRese->text().trimmed().toInt(&ok);
    if (ok)
        txtCopieRese->setText(QString::number(qBound(0, v + n, kMassimo)));
    txtCopieRese->setFocus();
}

void frmCopieRese::CopieReseConferma()
{
    // The box's own check first: a minus sign or a text that is no number is told and mended.
    bool annulla = false;
    ValorePositivoCheck(txtCopieRese, annulla, 0, kMassimo);
    if (annulla)
        return;
    const int copie = txtCopieRese->text().trimmed().toInt();
    // Asked only above the stock: with iGiacenza 5, 5 copies pass at once and 6 raise the
    // question. No is the default button, and any answer but Yes returns to the box with ret and
    // iCopieRese untouched.
    if (copie > iGiacenza
        && MsgBox(QStringLiteral("Resa superiore alla Giacenza attuale vuoi proseguire? "), vbYesNo | vbQuestion | vbDefaultButton2,
                  QStringLiteral("Controllo Giacenza")) != vbYes) {
        txtCopieRese->setFocus();
        return;
    }
    // Both values are written before accept() closes the window, because the opener reads them
    // afterwards.
    ret = true;
    iCopieRese = copie;
    accept();
}
