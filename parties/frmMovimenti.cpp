/*
 * Shows the movements and balance of a customer's prepaid card and takes top-ups for it. The
 * opener sets IDSoggetto; the load then runs InizializzaGriglia and Cerca, which read the card
 * data by that number. A top-up checks that a card exists, asks for an amount, hands it to
 * BadgeRicarica and on success runs Cerca again, so the screen shows what is stored and not a sum
 * worked out here. No connection is kept between these steps.
 */
#include "parties/frmMovimenti.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/lookups/NumeriTesto.h"
#include "parties/BadgeMovimenti.h"
#include "parties/SoggettiIcone.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

// The widths in kColonne are twips; dividing by this gives pixels with the fraction dropped: 1500
// gives 100, 800 gives 53.
constexpr int kTwipsPerPixel = 15;

struct Colonna {
    const char* titolo;
    int twips;
};
// The order must match the SELECT in Cerca: a position here is also the query's column index, and
// cella picks its format by that index.
const Colonna kColonne[] = {
    {"IDMov", 800}, {"DataMovimento", 1500}, {"Importo", 1500}, {"Causale", 1000}, {"IdDocRif", 1000},
};

// Turns one database value into cell text. NULL gives an empty cell, column 1 keeps only the day
// of its date and time, as in 05/03/2024, and column 2 goes through the regional number format.
QString cella(const QVariant& v, int colonna)
{
    if (v.isNull())
        return QString();
    switch (colonna) {
    case 1:
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    case 2:
        return NumeroTestoRegionale(v);
    default:
        return v.toString();
    }
}

// Holds the wait cursor for the life of the object. Qt stacks override cursors, so a set needs its
// own restore; the destructor gives it even when an exception leaves the scope.
class CursoreAttesa {
public:
    CursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursoreAttesa() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

frmMovimenti::frmMovimenti(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmMovimenti"));
    setWindowTitle(QStringLiteral("MOVIMENTI"));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("BADGE"), this);
    Label2 = new QLabel(QStringLiteral("Credito Card"), this);
    TxtCredito = new QLineEdit(this);
    TxtCredito->setObjectName(QStringLiteral("TxtCredito"));
    grdMovimenti = new QTableWidget(this);
    grdMovimenti->setObjectName(QStringLiteral("grdMovimenti"));
    grdMovimenti->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMovimenti->verticalHeader()->hide();
    Picture1 = new QLabel(this);
    Picture1->setPixmap(BadgeImmagine(120));
    CmdInserisci = new QPushButton(QStringLiteral("Ricarica"), this);
    CmdInserisci->setObjectName(QStringLiteral("CmdInserisci"));
    CmdEsci = new QPushButton(QStringLiteral("Esci"), this);
    CmdEsci->setObjectName(QStringLiteral("CmdEsci"));
    for (QPushButton* b : {CmdInserisci, CmdEsci})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    auto* testa = new QHBoxLayout;
    testa->addWidget(Picture1);
    testa->addWidget(Label1);
    testa->addStretch();
    testa->addWidget(Label2);
    testa->addWidget(TxtCredito);
    layout->addLayout(testa);
    layout->addWidget(grdMovimenti);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(CmdInserisci);
    pulsanti->addWidget(CmdEsci);
    layout->addLayout(pulsanti);
    resize(520, 360);

    connect(CmdInserisci, &QPushButton::clicked, this, &frmMovimenti::CmdInserisci_Click);
    connect(CmdEsci, &QPushButton::clicked, this, &QDialog::accept);
}

// The grid is prepared first because Cerca rebuilds it only for a customer with a card; without
// one, the empty grid made here stays.
void frmMovimenti::Caricamento()
{
    InizializzaGriglia();
    Cerca();
}

void frmMovimenti::InizializzaGriglia()
{
    // clear() drops the headings with the cells, and labels go only to columns that exist, so the
    // column count is set before them.
    grdMovimenti->clear();
    grdMovimenti->setColumnCount(int(std::size(kColonne)));
    grdMovimenti->setRowCount(0);
    QStringList titoli;
    for (const Colonna& c : kColonne)
        titoli << QString::fromLatin1(c.titolo);
    grdMovimenti->setHorizontalHeaderLabels(titoli);
    for (int i = 0; i < int(std::size(kColonne)); ++i)
        grdMovimenti->setColumnWidth(i, kColonne[i].twips / kTwipsPerPixel);
}

