/*
 * Lets the operator pick one title from the source the opener chose, and leaves its key in IDProd.
 * The base window brings the text box, the list and the buttons; a pattern given to RicercaCerca
 * becomes one query with bound values in TestateLoadEx, whose rows fill the list. Moving through
 * the rows keeps IDProd in step, and the accepting paths here set ret before they close the
 * window. The source and its keys are read when the query runs, so the opener sets them before any
 * search.
 */
#include "catalogue/frmTitoloSearch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/CatalogoRicerca.h"
#include "core/Logs.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

const QString kTitolo = QStringLiteral("Cerca Titolo");

// The picker's own queries, one per source: the opener's keys narrow them as bound values.
struct SorgenteTitoli {
    // Ends inside a WHERE clause, so that " AND ..." can be appended without looking at what is
    // already there.
    const char* sql;
    bool perDocumento;  // always narrowed to IDDocumento
    bool perDL;         // narrowed to IDDL when it is not 0
    bool perCliente;    // narrowed to IDCliente when it is above 0
};

// Indexed directly by the Sorgenti value, so the rows must stay in the order of the enum and a new
// source needs its row at the same position.
const SorgenteTitoli kSorgenti[] = {
    {"SELECT IDProd, Testata FROM Prodotti WHERE true", false, true, false},
    {"SELECT IDProd, Testata FROM vDettaglioRigaDocumento WHERE true", true, true, false},
    {"SELECT IDProd, Testata FROM vDettaglioCopieRese WHERE true", true, false, false},
    {"SELECT IDProd, Testata FROM vMancanzeEccedenze WHERE true", false, true, false},
    {"SELECT IDProd, Testata FROM vVariazioniServizio WHERE true", false, true, false},
    {"SELECT IDProd, Testata FROM vRifornimenti WHERE true", false, true, false},
    {"SELECT DISTINCT IDProd, Testata FROM vPrenotazioniUscite WHERE DataEvasione IS NULL", false, false, true},
    {"SELECT DISTINCT IDProd, Testata FROM vPrenotazioni WHERE true", false, false, true},
};

}  // namespace

frmTitoloSearch::frmTitoloSearch(QWidget* parent) : RicercaFinestra(parent, true)
{
    setObjectName(QStringLiteral("frmTitoloSearch"));
    setWindowTitle(kTitolo);

    Label1 = new QLabel(QStringLiteral("Titolo:"), this);
    RicercaCrea(this);
    lblTotaleTitoli = new QLabel(QStringLiteral("Totale records: 0"), this);
    lblTotaleTitoli->setObjectName(QStringLiteral("lblTotaleTitoli"));
    Label2 = new QLabel(QStringLiteral("Usare il carattere * per effettuare ricerche parziali."), this);
    QHBoxLayout* pulsanti = RicercaPulsantiCrea();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(txtComboBox);
    layout->addWidget(lstComboBox);
    layout->addWidget(lblTotaleTitoli);
    layout->addWidget(Label2);
    layout->addLayout(pulsanti);
    setTabOrder(txtComboBox, lstComboBox);
    resize(420, 420);

    // An emptied list reports row -1, which is skipped here; TestateLoadEx and ListeClear set
    // IDProd to 0 themselves.
    connect(lstComboBox, &QListWidget::currentRowChanged, this, [this](int riga) {
        if (riga >= 0)
            IDProd = RicercaChiaveCorrente(lstComboBox);
    });
    connect(lstComboBox, &QListWidget::itemDoubleClicked, this, [this] {
        DebugLog(QStringLiteral("lstComboBox_DblClick"));
        IDProd = RicercaChiaveCorrente(lstComboBox);
    });
    connect(CmdConfirm, &QPushButton::clicked, this, [this] {
        ret = true;
        accept();
    });
}

void frmTitoloSearch::Caricamento()
{
    ret = false;
    IDProd = 0;
    ListeClear(true);
    lblTotaleTitoli->setText(QStringLiteral("Totale records: 0"));
}

// ret and IDProd are left alone, because the opener reads them after the window has closed.
void frmTitoloSearch::Chiusura()
{
    Sorgente = Prodotti;
    IDDL = 0;
    IDDocumento = 0;
    IDCliente = 0;
}

void frmTitoloSearch::RicercaCerca(const QString& pattern)
{
    TestateLoadEx(lstComboBox, pattern);
}

void frmTitoloSearch::RicercaInvioCasella()
{
    IDProd = RicercaChiaveCorrente(lstComboBox);
    // A single match is accepted at once; with none or several the focus moves to the list and the
    // window stays open.
    if (lstComboBox->count() == 1) {
        ret = true;
        accept();
    } else {
        lstComboBox->setFocus(Qt::TabFocusReason);
    }
}

void frmTitoloSearch::RicercaInvioLista()
{
    IDProd = RicercaChiaveCorrente(lstComboBox);
    ret = true;
    accept();
}

void frmTitoloSearch::TestateLoadEx(QListWidget* lista, const QString& strSearch)
{
    // The list and the key are emptied before the query, so a failed search cannot leave a title
    // of the previous one selected.
    lista->clear();
    IDProd = 0;
    Confine([&] {
        const SorgenteTitoli& s = kSorgenti[Sorgente];
        QString sql = QString::fromLatin1(s.sql);
        QVariantList valori;
        // There is no test for 0 here: with no document set, the query asks for document 0, not
        // for the rows of every document.
        if (s.perDocumento) {
            sql += QStringLiteral(" AND IDDocumento = ?");
            valori << IDDocumento;
        }
        if (s.perDL && IDDL != 0) {
            sql += QStringLiteral(" AND IDDL = ?");
            valori << IDDL;
        }
        if (s.perCliente && IDCliente > 0) {
            sql += QStringLiteral(" AND IDCliente = ?");
            valori << IDCliente;
        }
        // Every source is read as a nested table, so the name filter and the order are the same.
        sql = QStringLiteral("SELECT IDProd, Testata FROM (") + sql +
              QStringLiteral(") AS t WHERE Testata::citext LIKE ? ORDER BY Testata::citext, IDProd");
        // The values must follow the order of the question marks, and the pattern's stands last,
        // in the outer query. For RigheDocumento with IDDocumento 12 and IDDL 3 the list is 12, 3,
        // pattern; with IDDL 0 it is 12, pattern.
        valori << strSearch;
        RicercaElencoCarica(lista, lblTotaleTitoli, sql, valori);
    }, [&](const Failure& f) {
        RicercaErrore(QStringLiteral("TestateLoadEx"), f, kTitolo);
    });
}

void frmTitoloSearch::ListeClear(bool reset)
{
    RicercaFinestra::ListeClear(reset);
    if (reset)
        IDProd = 0;
}
