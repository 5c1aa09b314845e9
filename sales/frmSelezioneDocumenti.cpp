/*
 * Lists the entries of gDocumentiCreati in a grid and opens the chosen document. Caricamento
 * prepares the grid, splits each entry into its two keys and looks up the customer's name over one
 * shared connection. The document's key goes into a hidden column, from which VisualizzaDocumento
 * takes it for the button and the double click alike. The two globals must be filled before the
 * window loads, since they are read only then.
 */
#include "sales/frmSelezioneDocumenti.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/Procedura.h"
#include "parties/SoggettiLookups.h"
#include "platform/Connection.h"

QStringList gDocumentiCreati;
// How many entries count. The loading loop stops at the smaller of this and the list's size: with
// 3 here and 2 entries, 2 rows are shown.
int gDocumentiCreatiCount = 0;

frmSelezioneDocumenti::frmSelezioneDocumenti(QWidget* parent) : FinestraDialogo(parent)
{
    setWindowTitle(QStringLiteral("Visualizza Documenti"));
    auto* layout = new QVBoxLayout(this);
    grdDocumenti = new QTableWidget(this);
    grdDocumenti->setObjectName(QStringLiteral("grdDocumenti"));
    grdDocumenti->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDocumenti->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDocumenti->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDocumenti->verticalHeader()->hide();
    grdDocumenti->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(grdDocumenti, 1);
    auto* comandi = new QHBoxLayout;
    cmdSeleziona = new QPushButton(QStringLiteral("&Visualizza"), this);
    cmdSeleziona->setObjectName(QStringLiteral("cmdSeleziona"));
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    comandi->addStretch(1);
    comandi->addWidget(cmdSeleziona);
    comandi->addWidget(cmdChiudi);
    layout->addLayout(comandi);
    connect(cmdSeleziona, &QPushButton::clicked, this, [this] { VisualizzaDocumento(); });
    connect(grdDocumenti, &QTableWidget::cellDoubleClicked, this, [this] { VisualizzaDocumento(); });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { reject(); });
    resize(420, 320);
}

void frmSelezioneDocumenti::InitializeGRD()
{
    grdDocumenti->clear();
    grdDocumenti->setRowCount(0);
    grdDocumenti->setColumnCount(2);
    grdDocumenti->setHorizontalHeaderLabels({QStringLiteral("Cliente"), QStringLiteral("IDDocumento")});
    grdDocumenti->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Hidden but still filled: VisualizzaDocumento reads the document's key from this column.
    grdDocumenti->setColumnHidden(1, true);
}

void frmSelezioneDocumenti::Caricamento()
{
    InitializeGRD();
    Procedura("Form_Load", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        for (int i = 0; i < gDocumentiCreatiCount && i < gDocumentiCreati.size(); ++i) {
            const QString voce = gDocumentiCreati[i];
            // For 12#345 the mark is at 2, so the customer is 12 and the document 345. Without a
            // mark the position is -1: left then returns the whole text as the customer, and the
            // document stays empty.
            const qsizetype diesis = voce.indexOf(QLatin1Char('#'));
            const int cliente = voce.left(diesis).toInt();
            const QString documento = diesis < 0 ? QString() : voce.mid(diesis + 1);
            const int riga = grdDocumenti->rowCount();
            grdDocumenti->insertRow(riga);
            grdDocumenti->setItem(riga, 0, new QTableWidgetItem(SoggettoRagionesocialeGet(cn, cliente)));
            grdDocumenti->setItem(riga, 1, new QTableWidgetItem(documento));
        }
    });
}

void frmSelezioneDocumenti::VisualizzaDocumento()
{
    const int riga = grdDocumenti->currentRow();
    // Without a current row the index is -1; the key stays null and nothing is opened.
    const QTableWidgetItem* chiave = riga >= 0 ? grdDocumenti->item(riga, 1) : nullptr;
    if (!chiave)
        return;
    // The key goes to the editor as a number, though the grid holds it as text. This window is not
    // closed here, so another document can be chosen afterwards.
    if (QWidget* d = Finestre::PreparaSegnalando("VisualizzaDocumento", QStringLiteral("frmDocumento"), {{"IDDocumento", chiave->text().toInt()}}))
        Finestre::ModaleMostra(d);
}
