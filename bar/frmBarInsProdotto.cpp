/*
 * Shows one bar product read from the database and lets the user type a new description, which
 * leaves the window through shared globals. Caricamento fills the fields from the row of vUscite
 * keyed by gBarIDProdotto, so that key must be set before the window loads. Saving writes nothing
 * to the database: it only sets gBarSalva and gBarDescrizione and accepts.
 */
#include "bar/frmBarInsProdotto.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "bar/BarAspetto.h"
#include "bar/BarListe.h"
#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

frmBarInsProdotto::frmBarInsProdotto(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmBarInsProdotto"));
    setWindowTitle(QStringLiteral("Nuovo Prodotto Bar"));
    auto* radice = new QVBoxLayout(this);
    auto* campi = new QFormLayout;
    txtDescrizione = new QLineEdit(this);
    txtTipoProdotto = new QLineEdit(this);
    txtPrezzo = new QLineEdit(this);
    TxtNuovaDescrizione = new QLineEdit(this);
    campi->addRow(QStringLiteral("Descrizione:"), txtDescrizione);
    campi->addRow(QStringLiteral("Tipo Prodotto:"), txtTipoProdotto);
    campi->addRow(QStringLiteral("Prezzo:"), txtPrezzo);
    campi->addRow(QStringLiteral("Nuova Descrizione:"), TxtNuovaDescrizione);
    radice->addLayout(campi);
    auto* pulsanti = new QHBoxLayout;
    cmdSave = new QPushButton(QStringLiteral("&Salva"), this);
    cmdESC = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {cmdSave, cmdESC}) {
        b->setAutoDefault(false);
        pulsanti->addWidget(b);
    }
    radice->addLayout(pulsanti);
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        gBarSalva = true;
        gBarDescrizione = TxtNuovaDescrizione->text();
        accept();
    });
    connect(cmdESC, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 200);
}

QWidget* frmBarInsProdotto::PrimoCampo() const
{
    return TxtNuovaDescrizione;
}

void frmBarInsProdotto::Caricamento()
{
    // Cleared at each load because the globals outlive the window: after one save, a later opening
    // left with "Chiudi" would otherwise still read as saved.
    gBarSalva = false;
    for (QLineEdit* e : {txtDescrizione, txtTipoProdotto, txtPrezzo, TxtNuovaDescrizione})
        e->clear();
    ProceduraCon("ProdottiIvaPrint", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT Testata, TipoProdotto, PrezzoCopertinaEuroDistributore FROM vUscite WHERE IDUscita = ?"),
                {gBarIDProdotto});
        q.execOrThrow();
        if (q.next()) {
            txtDescrizione->setText(ColonnaTesto(q.value(0)));
            txtTipoProdotto->setText(ColonnaTesto(q.value(1)));
            txtPrezzo->setText(ColonnaTesto(q.value(2)));
            // The stored title is also proposed as the new description, so saving without typing
            // hands back the same title. When the query finds no row, all four fields stay empty.
            TxtNuovaDescrizione->setText(ColonnaTesto(q.value(0)));
        }
    }, [&](const Failure& f) { BarErroreMostra(f, QStringLiteral(" - frmBarInsProdotto")); });
    TextBoxGotFocus(TxtNuovaDescrizione);
}
