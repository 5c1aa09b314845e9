/*
 * Shows the issues of one delivery note in two lists, unlinked and linked, and moves issues
 * between them. IDBolla drives both loads: each clears its list, reads the issues on a fresh
 * connection and refills the rows, their count and the state of its button. Abbina and Scollega
 * collect the keys of the selected rows, pass them to the database functions and, on success, both
 * lists are read again rather than edited in place. Choosing another note goes through the
 * frmBolle picker, which also leaves behind a one-time request to sort by title.
 */
#include "goods/frmAbbinaBanded.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/DocumentiLookups.h"
#include "core/lookups/ListaReport.h"
#include "goods/AbbinaBanded.h"
#include "goods/frmBolle.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

// Position of the hidden code column. It must agree with the headers in lista and with the order
// of texts in righeAggiungi.
constexpr int kColonnaFascicolo = 2;
const QColor kRosso(255, 0, 0);

QPushButton* pulsante(QWidget* owner, const char* nome, const QString& testo)
{
    auto* b = new QPushButton(testo, owner);
    b->setObjectName(QString::fromLatin1(nome));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one of them.
    b->setAutoDefault(false);
    return b;
}

QTreeWidget* lista(QWidget* owner, const char* nome)
{
    QTreeWidget* l = ListaReportCrea(owner, {QStringLiteral("Testata"), QStringLiteral("Numero"), QStringLiteral("Fascicolo Guida Paccotti")},
                                     {3000, 850, 0});
    l->setObjectName(QString::fromLatin1(nome));
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The column is hidden but keeps its text, which lvwAbbinati_Click compares to find the rows
    // of one code.
    l->setColumnHidden(kColonnaFascicolo, true);
    return l;
}

// The text and the "Numero" of a row in a colour, bold.
void evidenzia(QTreeWidgetItem* item, const QColor& colore)
{
    // Only the two visible columns are coloured. font() returns a copy, so the changed font has to
    // be set back on the item.
    for (int c : {0, 1}) {
        item->setForeground(c, colore);
        QFont f = item->font(c);
        f.setBold(true);
        item->setFont(c, f);
    }
}

// Unpacks a colour number with red in the lowest byte, then green, then blue: 0x0000FF gives red
// and 0xFF0000 gives blue. QColor's own integer form has red and blue the other way round.
QColor coloreDi(int valore)
{
    return QColor(valore & 0xFF, (valore >> 8) & 0xFF, (valore >> 16) & 0xFF);
}

}  // namespace

