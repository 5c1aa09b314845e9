/*
 * Lists the parties of one type and opens, creates or deletes them. Initialize takes the type
 * code, looks up the window's look in kTipi and loads the list; SoggettiRefresh then rebuilds it
 * after a search, a deletion or an edit that was saved. IDSoggetto is the shared state: ItemSelect
 * sets it from the chosen row, and the open and delete commands act on it. Editing itself happens
 * in frmSoggetto, whose ret says whether the list has to be read again.
 */
#include "parties/frmSoggetti.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Help.h"
#include "core/Logs.h"
#include "core/Finestre.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListaReport.h"
#include "parties/Soggetti.h"
#include "parties/SoggettiIcone.h"
#include "parties/frmSoggetto.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

// Invariati keeps the buttons as Form_Load left them, Disabilitati shows them greyed, Nascosti
// removes them from view.
enum class Pulsanti { Invariati, Disabilitati, Nascosti };

struct TipoElenco {
    const char* tipo;
    const char* titolo;
    const char* icona;  // the type whose icon the window shows
    Pulsanti pulsanti;  // cmdNew and cmdDelete when the window opens
    int aiuto;          // F1 topic; -1 none
};

// Each code has one row, found by tipoElenco. SE borrows the title and icon of ET but has no F1
// topic.
const TipoElenco kTipi[] = {
    {"CL", "Clienti", "CL", Pulsanti::Invariati, 270},     {"FO", "Fornitori", "FO", Pulsanti::Invariati, 271},
    {"ET", "Editori", "ET", Pulsanti::Disabilitati, 272},  {"SE", "Editori", "ET", Pulsanti::Disabilitati, -1},
    {"DL", "Distributori", "DL", Pulsanti::Invariati, 404}, {"CC", "Concessionari", "CC", Pulsanti::Invariati, 406},
    {"ED", "Edicole", "ED", Pulsanti::Nascosti, 283},      {"VE", "Vettori", "VE", Pulsanti::Invariati, -1},
};
const TipoElenco kAltroTipo = {"", "Soggetti", "", Pulsanti::Invariati, -1};

// Ignores case, so "cl" finds the CL row. An empty or unlisted code gives kAltroTipo. The
// reference stays valid because both sources are constants of the program.
const TipoElenco& tipoElenco(const QString& tipo)
{
    for (const TipoElenco& t : kTipi)
        if (tipo.compare(QLatin1String(t.tipo), Qt::CaseInsensitive) == 0)
            return t;
    return kAltroTipo;
}

const QString kTitoloElimina = QStringLiteral("Elimina soggetto");

}  // namespace

