/*
 * Builds the search frame and the load that the request lists have in common, leaving the query
 * and the print to the derived class. A search starts in the derived Cerca, for which Ricerca
 * gathers the filters and RichiesteCarica fills the list, then stores the conditions used in
 * mUltima. FiltriInit brings the filters and this stored state back to their starting point. The
 * chosen title lives in mTitolo for a single load: TitoloFind sets it and searches at once, and
 * RichiesteCarica clears it afterwards.
 */
#include "goods/requests/ListaRichieste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

#include "core/ConnectionStrings.h"
#include "core/DataFiltro.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/ListFillers.h"
#include "goods/requests/DoppioClic.h"
#include "core/lookups/Lookups.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"

namespace {

QCheckBox* casella(QWidget* owner, const char* nome, const QString& testo)
{
    auto* c = new QCheckBox(testo, owner);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

}  // namespace

ListaRichieste::ListaRichieste(QWidget* parent, const ListaRichiesteImpostazioni& impostazioni)
    : ListaTabella(parent, impostazioni.tabella), mRichieste(impostazioni)
{
    fraSearch = new QGroupBox(QStringLiteral("Ricerca"), this);
    fraSearch->setObjectName(QStringLiteral("fraSearch"));
    cboDL = new QComboBox(fraSearch);
    cboDL->setObjectName(QStringLiteral("cboDL"));
    txtDescrizioneTitolo = new QLineEdit(fraSearch);
    txtDescrizioneTitolo->setObjectName(QStringLiteral("txtDescrizioneTitolo"));
    txtDescrizioneTitolo->setReadOnly(true);
    chkTutte = casella(fraSearch, "chkTutte", QStringLiteral("Tutte"));
    chkSend = casella(fraSearch, "chkSend", QStringLiteral("Spedite"));
    chkNoSend = casella(fraSearch, "chkNoSend", QStringLiteral("Non Spedite"));
    chkData = casella(fraSearch, "chkData", QStringLiteral("Attiva Ricerca per Data"));
    dtpDal = DataFiltroCrea(fraSearch, "dtpDal");
    dtpAl = DataFiltroCrea(fraSearch, "dtpAl");
    cmdCerca = new QPushButton(impostazioni.cerca, fraSearch);
    cmdCerca->setObjectName(QStringLiteral("cmdCerca"));
    cmdCerca->setAutoDefault(false);

    mFiltri = new QGridLayout(fraSearch);
    mFiltri->addWidget(new QLabel(QStringLiteral(" Distributore:"), fraSearch), 0, 0);
    mFiltri->addWidget(cboDL, 0, 1);
    mEtichettaTitolo = new QLabel(QStringLiteral("Titolo F6:"), fraSearch);
    mFiltri->addWidget(mEtichettaTitolo, 0, 2);
    mFiltri->addWidget(txtDescrizioneTitolo, 0, 3);
    mFiltri->addWidget(chkTutte, 1, 0);
    mFiltri->addWidget(chkSend, 1, 1);
    mFiltri->addWidget(chkNoSend, 1, 2);
    mFiltri->addWidget(chkData, 2, 0, 1, 2);
    mFiltri->addWidget(new QLabel(QStringLiteral("Dal :"), fraSearch), 3, 0);
    mFiltri->addWidget(dtpDal, 3, 1);
    mFiltri->addWidget(new QLabel(QStringLiteral("Al:"), fraSearch), 3, 2);
    mFiltri->addWidget(dtpAl, 3, 3);
    mFiltri->addWidget(cmdCerca, 3, 4);
    SopraListaAggiungi(fraSearch);

    lblConteggio = new QLabel(this);
    SottoListaAggiungi(lblConteggio);
    cmdNuovo->setText(QStringLiteral("&Nuova"));
    cmdModify->setVisible(false);
    cmdChiudi->setText(impostazioni.chiudi);
    cmdPrint = new QPushButton(impostazioni.stampa, this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    PulsanteAggiungi(cmdPrint);
    cmdNuovo->setObjectName(QStringLiteral("cmdNuova"));
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    // Rows stay in the order they are read while the list fills; RichiesteCarica sorts them
    // afterwards if a heading has been clicked.
    lista()->setSortingEnabled(false);
    resize(900, 560);

    FocusHighlightAttach(cboDL);
    DoppioClicAttach(txtDescrizioneTitolo, [this] { TitoloFind(); });
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(f6, &QShortcut::activated, this, [this] {
        // The shortcut belongs to the whole window, so it is ignored while the search frame is
        // hidden and in lists without a title filter.
        if (fraSearch->isVisible() && mRichieste.titoloEInvio)
            TitoloFind();
    });
    // The boxes are created in every list and only hidden here, so the code that resets or reads
    // them needs no null checks.
    if (!impostazioni.titoloEInvio)
        for (QWidget* w : {static_cast<QWidget*>(mEtichettaTitolo), static_cast<QWidget*>(txtDescrizioneTitolo),
                           static_cast<QWidget*>(chkTutte), static_cast<QWidget*>(chkSend), static_cast<QWidget*>(chkNoSend)})
            w->setVisible(false);
    // The signal is clicked and not toggled, so setChecked from code does not run these handlers.
    // FiltriInit therefore sets the date pickers and the caption itself, and chkInvio_Click can
    // untick boxes without calling itself again.
    connect(chkData, &QCheckBox::clicked, this, [this] { chkData_Click(); });
    for (QCheckBox* c : {chkTutte, chkSend, chkNoSend})
        connect(c, &QCheckBox::clicked, this, [this, c] { chkInvio_Click(c); });
    connect(cmdCerca, &QPushButton::clicked, this, [this] { Cerca(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { ListaPrint(); });
    connect(lista()->header(), &QHeaderView::sectionClicked, this, [this](int colonna) { mOrdine = colonna; });
}

// Defined where ReportEngine is complete, as the unique_ptr in mStampa requires.
ListaRichieste::~ListaRichieste() = default;

void ListaRichieste::FiltriInit(const QDate& dal)
{
    lista()->clear();
    lblConteggio->clear();
    mUltima = CondizioniRichieste();
    // No heading chosen: the next load keeps the order of the query.
    mOrdine = -1;
    cmdPrint->setEnabled(false);
    dtpDal->setDateTime(QDateTime(dal, QTime(0, 0)));
    dtpAl->setDateTime(QDateTime(Clock::today(), QTime(0, 0)));
    // Cleared with the box's own caption ("Data"); its clicks switch to the captions of chkData_Click.
    chkData->setChecked(false);
    dtpDal->setEnabled(false);
    dtpAl->setEnabled(false);
    chkData->setText(QStringLiteral("Attiva Ricerca per Data"));
    // With no box passed this unticks all three, so it must come before "Tutte" is ticked.
    chkInvio_Click(nullptr);
    chkTutte->setChecked(true);
    DLLoad(cboDL, true, 0);
    TitoloReset();
    ItemSelect(nullptr);
}

RicercaRichieste ListaRichieste::Ricerca() const
{
    RicercaRichieste r;
    r.perData = chkData->isChecked();
    r.dal = dtpDal->dateTime();
    r.al = dtpAl->date();
    // "Tutte" is not read: it is the result when neither of the other two is ticked, which also
    // covers the case of no box ticked at all.
    r.invio = chkSend->isChecked() ? StatoInvio::Spedite : chkNoSend->isChecked() ? StatoInvio::NonSpedite : StatoInvio::Tutte;
    // Entry 0 is "(tutti)" and -1 means no entry; both give 0, so no distributor is looked up for
    // them.
    r.IDDL = cboDL->currentIndex() > 0 ? VoceChiave(cboDL, cboDL->currentIndex()) : 0;
    r.IDProd = mTitolo;
    return r;
}

bool ListaRichieste::RichiesteCarica(const char* procedura, const CondizioniRichieste& c, const QString& sql,
                                     const std::function<void(Query&)>& riga)
{
    if (!ListaRiempi(QString::fromLatin1(procedura), sql, c.valori, [&](Query& q) {
            riga(q);
            return true;
        }))
        return false;
    // Stored only once the fill has succeeded, so the print's conditions always belong to a
    // completed load. An empty result counts as one, and its conditions are kept too.
    mUltima = c;
    const int righe = lista()->topLevelItemCount();
    lblConteggio->setText(mRichieste.conteggio + QString::number(righe));
    cmdPrint->setEnabled(righe > 0);
    // Sorting comes before PrimoSeleziona, so the row selected is the one that ends up on top.
    if (mOrdine >= 0)
        lista()->sortItems(mOrdine, Qt::AscendingOrder);
    PrimoSeleziona();
    if (righe == 0)
        MsgBox(mRichieste.nessuna, vbExclamation);
    // The title is dropped even when nothing was found, so the next search covers all titles
    // unless one is picked again. The copy in mUltima is not touched.
    TitoloReset();
    return true;
}

void ListaRichieste::TitoloFind()
{
    const int IDDL = cboDL->currentIndex() > 0 ? VoceChiave(cboDL, cboDL->currentIndex()) : 0;
    // Held apart from mTitolo until the picker and the description lookup have both succeeded, so
    // cancelling or failing leaves the present filter as it was.
    int scelto = 0;
    const bool ok = Procedura("TitoloFind", false, [&] {
        QWidget* cerca = Finestre::Prepara(QStringLiteral("frmTitoloSearch"), {{"Sorgente", mRichieste.sorgenteTitoli}, {"IDDL", IDDL}});
        Finestre::ModaleMostra(cerca);
        if (!Finestre::CampoGet(cerca, "ret").toBool())
            return false;
        scelto = Finestre::CampoGet(cerca, "IDProd").toInt();
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        txtDescrizioneTitolo->setText(getTestataDescrizioneIDProd(cn, scelto));
        return true;
    });
    if (!ok)
        return;
    // Has to be set before the search, because Ricerca takes the title from it.
    mTitolo = scelto;
    Cerca();
}

// Gives false both when the editor closes without a record and when it cannot be opened, so a
// caller cannot tell the two apart.
bool ListaRichieste::EditorNuovo(const QString& nome, const CampiFinestra& campi)
{
    return Procedura("cmdNuova_Click", false, [&] {
        QWidget* editor = Finestre::Prepara(nome, campi);
        Finestre::ModaleMostra(editor, this);
        return Finestre::CampoGet(editor, "ret").toBool();
    });
}

void ListaRichieste::chkData_Click()
{
    const bool attiva = chkData->isChecked();
    dtpDal->setEnabled(attiva);
    dtpAl->setEnabled(attiva);
    // The caption names what the next click will do, not the present state.
    chkData->setText(attiva ? QStringLiteral("Disattiva Ricerca per data") : QStringLiteral("Attiva Ricerca per data"));
}

void ListaRichieste::chkInvio_Click(QCheckBox* cliccata)
{
    // Unticking a box leaves the others alone, so all three can be off. Ticking "Spedite" clears
    // "Tutte" and "Non Spedite".
    if (cliccata && !cliccata->isChecked())
        return;
    for (QCheckBox* c : {chkTutte, chkSend, chkNoSend})
        if (c != cliccata)
            c->setChecked(false);
}

void ListaRichieste::TitoloReset()
{
    // Zero stands for no title filter, and the text beside it must say the same.
    mTitolo = 0;
    txtDescrizioneTitolo->setText(QStringLiteral("Tutti"));
}