// Builds the controls and connections without reading data; the lists are filled by Caricamento,
// once IDBolla is known.
frmAbbinaBanded::frmAbbinaBanded(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmAbbinaBanded"));
    setWindowTitle(QStringLiteral("Abbina Banded"));
    setModal(true);

    lblBolla = new QLabel(this);
    lblBolla->setObjectName(QStringLiteral("lblBolla"));
    cmdBolle = pulsante(this, "cmdBolle", QStringLiteral("Lista F4..."));
    Label4 = new QLabel(QStringLiteral("Per Selezionare più Titoli Contemporaneamente Tenere premuto il Tasto CTRL"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    lvwDaAbbinare = lista(this, "lvwDaAbbinare");
    lvwAbbinati = lista(this, "lvwAbbinati");
    lblcountDaAbbinare = new QLabel(this);
    lblcountDaAbbinare->setObjectName(QStringLiteral("lblcountDaAbbinare"));
    LblAbbinati = new QLabel(this);
    LblAbbinati->setObjectName(QStringLiteral("LblAbbinati"));
    cmdAbbina = pulsante(this, "cmdAbbina", QStringLiteral("&Abbina"));
    cmdScollega = pulsante(this, "cmdScollega", QStringLiteral("&Scollega"));
    cmdLegenda = pulsante(this, "cmdLegenda", QStringLiteral("&Legenda"));
    CmdClose = pulsante(this, "CmdClose", QStringLiteral("Chiudi"));

    picLegendaBox = new QFrame(this);
    picLegendaBox->setObjectName(QStringLiteral("picLegendaBox"));
    picLegendaBox->setFrameShape(QFrame::StyledPanel);
    auto* quadroRosso = new QFrame(picLegendaBox);
    quadroRosso->setFixedSize(18, 14);
    // The same red as kRosso, the colour of the banded titles; the two must change together. The
    // gradient below stands for the other colours, which are generated at each load.
    quadroRosso->setStyleSheet(QStringLiteral("background: #ff0000; border: 1px solid black;"));
    auto* quadroColori = new QFrame(picLegendaBox);
    quadroColori->setFixedSize(18, 14);
    quadroColori->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #00a000, stop:0.5 #0060ff, stop:1 #c000c0); border: 1px solid black;"));
    auto* leg = new QGridLayout(picLegendaBox);
    leg->addWidget(quadroRosso, 0, 0);
    leg->addWidget(new QLabel(QStringLiteral("Banded"), picLegendaBox), 0, 1);
    leg->addWidget(quadroColori, 1, 0);
    leg->addWidget(new QLabel(QStringLiteral("Tutti gli altri colori indicano dei Titoli Abbinati"), picLegendaBox), 1, 1);
    picLegendaBox->setVisible(false);

    auto* testa = new QHBoxLayout;
    testa->addWidget(new QLabel(QStringLiteral("Bolla:"), this));
    testa->addWidget(lblBolla, 1);
    testa->addWidget(cmdBolle);
    auto* liste = new QGridLayout;
    liste->addWidget(lvwDaAbbinare, 0, 0);
    liste->addWidget(lvwAbbinati, 0, 1);
    liste->addWidget(lblcountDaAbbinare, 1, 0);
    liste->addWidget(LblAbbinati, 1, 1);
    liste->addWidget(cmdAbbina, 2, 0);
    liste->addWidget(cmdScollega, 2, 1);
    auto* fondo = new QHBoxLayout;
    fondo->addWidget(cmdLegenda);
    fondo->addStretch(1);
    fondo->addWidget(CmdClose);
    auto* v = new QVBoxLayout(this);
    v->addLayout(testa);
    v->addWidget(Label4);
    v->addLayout(liste, 1);
    v->addWidget(picLegendaBox);
    v->addLayout(fondo);
    resize(760, 480);

    // Both lists are read again only after success. When the selection is refused or the write
    // fails, they keep their rows and the user's selection.
    connect(cmdAbbina, &QPushButton::clicked, this, [this] {
        if (Abbina()) {
            AbbinatiPerBollaLoad(IDBolla);
            DaAbbinarePerBollaLoad(IDBolla);
        }
    });
    connect(cmdScollega, &QPushButton::clicked, this, [this] {
        if (Scollega()) {
            AbbinatiPerBollaLoad(IDBolla);
            DaAbbinarePerBollaLoad(IDBolla);
        }
    });
    connect(cmdBolle, &QPushButton::clicked, this, [this] { cmdBolle_Click(); });
    // itemClicked comes from the mouse, not from setSelected, so the handler can change the
    // selection without calling itself again.
    connect(lvwAbbinati, &QTreeWidget::itemClicked, this, [this] { lvwAbbinati_Click(); });
    connect(cmdLegenda, &QPushButton::clicked, this, [this] { picLegendaBox->setVisible(!picLegendaBox->isVisible()); });
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Needs IDBolla already set by the opener. The legend is closed again at each loading.
void frmAbbinaBanded::Caricamento()
{
    picLegendaBox->setVisible(false);
    DaAbbinarePerBollaLoad(IDBolla);
    AbbinatiPerBollaLoad(IDBolla);
}

// Appends without clearing, which the callers do first. The issue's ID becomes the row's key,
// which selezionate reads back; the three texts follow the column order.
void frmAbbinaBanded::righeAggiungi(QTreeWidget* l, const QList<UscitaBanded>& uscite)
{
    for (const UscitaBanded& u : uscite) {
        QTreeWidgetItem* item = ListaReportAggiungi(l, QString::number(u.IDUscita), {u.Testata, u.NumeroCopertina, u.Fascicolo});
        if (u.Banded)
            evidenzia(item, kRosso);
    }
}

// The list is emptied before the query, so a failed load does not leave the rows of another note
// on view.
bool frmAbbinaBanded::DaAbbinarePerBollaLoad(int bolla)
{
    lvwDaAbbinare->clear();
    // The picker's sort by title serves the first filling after it.
    bool perTitolo = false;
    // Looks for a picker that already exists and does not create one; qobject_cast passes a null
    // through, so without a picker the default order is used. The flag is cleared as soon as it is
    // read, even if the query then fails.
    if (auto* bolle = qobject_cast<frmBolle*>(WindowRegistry::existing(QStringLiteral("frmBolle"))); bolle && bolle->OrdianaBolla) {
        perTitolo = true;
        bolle->OrdianaBolla = 0;
        bolle->CheckOrdine->setVisible(false);
    }
    return Procedura("DaAbbinarePerBollaLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QList<UscitaBanded> uscite = UsciteDaAbbinare(cn, bolla, perTitolo);
        // The note's description is refreshed here and not in the other load, so a change of note
        // needs this one too.
        lblBolla->setText(getBollaDescrizione(cn, bolla));
        righeAggiungi(lvwDaAbbinare, uscite);
        lblcountDaAbbinare->setText(QStringLiteral("Da Abbinare: ") + QString::number(lvwDaAbbinare->topLevelItemCount()));
        // One row is enough to enable the button; the need for two selected rows is checked in
        // Abbina.
        cmdAbbina->setEnabled(lvwDaAbbinare->topLevelItemCount() > 0);
        return true;
    });
}

// Fills the linked list and colours it so that titles under the same code can be recognised.
bool frmAbbinaBanded::AbbinatiPerBollaLoad(int bolla)
{
    lvwAbbinati->clear();
    return Procedura("AbbinatiPerBollaLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QList<UscitaBanded> uscite = UsciteAbbinate(cn, bolla);
        righeAggiungi(lvwAbbinati, uscite);
        // One colour for each code; the banded titles stay red.
        QHash<QString, QColor> colori;
        // Row i of the tree is taken to be entry i of uscite, so the tree must keep the order in
        // which righeAggiungi filled it.
        for (int i = 0; i < uscite.size(); ++i) {
            const UscitaBanded& u = uscite[i];
            // A colour is drawn at the first row of a code and reused after that: codes A, A, B
            // call GenerateColor twice. A banded row also reserves its code's colour, though it
            // stays red itself.
            if (!colori.contains(u.Fascicolo))
                colori.insert(u.Fascicolo, coloreDi(GenerateColor()));
            if (!u.Banded)
                evidenzia(lvwAbbinati->topLevelItem(i), colori.value(u.Fascicolo));
        }
        LblAbbinati->setText(QStringLiteral("Abbinati: ") + QString::number(lvwAbbinati->topLevelItemCount()));
        cmdScollega->setEnabled(lvwAbbinati->topLevelItemCount() > 0);
        return true;
    });
}

// Two is the least number of titles that can form a link.
bool frmAbbinaBanded::ControlRowSelected(const QTreeWidget* l)
{
    return l->selectedItems().size() >= 2;
}

QList<int> frmAbbinaBanded::selezionate(const QTreeWidget* l) const
{
    // In list order, whatever the order of the clicks.
    QList<int> chiavi;
    // Walks the rows instead of using selectedItems, whose order is not guaranteed to be that of
    // the list.
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->isSelected())
            chiavi << ListaReportChiave(l->topLevelItem(i)).toInt();
    return chiavi;
}

