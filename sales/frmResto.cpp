/*
 * Works out the change for a cash payment and can send the sale to the cash register. The total is
 * copied from the main sales panel on loading, and the cash is typed or entered on the keypad.
 * Return in the cash box computes the change and moves to its box, where a second Return asks
 * about the receipt. F4 and the register button skip that question, send the data and close the
 * window.
 */
#include "sales/frmResto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/FormHelpers.h"
#include "core/Logs.h"
#include "platform/Confine.h"
#include "platform/MsgBox.h"
#include "sales/VenditaPanel.h"
#include "sales/VenditaRegole.h"

namespace {

// Makes one amount box: large, bold, right-aligned and limited to numeric input. The owner becomes
// its parent and deletes it.
QLineEdit* importo(QWidget* owner, const char* nome)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(nome));
    e->setAlignment(Qt::AlignRight);
    QFont f = e->font();
    f.setPointSize(16);
    f.setBold(true);
    e->setFont(f);
    InputSoloNumericoInstall(e, true, true);
    return e;
}

}  // namespace

// Builds the three amount boxes, the keypad and the commands. No amount is filled in here, since
// the total is taken when the window loads.
frmResto::frmResto(QWidget* parent) : FinestraDialogo(parent)
{
    setWindowTitle(QStringLiteral("Resto"));
    auto* layout = new QVBoxLayout(this);
    auto* campi = new QGridLayout;
    txtTotale = importo(this, "txtTotale");
    txtContante = importo(this, "txtContante");
    txtResto = importo(this, "txtResto");
    // Keeps each label next to its box. The row number grows only after the box is placed, so both
    // land on the same grid row.
    const struct {
        const char* nome;
        const char* testo;
        QLineEdit* casella;
    } righe[] = {{"Label1", "Totale Vendita:", txtTotale}, {"Label2", "Contante:", txtContante}, {"Label3", "Resto:", txtResto}};
    int r = 0;
    for (const auto& riga : righe) {
        auto* l = new QLabel(QString::fromUtf8(riga.testo), this);
        l->setObjectName(QLatin1String(riga.nome));
        campi->addWidget(l, r, 0);
        campi->addWidget(riga.casella, r++, 1);
    }
    layout->addLayout(campi);

    auto* Frame6 = new QWidget(this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    auto* tasti = new QGridLayout(Frame6);
    // The buttons are appended in order, so CmdNum[i] is the button of digit i. A press adds to
    // the end of the cash text wherever the caret is: "12" followed by 5 gives "125".
    for (int i = 0; i < 10; ++i) {
        auto* b = new QPushButton(QString::number(i), Frame6);
        b->setObjectName(QStringLiteral("CmdNum%1").arg(i));
        b->setMinimumSize(56, 44);
        b->setFocusPolicy(Qt::NoFocus);
        CmdNum.append(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            txtContante->setFocus();
            txtContante->setText(txtContante->text() + QString::number(i));
        });
    }
    // A telephone keypad: 7 8 9 on top, 0 at the bottom.
    for (int i = 1; i < 10; ++i)
        tasti->addWidget(CmdNum[i], 2 - (i - 1) / 3, (i - 1) % 3);
    CmdVirgola = new QPushButton(QStringLiteral(","), Frame6);
    CmdVirgola->setObjectName(QStringLiteral("CmdVirgola"));
    CmdCancTesto = new QPushButton(QStringLiteral("C"), Frame6);
    CmdCancTesto->setObjectName(QStringLiteral("CmdCancTesto"));
    for (QPushButton* b : {CmdVirgola, CmdCancTesto}) {
        b->setMinimumSize(56, 44);
        b->setFocusPolicy(Qt::NoFocus);
    }
    // The digits 1 to 9 fill rows 0 to 2, with 7 in row 0 and 1 in row 2, so this last row takes
    // the zero, the comma and the C key.
    tasti->addWidget(CmdNum[0], 3, 0);
    tasti->addWidget(CmdVirgola, 3, 1);
    tasti->addWidget(CmdCancTesto, 3, 2);
    layout->addWidget(Frame6, 0, Qt::AlignHCenter);
    connect(CmdVirgola, &QPushButton::clicked, this, [this] { txtContante->setText(txtContante->text() + QLatin1Char(',')); });
    // Removes one character and not the whole amount: "12,5" becomes "12,". The test is needed
    // because chopped must not be asked for more characters than the text has.
    connect(CmdCancTesto, &QPushButton::clicked, this, [this] {
        if (!txtContante->text().isEmpty())
            txtContante->setText(txtContante->text().chopped(1));
    });

    auto* comandi = new QHBoxLayout;
    cmdINVIO = new QPushButton(QStringLiteral("Conferma"), this);
    cmdINVIO->setObjectName(QStringLiteral("cmdINVIO"));
    cmdRegistratore = new QPushButton(QStringLiteral("Registratore Cassa F4"), this);
    cmdRegistratore->setObjectName(QStringLiteral("cmdRegistratore"));
    cmdChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    // In a dialog, buttons are auto-default, and Return could press one of them. Switching that
    // off for these three leaves Return to the amount boxes.
    for (QPushButton* b : {cmdINVIO, cmdRegistratore, cmdChiudi}) {
        b->setAutoDefault(false);
        comandi->addWidget(b);
    }
    layout->addLayout(comandi);
    connect(cmdINVIO, &QPushButton::clicked, this, [this] { RestoCalcola("cmdINVIO_Click"); });
    connect(cmdRegistratore, &QPushButton::clicked, this, [this] { RegistratoreEChiudi(); });
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::close);

    // This window's filter first: the highlight's, installed after it, sees the focus before it,
    // so the change ends with the caret after it and nothing selected.
    for (QLineEdit* e : {txtTotale, txtContante, txtResto}) {
        e->installEventFilter(this);
        FocusHighlightAttach(e);
    }
}

