/*
 * Shows one statement's heading above a seven-column list that sets each of its lines beside the
 * document matched to it, where there is one. Caricamento reads the two public keys, so they have
 * to be set before it runs. The free functions do the reading, the matching and the choice of
 * colours; the window turns their rows into text and widens the columns to fit.
 */
#include "documents/statements/frmEstrattoContoVerifica.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "core/FormHelpers.h"
#include "core/lookups/ListaReport.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/statements/ControlliEstratti.h"
#include "documents/statements/EstrattoContoVerifica.h"

namespace {

// An invalid date gives an empty cell; a valid one keeps its leading zeros, so 5 March 2007 reads
// 05/03/2007.
QString testoData(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

}  // namespace

frmEstrattoContoVerifica::frmEstrattoContoVerifica(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmEstrattoContoVerifica"));
    setWindowTitle(QStringLiteral("Estratto Conto DL Verifica"));
    setModal(true);

    lblDal = EtichettaNominata(this, "lblDal");
    lblAl = EtichettaNominata(this, "lblAl");
    lblEstrattoContoNumero = EtichettaNominata(this, "lblEstrattoContoNumero");
    lblEstrattoContoData = EtichettaNominata(this, "lblEstrattoContoData");
    lblRighe = EtichettaNominata(this, "lblRighe",
                                 QStringLiteral("Righe dell'Estratto Conto che non trovano riscontro con i documenti in archivio:"));
    lvwRighe = EstrattiLista(this, "lvwRighe",
                             {QStringLiteral("Causale"), QStringLiteral("Data Movimento"), QStringLiteral("Importo DL"), QStringLiteral("TipoDoc"),
                              QStringLiteral("DataDoc"), QStringLiteral("Importo PV"), QStringLiteral("IDDocumento")},
                             {1900, 1000, 1000, 1900, 1000, 1000, 100}, {1, 2, 4, 5, 6});
    CmdEsci = PulsanteNominato(this, "CmdEsci", QStringLiteral("Chiudi"));

    auto* griglia = new QGridLayout(this);
    griglia->addWidget(new QLabel(QStringLiteral("Numero:"), this), 0, 0);
    griglia->addWidget(lblEstrattoContoNumero, 0, 1);
    griglia->addWidget(new QLabel(QStringLiteral("Data:"), this), 0, 2);
    griglia->addWidget(lblEstrattoContoData, 0, 3);
    griglia->addWidget(new QLabel(QStringLiteral("Dal:"), this), 1, 0);
    griglia->addWidget(lblDal, 1, 1);
    griglia->addWidget(new QLabel(QStringLiteral("Al:"), this), 1, 2);
    griglia->addWidget(lblAl, 1, 3);
    griglia->addWidget(lblRighe, 2, 0, 1, 4);
    griglia->addWidget(lvwRighe, 3, 0, 1, 4);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(CmdEsci);
    griglia->addLayout(pulsanti, 4, 0, 1, 4);
    resize(680, 480);

    connect(CmdEsci, &QPushButton::clicked, this, [this] { reject(); });
}

void frmEstrattoContoVerifica::Caricamento()
{
    lvwRighe->clear();
    EstrattoContoLoad();
    EstrattoContoVerificaLoad(IDEstrattoConto, IDDL);
}

// The four labels are overwritten from a fresh VerificaTestata at each call, so no part of an
// earlier statement's heading stays.
void frmEstrattoContoVerifica::EstrattoContoLoad()
{
    VerificaTestata t;
    VerificaTestataLoad(IDEstrattoConto, t);
    lblDal->setText(t.dal);
    lblAl->setText(t.al);
    lblEstrattoContoNumero->setText(t.numero);
    lblEstrattoContoData->setText(t.data);
}

// The reading is done by the free function of the same name. Its call needs the leading ::,
// because inside the class this method hides it.
void frmEstrattoContoVerifica::EstrattoContoVerificaLoad(int idEstrattoConto, int idDL)
{
    lvwRighe->clear();
    QList<VerificaRiga> griglia;
    ::EstrattoContoVerificaLoad(idEstrattoConto, idDL, griglia);
    for (const VerificaRiga& r : griglia) {
        QStringList testi = {r.causale, testoData(r.data), r.importo};
        // A line without a document has three texts only, and its last four columns stay blank.
        if (r.documento)
            testi << r.documento->descrizione << testoData(r.documento->data) << NumeroTestoRegionale(r.documento->totale.toVariant())
                  << QString::number(r.documento->tipo);
        // The rows get an empty key, as nothing in this window acts on a chosen line.
        QTreeWidgetItem* item = ListaReportAggiungi(lvwRighe, QString(), testi);
        // A negative colour leaves the list's own text colour. Zero is a colour too: black, drawn
        // solid because QColor ignores the alpha of a QRgb. The colour is set column by column,
        // since an item has no single foreground for its whole row.
        if (r.colore >= 0)
            for (int c = 0; c < lvwRighe->columnCount(); ++c)
                item->setForeground(c, QColor(QRgb(r.colore)));
    }
    EstrattiAllinea(lvwRighe);
    // The columns' widths are the least: dates and amounts show whole.
    for (int c = 0; c < lvwRighe->columnCount(); ++c) {
        // The width is read before resizeColumnToContents overwrites it. A column set to 100 whose
        // contents need 70 goes back to 100; one whose contents need 130 stays at 130.
        const int minima = lvwRighe->columnWidth(c);
        lvwRighe->resizeColumnToContents(c);
        lvwRighe->setColumnWidth(c, std::max({minima, lvwRighe->columnWidth(c), lvwRighe->header()->sectionSizeHint(c)}));
    }
}