frmSoggetti::frmSoggetti(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmSoggetti"));
    setWindowTitle(QStringLiteral("Soggetti"));
    setModal(true);

    lblTitle = new QLabel(QStringLiteral("Soggetti:"), this);
    Label2 = new QLabel(QStringLiteral("Ragione Sociale:"), this);
    txtDescrizione = new QLineEdit(this);
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    auto pulsante = [this](const char* testo, const char* nome) {
        auto* b = new QPushButton(QString::fromLatin1(testo), this);
        b->setObjectName(QString::fromLatin1(nome));
        // Without auto-default, Enter in the filter box does not press some other button of the
        // dialog; it reaches cmdSearch through returnPressed alone.
        b->setAutoDefault(false);
        return b;
    };
    cmdSearch = pulsante("&Cerca", "cmdSearch");
    cmdNew = pulsante("&Nuovo", "cmdNew");
    cmdOk = pulsante("&Visualizza", "cmdOk");
    cmdDelete = pulsante("&Elimina", "cmdDelete");
    cmdCancel = pulsante("Chiudi", "cmdCancel");
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lvwSoggetti = ListaReportCrea(this, {}, {});
    lvwSoggetti->setObjectName(QStringLiteral("lvwSoggetti"));
    lvwSoggetti->header()->setStretchLastSection(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    auto* ricerca = new QHBoxLayout;
    ricerca->addWidget(Label2);
    ricerca->addWidget(txtDescrizione);
    ricerca->addWidget(cmdSearch);
    layout->addLayout(ricerca);
    layout->addWidget(lvwSoggetti);
    layout->addWidget(lblMsg);
    auto* pulsanti = new QHBoxLayout;
    for (QPushButton* b : {cmdNew, cmdOk, cmdDelete, cmdCancel})
        pulsanti->addWidget(b);
    layout->addLayout(pulsanti);
    resize(560, 480);

    FocusHighlightAttach(txtDescrizione);
    connect(cmdSearch, &QPushButton::clicked, this, [this] { SoggettiRefresh(txtDescrizione->text()); });
    // Enter in the filter box searches, as "Cerca" does.
    connect(txtDescrizione, &QLineEdit::returnPressed, cmdSearch, &QPushButton::click);
    connect(cmdOk, &QPushButton::clicked, this, &frmSoggetti::SoggettoShow);
    connect(cmdNew, &QPushButton::clicked, this, &frmSoggetti::cmdNew_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmSoggetti::cmdDelete_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSoggetti::Annulla);
    connect(lvwSoggetti, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemSelect(item); });
    // The row must still be current and selected, and its first column must hold a code above
    // zero, before the editor opens.
    connect(lvwSoggetti, &QTreeWidget::itemDoubleClicked, this, [this] {
        QTreeWidgetItem* item = lvwSoggetti->currentItem();
        if (item && item->isSelected() && item->text(0).toInt() > 0)
            SoggettoShow();
    });
}

// Can be called again with another type: the filter is emptied and the buttons are shown again
// before the load, undoing what an earlier type may have hidden or disabled.
void frmSoggetti::Initialize(const QString& pIDTipoSoggetto)
{
    IDTipoSoggetto = pIDTipoSoggetto;
    const TipoElenco& t = tipoElenco(IDTipoSoggetto);
    setWindowTitle(QString::fromLatin1(t.titolo));
    setWindowIcon(*t.icona ? SoggettoIcona(QString::fromLatin1(t.icona)) : QIcon());
    HelpContextSet(this, t.aiuto);
    // A fresh load each time: nothing of an earlier type survives.
    txtDescrizione->clear();
    cmdNew->setVisible(true);
    cmdNew->setEnabled(true);
    cmdDelete->setVisible(true);
    Form_Load();
    // Comes after Form_Load, because the load goes through ItemSelect, which also sets whether
    // cmdDelete is enabled.
    switch (t.pulsanti) {
    case Pulsanti::Invariati:
        break;
    case Pulsanti::Disabilitati:
        cmdNew->setEnabled(false);
        cmdDelete->setEnabled(false);
        break;
    case Pulsanti::Nascosti:
        cmdNew->setVisible(false);
        cmdDelete->setVisible(false);
        break;
    }
}

void frmSoggetti::Form_Load()
{
    SetControls();
    SoggettiRefresh(txtDescrizione->text());
    // The refresh has just chosen the first row. This call takes the choice back, so the window
    // opens with IDSoggetto at 0 and cmdOk and cmdDelete off until a row is clicked or a search is
    // run.
    ItemSelect(nullptr);
}