void frmMovimenti::Cerca()
{
    CursoreAttesa attesa;
    Procedura("Cerca", [&] {
        {
            // This block ends the life of the first connection before the balance query opens its
            // own.
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            // Of several cards the one with the lowest codbadge is shown. The balance query below
            // sorts the same way and reads its first row, so both describe the same card.
            const QVariant card = ScalarOrThrow(
                cn, QStringLiteral("SELECT codbadge FROM Badge WHERE idcliente = ? ORDER BY codbadge LIMIT 1"), {IDSoggetto});
            if (!card.isNull()) {
                Query q(cn,
                        QStringLiteral("SELECT idmovimento, dataMovimento, ImportoMovimento, causale, IdDocRiferimento "
                                       "FROM BadgeRighe WHERE codbadge = ? ORDER BY idmovimento"),
                        {card.toString().trimmed()});
                q.execOrThrow();
                InizializzaGriglia();
                // The grid keeps one empty row after the last movement.
                grdMovimenti->setRowCount(1);
                // A row must exist before setItem fills it, so the count stays one ahead of riga.
                // With three movements it goes 1, 2, 3, 4: rows 0 to 2 are filled and row 3 stays
                // empty.
                int riga = 0;
                while (q.next()) {
                    for (int c = 0; c < int(std::size(kColonne)); ++c)
                        grdMovimenti->setItem(riga, c, new QTableWidgetItem(cella(q.value(c), c)));
                    grdMovimenti->setRowCount(grdMovimenti->rowCount() + 1);
                    ++riga;
                    QCoreApplication::processEvents();
                }
            }
        }
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query saldo(cn, QStringLiteral("SELECT saldo FROM Badge WHERE idcliente = ? ORDER BY codbadge"), {IDSoggetto});
        saldo.execOrThrow();
        // A card whose balance is NULL shows "0"; only a customer without a card row shows "Non
        // presente".
        if (saldo.next())
            TxtCredito->setText(saldo.value(0).isNull() ? QStringLiteral("0") : NumeroTestoRegionale(saldo.value(0)));
        else
            TxtCredito->setText(QStringLiteral("Non presente"));
    });
}

void frmMovimenti::CmdInserisci_Click()
{
    const QString titolo = QStringLiteral("RICARICA");
    // A refused top-up says why; the cause goes to the log as well.
    auto rifiuta = [&](const QString& perche, const Failure& f) {
        ErrorReport(QStringLiteral("Carica scheda Prepagato"), QString(), f);
        MsgBox(QStringLiteral("Ricarica non eseguita.\n") + perche, vbExclamation, titolo);
    };
    // The result is true only once BadgeRicarica has returned. Refusals, a cancelled box and the
    // failure handler give false, and the grid is then left as it is.
    const bool ricaricata = Confine([&] {
        {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            if (ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM Badge WHERE idcliente = ? LIMIT 1"), {IDSoggetto}).isNull()) {
                rifiuta(QStringLiteral("Il cliente non ha una card: assegnare prima un codice con \"Nuovo CodBadge\"."),
                        Fallimento(QStringLiteral("Nessuna card per il cliente ") + QString::number(IDSoggetto), QStringLiteral("Carica scheda Prepagato")));
                return false;
            }
        }
        const QString risposta = InputBox(QStringLiteral("Importo di Ricarica"), titolo, QStringLiteral("0"));
        // A cancelled box tops nothing up and needs no message.
        if (risposta.isEmpty())
            return false;
        Currency importo;
        if (!ImportoRicaricaLeggi(risposta, &importo)) {
            rifiuta(QStringLiteral("\"%1\" non è un importo: scrivere per esempio 12,50.").arg(risposta),
                    Failure(QStringLiteral("13"), QStringLiteral("Importo non valido: ") + risposta, QStringLiteral("Carica scheda Prepagato")));
            return false;
        }
        // Zero is refused as well as negative amounts, so confirming the proposed "0" tops nothing
        // up.
        if (importo <= Currency(0)) {
            rifiuta(QStringLiteral("L'importo della ricarica deve essere maggiore di zero."),
                    Fallimento(QStringLiteral("Importo di ricarica non positivo: ") + risposta, QStringLiteral("Carica scheda Prepagato")));
            return false;
        }
        BadgeRicarica(IDSoggetto, importo);
        return true;
    }, [&](const Failure& f) {
        rifiuta(QStringLiteral("Impossibile completare l'operazione: ") + f.descrizione, f);
        return false;
    });
    if (!ricaricata)
        return;
    Cerca();
}
