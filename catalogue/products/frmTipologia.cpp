/*
 * Builds the dialog, fills its type lists and turns the user's choice into text key lists.
 * Caricamento reads the product types, F6 on the second tab runs the title search that feeds
 * TitoloADD, and Chiusura empties the title list. Each list item carries its numeric key under
 * kChiave, and the key lists are built from that key, not from the displayed text. The confirm
 * button stores both key lists and ret before it accepts the dialog.
 */
#include "catalogue/products/frmTipologia.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "catalogue/frmTitoloSearch.h"
#include "catalogue/products/BarcodeRegole.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/Procedura.h"
#include "core/lookups/Lookups.h"
#include "platform/Connection.h"

namespace {

// Role under which an item keeps its IDTipoProdotto or its IDProd; Chiavi and the duplicate test
// in TitoloADD read the same role.
constexpr int kChiave = Qt::UserRole;

QListWidget* nuovaLista(QWidget* padre, const char* nome)
{
    auto* l = new QListWidget(padre);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// The key list of the entries that count: each key and its comma put in front of the text so far.
QString Chiavi(const QList<QListWidget*>& liste, bool soloSpuntate)
{
    QString testo;
    // Later lists end up in front of earlier ones, because each key is prepended. When nothing
    // counts, the text stays empty.
    for (QListWidget* l : liste)
        for (int i = 0; i < l->count(); ++i)
            if (!soloSpuntate || l->item(i)->checkState() == Qt::Checked)
                testo = QString::number(l->item(i)->data(kChiave).toInt()) + QLatin1Char(',') + testo;
    return testo;
}

}  // namespace

frmTipologia::frmTipologia(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmTipologia"));
    setWindowTitle(QStringLiteral("Tipologia Prodotto"));
    setModal(true);
    SSTab = new QTabWidget(this);
    SSTab->setObjectName(QStringLiteral("SSTab"));
    auto* categoria = new QWidget(SSTab);
    lvwTipo = nuovaLista(categoria, "lvwTipo");
    lvwNonEditoriali = nuovaLista(categoria, "lvwNonEditoriali");
    auto* c = new QVBoxLayout(categoria);
    c->addWidget(new QLabel(QStringLiteral("Editoriali :"), categoria));
    c->addWidget(lvwTipo);
    c->addWidget(new QLabel(QStringLiteral("Non Editoriali :"), categoria));
    c->addWidget(lvwNonEditoriali);
    auto* titolo = new QWidget(SSTab);
    lvwTitoli = nuovaLista(titolo, "lvwTitoli");
    auto* t = new QVBoxLayout(titolo);
    t->addWidget(new QLabel(QStringLiteral("Titolo F6:"), titolo));
    t->addWidget(lvwTitoli);
    // The order of the tabs matters: eventFilter takes index 1 as the title tab, and Caricamento
    // sets the captions by index.
    SSTab->addTab(categoria, QString());
    SSTab->addTab(titolo, QString());
    // Only the tab control listens for F6: a list with the focus keeps it.
    SSTab->installEventFilter(this);
    // The tab bar is a widget of its own that receives the keys when it has the focus, so it needs
    // the filter too.
    SSTab->tabBar()->installEventFilter(this);

    cmdselection = new QPushButton(QStringLiteral("Seleziona"), this);
    cmdselection->setObjectName(QStringLiteral("cmdselection"));
    cmdExit = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Keeps Enter from pressing one of these buttons through the dialog's auto-default rule.
    for (QPushButton* b : {cmdselection, cmdExit})
        b->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdselection);
    pulsanti->addWidget(cmdExit);
    auto* v = new QVBoxLayout(this);
    v->addWidget(SSTab);
    v->addLayout(pulsanti);
    resize(420, 460);

    connect(cmdselection, &QPushButton::clicked, this, [this] {
        // The results are stored before accept, so they are complete when the modal call returns
        // to the opener.
        lista = BarcodesSelected();
        BARIDPod = TitoliSelected();
        ret = true;
        QDialog::accept();
    });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Rebuilds both type lists with nothing ticked, so ticks from an earlier load are lost. The titles
// are not touched here.
void frmTipologia::Caricamento()
{
    lvwTipo->clear();
    lvwNonEditoriali->clear();
    // A failure while loading keeps the types read so far, silently.
    QList<BarcodeRegole::TipoScelta> tipi;
    BarcodeRegole::TipiProdottoScelta(tipi);
    for (const BarcodeRegole::TipoScelta& t : tipi) {
        // Passing the list as parent appends the item and makes the list its owner, so no addItem
        // follows.
        auto* voce = new QListWidgetItem(t.Descrizione, t.editoriale ? lvwTipo : lvwNonEditoriali);
        voce->setData(kChiave, t.IDTipoProdotto);
        voce->setFlags(voce->flags() | Qt::ItemIsUserCheckable);
        // A list shows a check box only for items that have a check state, so even the unticked
        // state must be set.
        voce->setCheckState(Qt::Unchecked);
    }
    SSTab->setTabText(0, QStringLiteral("Categoria"));
    SSTab->setTabText(1, QStringLiteral("Titolo"));
}

void frmTipologia::Chiusura()
{
    // Clearing loses no confirmed title, since the confirm handler has already copied the keys
    // into BARIDPod.
    lvwTitoli->clear();
}

bool frmTipologia::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == SSTab || watched == SSTab->tabBar()) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F6) {
        if (SSTab->currentIndex() == 1)
            TitoloSearch();
        // F6 is consumed on the first tab as well, where it starts no search.
        return true;
    }
    return FinestraDialogo::eventFilter(watched, event);
}

void frmTipologia::TitoloSearch()
{
    Procedura("TitoloSearch", [&] {
        auto* cerca = Finestre::Prepara<frmTitoloSearch>(QStringLiteral("frmTitoloSearch"));
        cerca->Sorgente = frmTitoloSearch::Prodotti;
        cerca->IDDL = 0;
        // Without a confirmed search the step ends before a connection is opened.
        if (!Finestre::ModaleRet(cerca))
            return;
        const int IDProd = cerca->IDProd;
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        TitoloADD(IDProd, getTestataDescrizioneIDProd(cn, IDProd));
    });
}

// Adds a title at most once. Key 0 is ignored silently and a key already listed is reported; the
// result is true on each of these paths.
bool frmTipologia::TitoloADD(int IDProd, const QString& DescrizioneTitolo)
{
    if (IDProd == 0)
        return true;
    // Keys are compared, not descriptions, so two titles with the same text can both be listed.
    for (int i = 0; i < lvwTitoli->count(); ++i)
        if (lvwTitoli->item(i)->data(kChiave).toInt() == IDProd) {
            ErrorReport(QStringLiteral("TitoloADD"), QStringLiteral("Titolo già presente: %1").arg(IDProd));
            return true;
        }
    auto* voce = new QListWidgetItem(DescrizioneTitolo, lvwTitoli);
    voce->setData(kChiave, IDProd);
    return true;
}

QString frmTipologia::BarcodesSelected() const
{
    // Type 4 ticked in the first list and 6 in the second give "6,4,".
    return Chiavi({lvwTipo, lvwNonEditoriali}, true);
}

QString frmTipologia::TitoliSelected() const
{
    // Title items get no check state, so being listed is what counts.
    return Chiavi({lvwTitoli}, false);
}
