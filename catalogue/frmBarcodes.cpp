/*
 * Lists the issues that carry BarCode and lets the user pick one. Caricamento resets the results
 * and fills the list; the handler on the current row copies its key into IDUscita; the buttons,
 * Esc or a double click then set ret and end the dialog. A list with a single issue picks itself,
 * tried both after loading and when the list gains the focus.
 */
#include "catalogue/frmBarcodes.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/CatalogoRicerca.h"
#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "core/lookups/ListaReport.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

const QString kTitolo = QStringLiteral("Barcodes");
// An EAN-13 also stands for the issues stored with it and a 5-digit add-on.
constexpr int kLunghezzaEan13 = 13;

}  // namespace

frmBarcodes::frmBarcodes(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmBarcodes"));
    setWindowTitle(kTitolo);
    setModal(true);

    lvwUscite = ListaReportCrea(this,
                                {QStringLiteral("IDUscita"), QStringLiteral("Testata"), QStringLiteral("Uscita"),
                                 QStringLiteral("Data Uscita"), QStringLiteral("Barcode"), QStringLiteral("Distributore")},
                                {0, 1440, 950, 1500, 5000, 3000});
    lvwUscite->setObjectName(QStringLiteral("lvwUscite"));
    lvwUscite->setColumnHidden(0, true);
    cmdSelect = new QPushButton(QStringLiteral("&Seleziona"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    // Enter presses this button. "Chiudi" gives up autoDefault below, as otherwise Qt would make
    // it the Enter button whenever it had the focus.
    cmdSelect->setDefault(true);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdChiudi->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Uscite:"), this));
    layout->addWidget(lvwUscite);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdSelect);
    pulsanti->addWidget(cmdChiudi);
    layout->addLayout(pulsanti);
    resize(760, 360);

    lvwUscite->installEventFilter(this);
    // Clearing the list reports a null item, and IDUscita then keeps its earlier value. A caller
    // must therefore look at ret before using it.
    connect(lvwUscite, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            IDUscita = ListaReportChiave(item).toInt();
    });
    // A double click chooses without a button, so Closed stays false while ret is true.
    connect(lvwUscite, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!lvwUscite->currentItem())
            return;
        ret = true;
        accept();
    });
    connect(cmdSelect, &QPushButton::clicked, this, &frmBarcodes::cmdSelect_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmBarcodes::cmdChiudi_Click);
}

QWidget* frmBarcodes::PrimoCampo() const
{
    return lvwUscite;
}

void frmBarcodes::keyPressEvent(QKeyEvent* event)
{
    // Esc is the "Chiudi" button, not only a rejection.
    if (event->key() == Qt::Key_Escape) {
        cmdChiudi_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmBarcodes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvwUscite && event->type() == QEvent::FocusIn)
        UnicaUscitaScegli();
    return QDialog::eventFilter(watched, event);
}

void frmBarcodes::UnicaUscitaScegli()
{
    if (lvwUscite->topLevelItemCount() != 1)
        return;
    // Queued: the window may be still on its way to the screen, and a dialog closed before its
    // modal wait has begun would wait for ever.
    QTimer::singleShot(0, this, [this] {
        // Both conditions are tested again because the list or the window may have changed before
        // the timer runs. Loading and focus can each queue a call; the first one hides the dialog,
        // and the second then finds it not visible and does nothing.
        if (isVisible() && lvwUscite->topLevelItemCount() == 1)
            cmdSelect_Click();
    });
}

void frmBarcodes::Caricamento()
{
    ret = false;
    Closed = false;
    lvwUscite->clear();
    Confine([&] {
        const QString codice = BarCode.trimmed();
        const bool ean13 = codice.size() == kLunghezzaEan13;
        // The limit to supplied issues needs both the sale context and at least two distributors.
        // When it applies, Vendite is switched off, so it holds for this load alone and the opener
        // must set it again.
        const bool vendita = Vendite && gNumDL >= 2;
        if (vendita)
            Vendite = false;
        QString sql = QStringLiteral("SELECT IDUscita, Testata, NumeroCopertina, DataUscita, BarcodeAddon, UscitaDL FROM vUscite WHERE ");
        // A 13-digit code finds the issues whose code begins with it (any add-on), on the index
        // of the codes' first 13 characters.
        sql += ean13 ? QStringLiteral("lower(left(BarcodeAddon::text, 13)) = lower(?)") : QStringLiteral("BarcodeAddon = ?");
        if (vendita)
            sql += QStringLiteral(" AND CopieFornite > 0");
        // The first row becomes the current one after loading, so this order decides which issue
        // is preselected: the newest for a 13-character code outside the sale filter, the lowest
        // key otherwise.
        sql += (ean13 && !vendita) ? QStringLiteral(" ORDER BY DataUscita DESC NULLS LAST, IDUscita DESC") : QStringLiteral(" ORDER BY IDUscita");
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, sql, {codice});
        q.execOrThrow();
        while (q.next()) {
            const QString id = q.value(0).toString();
            // The key is passed twice: as the row's key, which the current row handler reads back,
            // and as the text of the hidden first column.
            ListaReportAggiungi(lvwUscite, id,
                                {id, ColonnaTesto(q.value(1)), ColonnaTesto(q.value(2)), RicercaGiorno(q.value(3)), ColonnaTesto(q.value(4)), ColonnaTesto(q.value(5))});
            QCoreApplication::processEvents();
        }
    }, [&](const Failure& f) {
        RicercaErrore(QStringLiteral("Form_Load"), f, kTitolo);
    });
    // This stands after Confine, so rows read before a failure still get a current one. Setting it
    // fires the handler that fills IDUscita.
    if (lvwUscite->topLevelItemCount() > 0)
        lvwUscite->setCurrentItem(lvwUscite->topLevelItem(0));
}

void frmBarcodes::cmdSelect_Click()
{
    // With no issue listed there is nothing to choose: no earlier issue goes back as a choice.
    ret = lvwUscite->topLevelItemCount() > 0;
    // The results are set before accept or reject, because the opener reads them as soon as the
    // modal wait ends.
    Closed = true;
    if (ret)
        accept();
    else
        reject();
}

void frmBarcodes::cmdChiudi_Click()
{
    ret = false;
    Closed = true;
    reject();
}
