/*
 * Searches a distributor's movements over two separate date ranges, one for delivery notes and one
 * for returns, and shows them in a list with debit, credit and balance. Caricamento resets the
 * window and sets the dates but searches nothing; the search starts from the button.
 * LoadEstrattoContoEdicola gathers the fields into a request, passes it to the free function of
 * the same name and copies the results to the window. Amounts and totals arrive as text, so no
 * arithmetic is done here.
 */
#include "documents/statements/frmEstrattoContoEdicola.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "core/FormHelpers.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/ListaReport.h"
#include "documents/statements/ControlliEstratti.h"
#include "documents/statements/EstrattoContoEdicolaMovimenti.h"
#include "platform/Clock.h"

namespace {

// The field belongs to owner, which deletes it with itself; callers pass the group box so that the
// field sits inside it.
QDateEdit* dataCampo(QWidget* owner, const char* nome)
{
    auto* d = new QDateEdit(owner);
    d->setObjectName(QString::fromLatin1(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

// Read-only, since the totals come from the search and are never read back.
QLineEdit* totale(QWidget* owner, const char* nome)
{
    auto* t = new QLineEdit(owner);
    t->setObjectName(QString::fromLatin1(nome));
    t->setAlignment(Qt::AlignRight);
    t->setReadOnly(true);
    return t;
}

}  // namespace

frmEstrattoContoEdicola::frmEstrattoContoEdicola(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmEstrattoContoEdicola"));
    setWindowTitle(QStringLiteral("Estratto Conto Edicola"));
    setModal(true);

    fraRicerca = new QGroupBox(QStringLiteral("Ricerca"), this);
    fraRicerca->setObjectName(QStringLiteral("fraRicerca"));
    // The search fields are children of the group box, matching the layout set on it further down;
    // the list and totals are children of the window.
    cboDL = new QComboBox(fraRicerca);
    cboDL->setObjectName(QStringLiteral("cboDL"));
    dtpBolleDal = dataCampo(fraRicerca, "dtpBolleDal");
    dtpBolleAl = dataCampo(fraRicerca, "dtpBolleAl");
    dtpresadal = dataCampo(fraRicerca, "dtpresadal");
    dtpresaal = dataCampo(fraRicerca, "dtpresaal");
    cmdRicereca = PulsanteNominato(fraRicerca, "cmdRicereca", QStringLiteral("&Cerca"));
    lvwRighe = EstrattiLista(this, "lvwRighe",
                             {QStringLiteral("Causale"), QStringLiteral("Data Movimento"), QStringLiteral("Dare"), QStringLiteral("Avere")},
                             {3000, 1500, 2100, 2100}, {1, 2, 3});
    txtTotDare = totale(this, "txtTotDare");
    txtTotAvere = totale(this, "txtTotAvere");
    txtSaldo = totale(this, "txtSaldo");
    cmdChiudi = PulsanteNominato(this, "cmdChiudi", QStringLiteral("Chiudi"));

    auto* ricerca = new QGridLayout(fraRicerca);
    // The labels are not kept in members: nothing changes them later, and their parent deletes
    // them.
    ricerca->addWidget(new QLabel(QStringLiteral("Distributore:"), fraRicerca), 0, 0);
    ricerca->addWidget(cboDL, 0, 1, 1, 4);
    ricerca->addWidget(new QLabel(QStringLiteral("Date bolle"), fraRicerca), 1, 0);
    ricerca->addWidget(new QLabel(QStringLiteral("dal:"), fraRicerca), 1, 1);
    ricerca->addWidget(dtpBolleDal, 1, 2);
    ricerca->addWidget(new QLabel(QStringLiteral("al:"), fraRicerca), 1, 3);
    ricerca->addWidget(dtpBolleAl, 1, 4);
    ricerca->addWidget(new QLabel(QStringLiteral("Date resa   dal:"), fraRicerca), 2, 0, 1, 2);
    ricerca->addWidget(dtpresadal, 2, 2);
    ricerca->addWidget(new QLabel(QStringLiteral("al:"), fraRicerca), 2, 3);
    ricerca->addWidget(dtpresaal, 2, 4);
    ricerca->addWidget(cmdRicereca, 2, 5);

    auto* griglia = new QGridLayout(this);
    griglia->addWidget(fraRicerca, 0, 0, 1, 6);
    griglia->addWidget(new QLabel(QStringLiteral("Lista Movimenti:"), this), 1, 0, 1, 6);
    griglia->addWidget(lvwRighe, 2, 0, 1, 6);
    griglia->addWidget(new QLabel(QStringLiteral("Totale Dare"), this), 3, 0);
    griglia->addWidget(txtTotDare, 3, 1);
    griglia->addWidget(new QLabel(QStringLiteral("Totale Avere"), this), 3, 2);
    griglia->addWidget(txtTotAvere, 3, 3);
    griglia->addWidget(new QLabel(QStringLiteral("Saldo"), this), 3, 4);
    griglia->addWidget(txtSaldo, 3, 5);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdChiudi);
    griglia->addLayout(pulsanti, 4, 0, 1, 6);
    resize(640, 480);

    // The returned result is dropped here; it serves code that calls the method directly.
    connect(cmdRicereca, &QPushButton::clicked, this, [this] { LoadEstrattoContoEdicola(); });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { reject(); });
}

// Clears rows and totals left from an earlier use, so a window loaded again starts without old
// figures.
void frmEstrattoContoEdicola::Caricamento()
{
    lvwRighe->clear();
    for (QLineEdit* t : {txtTotDare, txtTotAvere, txtSaldo})
        t->clear();
    DLLoad(cboDL, false);
    // Read once, so the four fields get the same day even if midnight passes meanwhile. Both
    // ranges therefore start as that single day.
    const QDate oggi = Clock::today();
    for (QDateEdit* d : {dtpBolleDal, dtpBolleAl, dtpresadal, dtpresaal})
        d->setDate(oggi);
}

bool frmEstrattoContoEdicola::LoadEstrattoContoEdicola()
{
    lvwRighe->clear();
    EstrattoContoEdicolaRicerca r;
    // With no distributor selected the index is -1 and the request carries 0 instead of a key.
    r.IDDL = cboDL->currentIndex() >= 0 ? VoceChiave(cboDL, cboDL->currentIndex()) : 0;
    r.bolleDal = dtpBolleDal->date();
    r.bolleAl = dtpBolleAl->date();
    r.reseDal = dtpresadal->date();
    r.reseAl = dtpresaal->date();
    QList<MovimentoEdicola> movimenti;
    EstrattoContoEdicolaTotali totali;
    // The leading :: is needed: inside the class the plain name finds this method, which takes no
    // arguments.
    const bool ok = ::LoadEstrattoContoEdicola(r, movimenti, totali);
    // Runs even after a failure, so movements handed back before it still appear.
    for (const MovimentoEdicola& m : movimenti)
        ListaReportAggiungi(lvwRighe, QString::number(m.IDEstrattoContoEDRiga), {m.causale, m.data, m.dare, m.avere});
    EstrattiAllinea(lvwRighe);
    // Totals are written only after a complete search, so a partial list does not get partial sums
    // of its own.
    if (ok) {
        txtTotAvere->setText(totali.totAvere);
        txtTotDare->setText(totali.totDare);
        txtSaldo->setText(totali.saldo);
    }
    return ok;
}