// Returns true only when the link was written; the caller reloads on that result. The selection is
// checked before a connection is opened.
bool frmAbbinaBanded::Abbina()
{
    if (!ControlRowSelected(lvwDaAbbinare)) {
        MsgBox(QStringLiteral("Selezionare almeno Due Titoli!"), vbExclamation, QStringLiteral("Abbina"));
        return false;
    }
    const QList<int> uscite = selezionate(lvwDaAbbinare);
    return Procedura("Abbina", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        UsciteAbbina(cn, uscite);
        return true;
    });
}

bool frmAbbinaBanded::Scollega()
{
    // Unlike Abbina, a selection below two is not refused but questioned, and answering No leaves
    // the links untouched. With two or more selected the && skips the question.
    if (!ControlRowSelected(lvwAbbinati)
        && MsgBox(QStringLiteral("E' Stato selezionato solamente un titolo Continuare?"), vbYesNo | vbExclamation, QStringLiteral("Scollega"))
               == vbNo)
        return false;
    const QList<int> uscite = selezionate(lvwAbbinati);
    return Procedura("Scollega", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        UsciteScollega(cn, uscite);
        return true;
    });
}

// Extends a click to the whole group: rows with the clicked code are selected and the others
// deselected. With codes A, B, A, clicking the first row selects the first and third. A Ctrl click
// in another group therefore replaces the selection instead of adding to it.
void frmAbbinaBanded::lvwAbbinati_Click()
{
    QTreeWidgetItem* cliccata = lvwAbbinati->currentItem();
    if (!cliccata)
        return;
    const QString codice = cliccata->text(kColonnaFascicolo);
    for (int i = 0; i < lvwAbbinati->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvwAbbinati->topLevelItem(i);
        item->setSelected(item->text(kColonnaFascicolo) == codice);
    }
}

// Opens the picker and takes over its choice.
void frmAbbinaBanded::cmdBolle_Click()
{
    auto* bolle = Finestre::PreparaSegnalando<frmBolle>("cmdBolle_Click", QStringLiteral("frmBolle"));
    if (!bolle)
        return;
    // The picker reads TipoBolla when it loads its list, so this must be set before it is shown.
    // The sort box has to be asked for each time, because the picker hides it on closing.
    bolle->TipoBolla = 1;
    bolle->CheckOrdine->setVisible(true);
    Finestre::ModaleMostra(bolle);
    // ret tells a confirmed choice from a closed window; the picker's IDBolla alone does not,
    // since it follows the highlighted row. Confirming the note already shown reloads nothing.
    if (bolle->ret && bolle->IDBolla != IDBolla) {
        IDBolla = bolle->IDBolla;
        AbbinatiPerBollaLoad(IDBolla);
        DaAbbinarePerBollaLoad(IDBolla);
    }
}