void frmSoggetti::SoggettiRefresh(const QString& Descrizione)
{
    // Rows and headings go before the query runs, so a failed read leaves an empty list and not
    // the rows of the previous search.
    lvwSoggetti->clear();
    lvwSoggetti->setHeaderLabels({});
    lvwSoggetti->setColumnCount(0);
    Procedura("SoggettiRefresh", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The headings are the query's column names: named here as the user reads them.
        QString sql = QStringLiteral("SELECT IDSoggetto AS \"Codice\", RagioneSociale AS \"Ragione Sociale\" FROM Soggetti "
                                     "WHERE IDTipoSoggetto = ?");
        // The values are bound in the order of the question marks: the type first, then the name
        // pattern if there is a filter. An empty filter adds no condition and lists the whole
        // type.
        QVariantList valori{IDTipoSoggetto};
        if (!Descrizione.isEmpty()) {
            sql += QStringLiteral(" AND RagioneSociale LIKE ?");
            valori << RicercaNomePattern(Descrizione);
        }
        sql += QStringLiteral(" ORDER BY RagioneSociale NULLS FIRST, IDSoggetto");
        Query q(cn, sql, valori);
        q.execOrThrow();
        QStringList intestazioni;
        for (int i = 0; i < q.columnCount(); ++i)
            intestazioni << q.columnName(i);
        lvwSoggetti->setColumnCount(int(intestazioni.size()));
        lvwSoggetti->setHeaderLabels(intestazioni);
        lvwSoggetti->setColumnWidth(1, 4000 / 15);
        int conta = 0;
        while (q.next()) {
            const QString id = q.value(0).toString();
            const QString nome = ColonnaTesto(q.value(1));
            ListaReportAggiungi(lvwSoggetti, id, {id, nome});
            ++conta;
        }
        // An empty result gives a null item here, and ItemSelect then clears IDSoggetto and turns
        // the buttons off.
        QTreeWidgetItem* primo = lvwSoggetti->topLevelItem(0);
        if (primo) {
            lvwSoggetti->setCurrentItem(primo);
            primo->setSelected(true);
        }
        // Selecting a row from code does not emit itemClicked, so the choice has to be passed on
        // by hand.
        ItemSelect(primo);
        lblMsg->setText(QStringLiteral("Totale record trovati:") + QString::number(conta));
        SetControls();
    });
}

// The place where IDSoggetto follows the list. The number comes from the key that
// ListaReportAggiungi stored with the row; a null item stands for no choice and gives 0.
void frmSoggetti::ItemSelect(QTreeWidgetItem* item)
{
    if (!item) {
        IDSoggetto = 0;
        cmdDelete->setEnabled(false);
        cmdOk->setEnabled(false);
        return;
    }
    IDSoggetto = ListaReportChiave(item).toInt();
    cmdDelete->setEnabled(true);
    cmdOk->setEnabled(true);
}

void frmSoggetti::SetControls()
{
    cmdOk->setEnabled(lvwSoggetti->topLevelItemCount() > 0);
}

// Opens the editor modally; id 0 asks for a new party. Both the id and the type must be set before
// exec(). The list is read again, with the current filter, only when ret reports a save.
void frmSoggetti::EditorApri(int id)
{
    auto* editor = Finestre::PreparaSegnalando<frmSoggetto>("EditorApri", QStringLiteral("frmSoggetto"));
    if (!editor)
        return;
    editor->IDSoggetto = id;
    editor->IDTipoSoggetto = IDTipoSoggetto;
    editor->exec();
    if (editor->ret)
        SoggettiRefresh(txtDescrizione->text());
}

void frmSoggetti::SoggettoShow()
{
    QTreeWidgetItem* item = lvwSoggetti->currentItem();
    if (!item || !item->isSelected())
        return;
    EditorApri(IDSoggetto);
}

void frmSoggetti::cmdNew_Click()
{
    EditorApri(0);
}

// The check on whether the party may be deleted comes before the question, so the user is not
// asked to confirm something that is then refused. The list is reloaded only if the deletion
// succeeded.
void frmSoggetti::cmdDelete_Click()
{
    if (!SoggettoIsDeletable(IDSoggetto)) {
        MsgBox(QStringLiteral("Impossibile effettuare l'operazione."), vbExclamation, kTitoloElimina);
        return;
    }
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione ?"), vbYesNo | vbExclamation, kTitoloElimina) != vbYes)
        return;
    if (::SoggettoDelete(IDSoggetto))
        SoggettiRefresh(txtDescrizione->text());
}

void frmSoggetti::Annulla()
{
    reject();
}
