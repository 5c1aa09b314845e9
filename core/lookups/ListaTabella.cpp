/*
 * Runs the browse, edit and delete cycle of a modal list window, leaving the query, the editor and
 * the delete statement to the derived class. Caricamento calls ListaLoad, which can fill the rows
 * through ListaRiempi. A click passes through ItemSelect into mSelezionato, the key that the
 * editor, the usage check and the delete all work on. A successful save or delete calls ListaLoad
 * again.
 */
#include "core/lookups/ListaTabella.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/CNevari.h"
#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/lookups/ListaReport.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

ListaTabella::ListaTabella(QWidget* parent, const ListaTabellaImpostazioni& impostazioni)
    : FinestraDialogo(parent), mImpostazioni(impostazioni)
{
    setWindowTitle(mImpostazioni.titolo);
    setModal(true);
    HelpContextSet(this, mImpostazioni.help);
    mLista = ListaReportCrea(this, mImpostazioni.colonne, mImpostazioni.larghezzeTwips);
    mLista->setObjectName(mImpostazioni.nomeLista);
    cmdNuovo = new QPushButton(QStringLiteral("&Nuovo"), this);
    cmdModify = new QPushButton(QStringLiteral("&Visualizza"), this);
    cmdDelete = new QPushButton(QStringLiteral("&Elimina"), this);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    // With auto-default on, Enter in the dialog could press one of these buttons.
    for (QPushButton* b : {cmdNuovo, cmdModify, cmdDelete, cmdChiudi})
        b->setAutoDefault(false);

    mLayout = new QVBoxLayout(this);
    if (!mImpostazioni.etichetta.isEmpty())
        mLayout->addWidget(new QLabel(mImpostazioni.etichetta, this));
    mLayout->addWidget(mLista);
    // Created without a parent; addLayout below gives it to mLayout.
    mPulsanti = new QHBoxLayout;
    for (QPushButton* b : {cmdNuovo, cmdModify, cmdDelete, cmdChiudi})
        mPulsanti->addWidget(b);
    mLayout->addLayout(mPulsanti);

    connect(mLista, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemSelect(item); });
    // The first click of a double click has already run ItemSelect, so the key is set by now.
    connect(mLista, &QTreeWidget::itemDoubleClicked, this, [this] { RecordShow(); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { RecordShow(); });
    connect(cmdNuovo, &QPushButton::clicked, this, &ListaTabella::cmdNuovo_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &ListaTabella::cmdDelete_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &ListaTabella::ChiudiClick);
}

void ListaTabella::SottoListaAggiungi(QWidget* widget)
{
    // The place is just below the list, so a widget added later ends up above one added earlier.
    mLayout->insertWidget(mLayout->indexOf(mLista) + 1, widget);
}

void ListaTabella::SopraListaAggiungi(QWidget* widget)
{
    mLayout->insertWidget(0, widget);
}

void ListaTabella::PulsanteAggiungi(QPushButton* pulsante)
{
    pulsante->setAutoDefault(false);
    // Added buttons keep their order of addition, with "Chiudi" last.
    mPulsanti->insertWidget(mPulsanti->indexOf(cmdChiudi), pulsante);
}

bool ListaTabella::ListaRiempi(const QString& procedura, const QString& sql, const std::function<bool(Query&)>& riga)
{
    return ListaRiempi(procedura, sql, {}, riga);
}

bool ListaTabella::ListaRiempi(const QString& procedura, const QString& sql, const QVariantList& valori,
                               const std::function<bool(Query&)>& riga)
{
    // Clearing the rows leaves mSelezionato as it was; ItemSelect, directly or through
    // PrimoSeleziona, renews it.
    mLista->clear();
    mLista->setUpdatesEnabled(false);
    const bool riuscito = Procedura(procedura, false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, sql, valori);
        q.execOrThrow();
        while (q.next()) {
            // Pending events run after each added row, so handlers can run while the list is
            // partly filled.
            if (riga(q))
                QCoreApplication::processEvents();
        }
        return true;
    });
    // Placed after Procedura so that painting resumes after a failed fill too, showing the rows
    // added so far.
    mLista->setUpdatesEnabled(true);
    return riuscito;
}

void ListaTabella::PrimoSeleziona()
{
    QTreeWidgetItem* primo = mLista->topLevelItem(0);
    if (primo)
        mLista->setCurrentItem(primo);
    // setCurrentItem does not emit itemClicked, so the key is set here; with an empty list the
    // null item resets it to 0.
    ItemSelect(primo);
}

void ListaTabella::ItemSelect(QTreeWidgetItem* item)
{
    // A row stored as "#12" gives 12; a key that is not a number gives 0.
    mSelezionato = item ? ListaReportChiave(item).toInt() : 0;
    if (mImpostazioni.pulsantiSeguonoSelezione) {
        cmdModify->setEnabled(item != nullptr);
        cmdDelete->setEnabled(item != nullptr);
    }
}

void ListaTabella::RecordShow()
{
    if (!mLista->currentItem())
        return;
    if (EditorApri(mSelezionato))
        ListaLoad();
}

void ListaTabella::cmdNuovo_Click()
{
    if (EditorApri(0))
        ListaLoad();
}

bool ListaTabella::RecordInutilizzato(const QString& procedura, const QString& sql)
{
    return Procedura(procedura, false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // A failed query also answers false, so an error counts as "in use" and not as permission
        // to delete.
        return ScalarOrThrow(cn, sql, {mSelezionato}).isNull();
    });
}

bool ListaTabella::RecordElimina(const QString& procedura, const QString& sql, const QVariantList& altriValori)
{
    return Procedura(procedura, false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        // The key is bound first, then altriValori in order: key 7 with {3} binds 7, 3. If this
        // throws, the commit is not reached and the answer is false.
        ExecOrThrow(cn, sql, QVariantList{mSelezionato} + altriValori);
        cn.commitOrThrow();
        return true;
    });
}

void ListaTabella::cmdDelete_Click()
{
    const QString& titolo = mImpostazioni.titoloElimina;
    // The check comes before the question, so the user is not asked about a record that cannot be
    // deleted.
    if (!RecordIsDeletable()) {
        MsgBox(QStringLiteral("Impossibile procedere con l'operazione."), vbExclamation, titolo);
        return;
    }
    if (MsgBox(mImpostazioni.domandaElimina, vbYesNo | vbExclamation, titolo) != vbYes)
        return;
    if (RecordDelete())
        ListaLoad();
    else
        MsgBox(mImpostazioni.erroreElimina, vbExclamation, titolo);
}

void ListaTabella::ChiudiClick()
{
    // The reload comes before the window closes and is skipped when gApp is null.
    if (mImpostazioni.eventiAllaChiusura && gApp)
        gApp->EventsLoad();
    reject();
}