// Clears the cash and the change of the previous customer and takes the total anew.
void frmResto::Caricamento()
{
    Resto = 0;
    txtContante->clear();
    txtResto->clear();
    txtTotale->setText(TotaleDaMostrare());
}

// The total exactly as the main sales panel displays it. Without such a panel the box keeps the
// text it already has.
QString frmResto::TotaleDaMostrare() const
{
    VenditaPanel* vendita = VenditaPanel::Principale();
    return vendita ? vendita->lblTotale->text() : txtTotale->text();
}

// Passes the sale to the register through the main sales panel, and does nothing when there is
// none.
void frmResto::ScontrinoManda()
{
    if (VenditaPanel* vendita = VenditaPanel::Principale())
        vendita->RegistratoreInvioDati();
}

QWidget* frmResto::PrimoCampo() const
{
    // The cashier types the cash handed over; the total stays open for a correction.
    return txtContante;
}

// Return in the cash and change boxes is consumed, so the dialog does not act on it too. In the
// total box it is not consumed and takes its normal course.
bool frmResto::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(event)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            if (watched == txtContante)
                RestoCalcola("txtContante_KeyPress");
            else if (watched == txtResto)
                Scontrino();
            return watched == txtContante || watched == txtResto;
        }
    } else if (event->type() == QEvent::FocusIn && watched == txtResto) {
        // The change is shown, not selected: the caret after its last character.
        txtResto->deselect();
        txtResto->setCursorPosition(int(txtResto->text().size()));
    }
    return FinestraDialogo::eventFilter(watched, event);
}

// F4 gets here from the focused box, which has no use for it and passes it up to the window. Other
// keys keep the dialog's usual behaviour.
void frmResto::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4) {
        RegistratoreEChiudi();
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}

// Computes the change from the two texts with the free function of the same name. On failure the
// boxes, Resto and the focus stay as they were, so the cashier can correct the amount.
void frmResto::RestoCalcola(const char* procedura)
{
    QString contante;
    QString resto;
    if (!::RestoCalcola(txtTotale->text(), txtContante->text(), &contante, &resto)) {
        // Under the procedure's name, as a failure of its own.
        const QString nome = QString::fromLatin1(procedura);
        ErrorReport(nome, QString(), Fallimento(QStringLiteral("Importo non valido: ") + txtContante->text(), nome));
        return;
    }
    // The cash box is rewritten with the text the calculation gave back, so it shows the amount as
    // it was understood.
    txtContante->setText(contante);
    txtResto->setText(resto);
    // Resto is taken from the text just shown, so the stored number and the displayed change
    // agree.
    Currency c;
    Currency::parse(resto, &c);
    Resto = c.toDouble();
    // With the focus on the change, the next Return leads to the receipt question.
    txtResto->setFocus();
}

// Closes the window whatever the answer; only a yes sends the sale to the register first.
void frmResto::Scontrino()
{
    if (MsgBox(QStringLiteral("Vuoi stampare lo scontrino?"), vbYesNo, QStringLiteral("SCONTRINO?")) == vbYes) {
        RegistratoreEChiudi();
        return;
    }
    close();
}

// The one path to the register, shared by F4, the button and a yes to the receipt question, so the
// order of sending and closing is fixed in one place.
void frmResto::RegistratoreEChiudi()
{
    // The cash-register driver reads the cash given while this window is still open.
    ScontrinoManda();
    close();
}
