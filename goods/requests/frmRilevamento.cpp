/*
 * Edits the answer to one survey row, whose key is expected in IDRilevamento by the time
 * Caricamento runs. Loading fills the box and the tick from the stored answer. "&Salva" and Enter
 * both run GiacenzaCheck and then RilevamentoSave, but only the button path goes on to set ret and
 * close. Enter is met twice: the event filter on the controls stores the answer, and keyPressEvent
 * swallows the key when it reaches the window.
 */
#include "goods/requests/frmRilevamento.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/FormHelpers.h"
#include "goods/requests/Rilevamenti.h"
#include "platform/MsgBox.h"

namespace {

// Equal to what four digits can hold, so it agrees with the length limit set on the box.
constexpr int kGiacenzaMassima = 9999;

}  // namespace

frmRilevamento::frmRilevamento(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmRilevamento"));
    setWindowTitle(QStringLiteral("Rilevamento"));
    setModal(true);
    txtGiacenza = new QLineEdit(this);
    txtGiacenza->setObjectName(QStringLiteral("txtGiacenza"));
    txtGiacenza->setMaxLength(4);
    txtGiacenza->setAlignment(Qt::AlignRight);
    chKScanner = new QCheckBox(QStringLiteral("Venduto con Utilizzo Scanner:"), this);
    chKScanner->setObjectName(QStringLiteral("chKScanner"));
    chKScanner->setLayoutDirection(Qt::RightToLeft);
    cmdOK = new QPushButton(QStringLiteral("&Salva"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a dialog are auto-default in Qt, so a focused one would take Enter as a
    // click.
    for (QPushButton* b : {cmdOK, cmdCancel})
        b->setAutoDefault(false);

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Giacenza:"), this), 0, 0);
    g->addWidget(txtGiacenza, 0, 1);
    g->addWidget(chKScanner, 1, 0, 1, 2);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    g->addLayout(pulsanti, 2, 0, 1, 2);

    FocusHighlightAttach(txtGiacenza, true);
    KeyDownNumericTextBoxInstall(txtGiacenza, 0);
    ValorePositivoCheckInstall(txtGiacenza, 0, kGiacenzaMassima);
    // The window sees Enter before its controls.
    for (QWidget* w : {static_cast<QWidget*>(txtGiacenza), static_cast<QWidget*>(chKScanner), static_cast<QWidget*>(cmdOK),
                       static_cast<QWidget*>(cmdCancel)})
        w->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        ret = false;
        reject();
    });
}

void frmRilevamento::Caricamento()
{
    // Cleared on loading, so that the result of an earlier showing does not linger.
    ret = false;
    setWindowTitle(QStringLiteral("Rilevamento"));
    txtGiacenza->setProperty("Tag", QString());
    RilevamentoLoad();
    txtGiacenza->setFocus();
}

bool frmRilevamento::RilevamentoLoad()
{
    // With no stored answer the box is left empty and the tick off, and GiacenzaCheck then refuses
    // a save until a number is typed.
    const std::optional<RilevamentoRisposta> r = RilevamentoLeggi(IDRilevamento);
    txtGiacenza->setText(r ? r->Giacenza : QString());
    chKScanner->setChecked(r && r->scanner);
    return r.has_value();
}

bool frmRilevamento::GiacenzaCheck()
{
    if (txtGiacenza->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("E' necessario completare l'inserimento Dati"), vbExclamation);
        txtGiacenza->setFocus();
        return false;
    }
    bool annulla = false;
    // Enter arrives while the box still has the focus, before any check on leaving it, so the same
    // range is checked here by hand; annulla comes back true for a refused value.
    ValorePositivoCheck(txtGiacenza, annulla, 0, kGiacenzaMassima);
    if (annulla) {
        txtGiacenza->setFocus();
        return false;
    }
    return true;
}

void frmRilevamento::cmdOK_Click()
{
    // A refused check skips the save, and a failed save leaves the window open with ret still
    // false.
    if (!GiacenzaCheck() || !RilevamentoSave())
        return;
    ret = true;
    accept();
}

bool frmRilevamento::RilevamentoSave()
{
    // The leading :: reaches the free function, whose name this member hides. toInt gives 0 for
    // text that is no number, so GiacenzaCheck has to come first, as it does on both paths.
    return ::RilevamentoSave(IDRilevamento, txtGiacenza->text().trimmed().toInt(), chKScanner->isChecked());
}

bool frmRilevamento::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(event)->key();
        // Enter stores the answer and leaves the window open, after the same checks as "&Salva".
        if ((tasto == Qt::Key_Return || tasto == Qt::Key_Enter)) {
            if (GiacenzaCheck())
                RilevamentoSave();
        }
    }
    return FinestraDialogo::eventFilter(watched, event);
}

void frmRilevamento::keyPressEvent(QKeyEvent* event)
{
    const int tasto = event->key();
    if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter)
        return;  // no default button: Enter never closes the window
    FinestraDialogo::keyPressEvent(event);
}
