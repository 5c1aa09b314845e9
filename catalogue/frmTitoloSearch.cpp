#include "catalogue/frmTitoloSearch.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "catalogue/CatalogoRicerca.h"
#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Logs.h"
#include "parties/Soggetti.h"
#include "platform/Connection.h"

namespace {

const QString kTitolo = QStringLiteral("Cerca Titolo");

// The picker's own queries, one per source: the opener's keys narrow them as bound values.
struct SorgenteTitoli {
    const char* sql;
    bool perDocumento;  // always narrowed to IDDocumento
    bool perDL;         // narrowed to IDDL when it is not 0
    bool perCliente;    // narrowed to IDCliente when it is above 0
};

const SorgenteTitoli kSorgenti[] = {
    {"SELECT IDProd, Testata FROM Prodotti WHERE true", false, true, false},
    {"SELECT IDProd, Testata FROM vDettaglioRigaDocumento WHERE true", true, true, false},
    {"SELECT IDProd, Testata FROM vDettaglioCopieRese WHERE true", true, false, false},
    {"SELECT IDProd, Testata FROM vMancanzeEccedenze WHERE true", false, true, false},
    {"SELECT IDProd, Testata FROM vVariazioniServizio WHERE true", false, true, false},
    {"SELECT IDProd, Testata FROM vRifornimenti WHERE true", false, true, false},
    {"SELECT DISTINCT IDProd, Testata FROM vPrenotazioniUscite WHERE DataEvasione IS NULL", false, false, true},
};

}  // namespace

frmTitoloSearch::frmTitoloSearch(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTitoloSearch"));
    setWindowTitle(kTitolo);
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Titolo:"), this);
    txtComboBox = new QLineEdit(this);
    txtComboBox->setObjectName(QStringLiteral("txtComboBox"));
    lstComboBox = new QListWidget(this);
    lstComboBox->setObjectName(QStringLiteral("lstComboBox"));
    lblTotaleTitoli = new QLabel(QStringLiteral("Totale records: 0"), this);
    lblTotaleTitoli->setObjectName(QStringLiteral("lblTotaleTitoli"));
    Label2 = new QLabel(QStringLiteral("Usare il carattere * per effettuare ricerche parziali."), this);
    CmdConfirm = new QPushButton(QStringLiteral("&Seleziona"), this);
    CmdConfirm->setObjectName(QStringLiteral("CmdConfirm"));
    CmdClose = new QPushButton(QStringLiteral("Chiudi"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    // Enter belongs to the search box and the list.
    for (QPushButton* b : {CmdConfirm, CmdClose})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(txtComboBox);
    layout->addWidget(lstComboBox);
    layout->addWidget(lblTotaleTitoli);
    layout->addWidget(Label2);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(CmdConfirm);
    pulsanti->addWidget(CmdClose);
    layout->addLayout(pulsanti);
    setTabOrder(txtComboBox, lstComboBox);
    resize(420, 420);

    txtComboBox->installEventFilter(this);
    lstComboBox->installEventFilter(this);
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
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // The close box counts as "Chiudi".
    connect(this, &QDialog::rejected, this, [this] { ret = false; });
}

void frmTitoloSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Form_Load();
}

void frmTitoloSearch::Form_Load()
{
    ret = false;
    IDProd = 0;
    ListeClear(true);
    lblTotaleTitoli->setText(QStringLiteral("Totale records: 0"));
    txtComboBox->setFocus(Qt::OtherFocusReason);
}

void frmTitoloSearch::done(int r)
{
    QDialog::done(r);
    Sorgente = Prodotti;
    IDDL = 0;
    IDDocumento = 0;
    IDCliente = 0;
}

void frmTitoloSearch::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc belong to the search box and the list: they never close the window.
    if (event->key() == Qt::Key_Escape || RicercaInvio(event->key())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmTitoloSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtComboBox) {
        switch (event->type()) {
        case QEvent::FocusIn:
            txtComboBox_GotFocus();
            break;
        case QEvent::FocusOut:
            TextBoxLostFocus(txtComboBox);
            break;
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(event);
            // A held key searches once, when it is let go.
            if (!k->isAutoRepeat())
                txtComboBox_KeyUp(k->key());
            break;
        }
        default:
            break;
        }
    } else if (watched == lstComboBox) {
        if (event->type() == QEvent::FocusIn)
            TextBoxGotFocus(lstComboBox);
        else if (event->type() == QEvent::FocusOut)
            TextBoxLostFocus(lstComboBox);
        else if (event->type() == QEvent::KeyRelease)
            lstComboBox_KeyUp(static_cast<QKeyEvent*>(event)->key());
    }
    return QDialog::eventFilter(watched, event);
}

void frmTitoloSearch::txtComboBox_GotFocus()
{
    TextBoxGotFocus(txtComboBox);
    IDProd = 0;
    if (txtComboBox->text().isEmpty())
        ListeClear(true);
    txtComboBox->deselect();
    txtComboBox->setCursorPosition(int(txtComboBox->text().size()));
}

void frmTitoloSearch::txtComboBox_KeyUp(int key)
{
    if (key == Qt::Key_Down) {
        lstComboBox->setFocus(Qt::TabFocusReason);
        return;
    }
    if (RicercaInvio(key)) {
        if (lstComboBox->count() == 0)
            return;
        if (const QListWidgetItem* item = lstComboBox->currentItem())
            txtComboBox->setText(item->text());
        IDProd = RicercaChiaveCorrente(lstComboBox);
        if (lstComboBox->count() == 1) {
            ret = true;
            accept();
        } else {
            lstComboBox->setFocus(Qt::TabFocusReason);
        }
        return;
    }
    if (key == Qt::Key_Escape) {
        ListeClear(true);
        return;
    }
    if (txtComboBox->text().isEmpty()) {
        IDProd = 0;
        lstComboBox->clear();
        return;
    }
    TestateLoadEx(lstComboBox, RicercaNomePattern(txtComboBox->text()));
}

void frmTitoloSearch::lstComboBox_KeyUp(int key)
{
    if (!RicercaInvio(key) || lstComboBox->count() == 0)
        return;
    IDProd = RicercaChiaveCorrente(lstComboBox);
    ret = true;
    accept();
}

void frmTitoloSearch::TestateLoadEx(QListWidget* lista, const QString& strSearch)
{
    lista->clear();
    IDProd = 0;
    try {
        const SorgenteTitoli& s = kSorgenti[Sorgente];
        QString sql = QString::fromLatin1(s.sql);
        QVariantList valori;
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
        valori << strSearch;
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, sql, valori);
        q.execOrThrow();
        while (q.next()) {
            auto* item = new QListWidgetItem(q.value(1).toString().trimmed(), lista);
            item->setData(Qt::UserRole, q.value(0).toInt());
        }
        if (lista->count() > 0)
            lista->setCurrentRow(0);
        lblTotaleTitoli->setText(RicercaTotale(lista->count()));
    } catch (const std::exception& e) {
        RicercaErrore(QStringLiteral("TestateLoadEx"), Failure::from(e), kTitolo);
    }
}

void frmTitoloSearch::ListeClear(bool reset)
{
    if (!reset)
        return;
    setTabOrder(txtComboBox, lstComboBox);
    txtComboBox->clear();
    lstComboBox->clear();
    IDProd = 0;
}
