/*
 * Edits the bar's product lists: the left side shows the chosen list, the right side the products
 * of the chosen type that can be ticked and moved into it. Each action takes the list key from
 * ListaScelta, runs its database work through BarOperazione, and then calls CboListe_Click or
 * CboTipologia_Click to fill the views again from what is stored. The grids are therefore never
 * the source of truth, but a grid row number is passed on as the position of a product in its
 * list, so the grid must keep the order in which the rows were read.
 */
#include "bar/frmListeBlocchi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "bar/BarAspetto.h"
#include "bar/BarListe.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/MsgBox.h"

namespace {

// Shows the wait cursor for as long as the object lives, so that an early return gives the old
// cursor back as well. Qt stacks override cursors, so nested objects of this kind undo themselves
// in the right order.
struct Cursore {
    Cursore() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Cursore() { QApplication::restoreOverrideCursor(); }
};

// The cell can be selected, which the move, delete and colour buttons rely on, but not edited.
// Both colours are stored numbers that ColoreWindows turns into Qt colours.
QTableWidgetItem* cella(const QString& testo, int sfondo, int colore)
{
    auto* i = new QTableWidgetItem(testo);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    i->setBackground(ColoreWindows(sfondo));
    i->setForeground(ColoreWindows(colore));
    return i;
}

// "######0000.00": at least four whole digits, a decimal comma.
QString prezzoListone(const QVariant& prezzo)
{
    // A null price counts as zero and gives "0000,00". The sign is taken off before the zeros are
    // added and put back at the end, so that it stays in front: 12.5 becomes "12.50", then
    // "0012.50", then "0012,50", while -3.5 ends as "-0003,50".
    const Currency c = prezzo.isNull() ? Currency() : Currency::fromVariant(prezzo);
    QString t = c.roundedHalfUp(2).toString(2);
    const bool meno = t.startsWith(QLatin1Char('-'));
    if (meno)
        t.remove(0, 1);
    t = t.rightJustified(7, QLatin1Char('0'));
    return (meno ? QStringLiteral("-") : QString()) + t.replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

frmListeBlocchi::frmListeBlocchi(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmListeBlocchi"));
    setWindowTitle(QStringLiteral("Assegnazione Lista al Blocco "));
    auto* radice = new QVBoxLayout(this);
    auto* corpo = new QHBoxLayout;
    radice->addLayout(corpo, 1);

    // The list being edited.
    auto* sinistra = new QVBoxLayout;
    corpo->addLayout(sinistra, 1);
    auto* liste = new QHBoxLayout;
    liste->addWidget(new QLabel(QStringLiteral("LISTE"), this));
    CboListe = new QComboBox(this);
    CboListe->setObjectName(QStringLiteral("CboListe"));
    liste->addWidget(CboListe, 1);
    CmdNuovalista = new QPushButton(QStringLiteral("&NuovoLista"), this);
    Command1 = new QPushButton(QStringLiteral("&Elimna Lista"), this);
    liste->addWidget(CmdNuovalista);
    liste->addWidget(Command1);
    sinistra->addLayout(liste);
    Frame1 = new QGroupBox(this);
    auto* f1 = new QGridLayout(Frame1);
    Text1[0] = new QLineEdit(QStringLiteral("N° |        Prodotto                         | Prod"), Frame1);
    CreaListGrid = new QTableWidget(0, 3, Frame1);
    CreaListGrid->setObjectName(QStringLiteral("CreaListGrid"));
    CreaListGrid->horizontalHeader()->hide();
    CreaListGrid->verticalHeader()->hide();
    CreaListGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CreaListGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    CreaListGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    CreaListGrid->setColumnWidth(0, 33);
    CreaListGrid->setColumnWidth(1, 233);
    CreaListGrid->setColumnWidth(2, 67);
    TextprodottiLista = new QLineEdit(Frame1);
    CmdSu = new QPushButton(QStringLiteral("▲"), Frame1);
    CmdGiu = new QPushButton(QStringLiteral("▼"), Frame1);
    CmdElimina = new QPushButton(QStringLiteral("Elimina"), Frame1);
    CmdColor = new QPushButton(QStringLiteral("Colore"), Frame1);
    CmdSu->setToolTip(QStringLiteral("Sposta su"));
    CmdGiu->setToolTip(QStringLiteral("Sposta giù"));
    f1->addWidget(Text1[0], 0, 0, 1, 2);
    f1->addWidget(CreaListGrid, 1, 0, 5, 1);
    f1->addWidget(CmdSu, 1, 1);
    f1->addWidget(CmdGiu, 2, 1);
    f1->addWidget(CmdElimina, 3, 1);
    f1->addWidget(CmdColor, 4, 1);
    f1->addWidget(TextprodottiLista, 6, 0);
    sinistra->addWidget(Frame1, 1);

    // The catalogue of the chosen type.
    auto* destra = new QVBoxLayout;
    corpo->addLayout(destra, 1);
    auto* tipi = new QHBoxLayout;
    tipi->addWidget(new QLabel(QStringLiteral("TIPOLOGIA PRODOTTO"), this));
    CboTipologia = new QComboBox(this);
    CboTipologia->setObjectName(QStringLiteral("CboTipologia"));
    tipi->addWidget(CboTipologia, 1);
    destra->addLayout(tipi);
    Frame2 = new QGroupBox(this);
    auto* f2 = new QGridLayout(Frame2);
    Text1[1] = new QLineEdit(QStringLiteral("  Prodotto                                           | Prezzo     |IdProdotto"), Frame2);
    for (QLineEdit* t : Text1)
        t->setReadOnly(true);
    Listone = new QListWidget(Frame2);
    Listone->setObjectName(QStringLiteral("Listone"));
    Listone->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    TextprodottiListone1 = new QLineEdit(Frame2);
    TextProdSel = new QLineEdit(Frame2);
    chkSelect = new QCheckBox(QStringLiteral("Seleziona tutti"), Frame2);
    chkSelect->setToolTip(QStringLiteral("seleziona/deseleziona tutti i titoli"));
    CmdInserisciProdotti = new QPushButton(QStringLiteral("Sposta in Lista"), Frame2);
    f2->addWidget(Text1[1], 0, 0, 1, 4);
    f2->addWidget(Listone, 1, 0, 1, 4);
    f2->addWidget(TextprodottiListone1, 2, 0);
    f2->addWidget(new QLabel(QStringLiteral("Titoli Selezionati"), Frame2), 2, 1);
    f2->addWidget(TextProdSel, 2, 2);
    f2->addWidget(chkSelect, 3, 0);
    f2->addWidget(CmdInserisciProdotti, 3, 3);
    destra->addWidget(Frame2, 1);
    auto* cerca = new QGridLayout;
    txtBarcode = new QLineEdit(this);
    txtDescrizioneProdotto = new QLineEdit(this);
    cerca->addWidget(new QLabel(QStringLiteral("Barcode F5 :"), this), 0, 0);
    cerca->addWidget(txtBarcode, 0, 1);
    cerca->addWidget(new QLabel(QStringLiteral("Cerco Prodotto F6 :"), this), 1, 0);
    cerca->addWidget(txtDescrizioneProdotto, 1, 1);
    destra->addLayout(cerca);

    auto* basso = new QHBoxLayout;
    Command4 = new QPushButton(QStringLiteral("&Salva"), this);
    CmdAnagProdotti = new QPushButton(QStringLiteral("Anagrafica Prodotti"), this);
    Command5 = new QPushButton(QStringLiteral("Chiudi"), this);
    basso->addWidget(Command4);
    basso->addWidget(CmdAnagProdotti);
    basso->addStretch();
    basso->addWidget(Command5);
    radice->addLayout(basso);
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    // The activated signal comes only from a choice made by the user, not from code that fills the
    // box or sets its index. That is why the methods that reload the boxes call CboListe_Click
    // themselves afterwards.
    connect(CboListe, &QComboBox::activated, this, [this] { CboListe_Click(); });
    connect(CboTipologia, &QComboBox::activated, this, [this] { CboTipologia_Click(); });
    connect(CmdNuovalista, &QPushButton::clicked, this, &frmListeBlocchi::CmdNuovalista_Click);
    connect(Command1, &QPushButton::clicked, this, &frmListeBlocchi::Command1_Click);
    connect(CmdInserisciProdotti, &QPushButton::clicked, this, &frmListeBlocchi::CmdInserisciProdotti_Click);
    connect(CmdElimina, &QPushButton::clicked, this, &frmListeBlocchi::CmdElimina_Click);
    connect(CmdSu, &QPushButton::clicked, this, &frmListeBlocchi::spostasu);
    connect(CmdGiu, &QPushButton::clicked, this, &frmListeBlocchi::spostagiu);
    connect(CmdColor, &QPushButton::clicked, this, &frmListeBlocchi::CmdColor_Click);
    connect(Command5, &QPushButton::clicked, this, &QDialog::accept);
    // Ticks or unticks every product in the list. Each entry that changes emits itemChanged, so
    // the count of selected titles follows through selezionatiMostra without a call here.
    connect(chkSelect, &QCheckBox::clicked, this, [this](bool tutti) {
        for (int i = 0; i < Listone->count(); ++i)
            Listone->item(i)->setCheckState(tutti ? Qt::Checked : Qt::Unchecked);
        if (Listone->count() > 0)
            Listone->setCurrentRow(0);
    });
    connect(Listone, &QListWidget::itemChanged, this, [this] { selezionatiMostra(); });
    connect(txtDescrizioneProdotto, &QLineEdit::textChanged, this, [this] { ProdottoSearchbar(); });
    connect(txtBarcode, &QLineEdit::textChanged, this, [this] { TextBoxGotFocus(txtBarcode); });
    resize(900, 640);
}

// The boxes are filled first, and both end with nothing chosen. CboListe_Click then finds no list
// and only empties the grid, so the window opens with both sides blank.
void frmListeBlocchi::Caricamento()
{
    ListeLoad();
    TipologiaLoad();
    CboListe_Click();
    Listone->clear();
    CmdAnagProdotti->setEnabled(false);
}

int frmListeBlocchi::ListaScelta() const
{
    return CboListe->currentIndex() < 0 ? -1 : CboListe->currentData().toInt();
}

void frmListeBlocchi::ListeLoad()
{
    CboListe->clear();
    BarOperazione(QStringLiteral("ListeLoad"), QStringLiteral(" - frmListeBlocchi - ListeLoad"), [&](Connection& cn) {
        for (const ListaBar& l : ListeLeggi(cn))
            CboListe->addItem(l.Descreizione.trimmed(), l.IDLista);
    });
    // Adding the first entry makes it current by itself. Setting -1 leaves no list chosen, so
    // ListaScelta gives -1 until the user picks one and the actions on a list do nothing with the
    // first list by accident.
    CboListe->setCurrentIndex(-1);
}

void frmListeBlocchi::TipologiaLoad()
{
    CboTipologia->clear();
    CboTipologia->addItem(QStringLiteral("<Selezionare la Tipologia Prodotto>"), 0);
    BarOperazione(QStringLiteral(" Errore selezione Lista"), QStringLiteral(" - frmListeBlocchi - TipologiaLoad - Errore selezione Lista"),
               [&](Connection& cn) {
                   // Each type's key goes into the entry's data, where CboTipologia_Click reads it
                   // back, and the description is only its label. The entry added before the query
                   // carries key 0.
                   Query q(cn, QStringLiteral("SELECT IDTipoProdotto, Descrizione FROM TipiProdotto ORDER BY IDTipoProdotto"));
                   q.execOrThrow();
                   while (q.next())
                       CboTipologia->addItem(ColonnaTesto(q.value(1)), ColonnaIntero(q.value(0)));
               });
    CboTipologia->setCurrentIndex(-1);
}

void frmListeBlocchi::CboListe_Click()
{
    Cursore c;
    // Emptied before the list is checked, so that a reload with no list chosen, as after a
    // deletion, leaves a blank grid and not the lines of the former list.
    CreaListGrid->setRowCount(0);
    const int lista = ListaScelta();
    if (lista < 0)
        return;
    BarOperazione(QStringLiteral("CboListe_Click"), QStringLiteral(" - frmListeBlocchi - CboListe_Click"), [&](Connection& cn) {
        for (const RigaLista& r : ListaRigheLeggi(cn, lista)) {
            const int n = CreaListGrid->rowCount();
            CreaListGrid->insertRow(n);
            // The first column shows the stored position plus 1, so position 0 reads "1". Code
            // that needs the position uses the grid's row number, not this text.
            CreaListGrid->setItem(n, 0, cella(QString::number(r.IDPosizione + 1), r.Sfondoriga, r.ColoreRiga));
            CreaListGrid->setItem(n, 1, cella(r.Descrizione, r.Sfondoriga, r.ColoreRiga));
            CreaListGrid->setItem(n, 2, cella(QString::number(r.IDProdotto), r.Sfondoriga, r.ColoreRiga));
        }
        Frame1->setTitle(QString::number(lista) + QStringLiteral("-") + CboListe->currentText());
        TextprodottiLista->setText(QString::number(CreaListGrid->rowCount()));
    });
}

void frmListeBlocchi::CboTipologia_Click()
{
    Listone->clear();
    // "Chiudi" is disabled while the products are read and enabled again once the reading is over,
    // whether or not a type was chosen.
    Command5->setEnabled(false);
    if (CboTipologia->currentIndex() >= 0) {
        const int tipo = CboTipologia->currentData().toInt();
        BarOperazione(QStringLiteral("CboTipologia_Click"), QStringLiteral(" - frmListeBlocchi - CboTipologia_Click"), [&](Connection& cn) {
            const QList<ProdottoOfferto> prodotti = ProdottiOffertiLeggi(cn, tipo, ListaScelta());
            // Setting the flags, check state and data of an entry already in the list emits
            // itemChanged each time, and each signal would count the whole list again. The signals
            // are held back here, and selezionatiMostra counts once at the end.
            const QSignalBlocker b(Listone);
            for (const ProdottoOfferto& p : prodotti) {
                // A long title is cut to its column, so that price and key stay in theirs.
                auto* voce = new QListWidgetItem(p.Testata.trimmed().leftJustified(21, QLatin1Char(' '), true) + QStringLiteral(" | ") +
                                                     prezzoListone(p.Prezzo) + QStringLiteral(" | ") +
                                                     QString::number(p.IDProd).rightJustified(5, QLatin1Char(' ')),
                                                 Listone);
                voce->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                voce->setCheckState(Qt::Unchecked);
                // The key and the whole title travel with the entry, because the visible text is
                // padded or cut to 21 characters and cannot be turned back into the title.
                voce->setData(Qt::UserRole, p.IDProd);
                voce->setData(Qt::UserRole + 1, p.Testata);
            }
            Frame2->setTitle(CboTipologia->currentText());
            TextprodottiListone1->setText(QString::number(Listone->count()));
        });
    }
    Command5->setEnabled(true);
    // setChecked does not emit clicked, so unticking the box here leaves the entries as they are.
    // It only brings the box into line with a list that has just been filled unticked.
    chkSelect->setChecked(false);
    selezionatiMostra();
}

void frmListeBlocchi::selezionatiMostra()
{
    int n = 0;
    for (int i = 0; i < Listone->count(); ++i)
        n += Listone->item(i)->checkState() == Qt::Checked;
    TextProdSel->setText(QString::number(n));
}

void frmListeBlocchi::CmdNuovalista_Click()
{
    const QString nome = InputBox(QStringLiteral("LISTA"), QStringLiteral("NOME DELLA LISTA"), QStringLiteral("Tipo prodotto"));
    BarOperazione(QStringLiteral("CmdNuovalista_Click"), QStringLiteral(" - frmListeBlocchi - CmdNuovalista_Click"),
               [&](Connection& cn) { ListaCrea(cn, nome); });
    // ListeLoad leaves no list chosen, so CboListe_Click only empties the grid. The new list is in
    // the box but has to be picked by the user before it can be filled.
    ListeLoad();
    TipologiaLoad();
    CboListe_Click();
}

void frmListeBlocchi::Command1_Click()
{
    const int lista = ListaScelta();
    // Without a chosen list nothing is deleted, yet the views are still loaded again and the
    // frame's title is cleared.
    if (lista >= 0)
        BarOperazione(QStringLiteral(" Errore eliminazione Lista"), QStringLiteral(" - frmListeBlocchi - TipologiaLoad - Errore Eliminazione Lista"),
                   [&](Connection& cn) { ListaElimina(cn, lista); });
    ListeLoad();
    TipologiaLoad();
    CboListe_Click();
    Frame1->setTitle(QString());
}

void frmListeBlocchi::CmdInserisciProdotti_Click()
{
    const int lista = ListaScelta();
    if (lista < 0) {
        MsgBox(QStringLiteral("Non è stata selezionata nessuna lista"), vbOKOnly);
        return;
    }
    // Collected from the ticked entries in the order shown. The price is left null, since the
    // entries keep only key and title as data.
    QList<ProdottoOfferto> scelti;
    for (int i = 0; i < Listone->count(); ++i)
        if (Listone->item(i)->checkState() == Qt::Checked)
            scelti.append({Listone->item(i)->data(Qt::UserRole).toInt(), Listone->item(i)->data(Qt::UserRole + 1).toString(), QVariant()});
    bool pieno = false;
    // ListaProdottiAggiungi reports through pieno that the list could not take them all. The
    // message waits until the operation is over, and if the operation fails before giving a
    // result, pieno keeps its false and no such message appears.
    BarOperazione(QStringLiteral("CaricaProdotto"), QStringLiteral(" - frmListeBlocchi - CaricaProdotto"),
               [&](Connection& cn) { pieno = ListaProdottiAggiungi(cn, lista, scelti).pieno; });
    if (pieno)
        MsgBox(QStringLiteral("Max numero prodotti 50"), vbOKOnly);
    // Both sides are read again: the list shows what was really stored, and the products are asked
    // for anew because the chosen list is one of the conditions of that query. This also clears
    // the ticks, so a second press does not add the same products again.
    CboListe_Click();
    CboTipologia_Click();
}

void frmListeBlocchi::CmdElimina_Click()
{
    const int lista = ListaScelta();
    const int riga = CreaListGrid->currentRow();
    if (lista < 0 || riga < 0)
        return;
    // The product is named by its row in the grid, counted from 0, and not by its key. The grid
    // must therefore still show the list as it was last read, which is why each change is followed
    // by a reload.
    BarOperazione(QStringLiteral("EliminaProdotto"), QStringLiteral(" - frmListeBlocchi - EliminaProdotto"),
               [&](Connection& cn) { ListaProdottoRimuovi(cn, lista, riga); });
    CboTipologia_Click();
    CboListe_Click();
}

void frmListeBlocchi::spostasu()
{
    sposta(-1, "spostasu");
}

void frmListeBlocchi::spostagiu()
{
    sposta(1, "spostagiu");
}

// Moves the selected product by one place: verso is -1 for up and 1 for down, so row 3 goes to 2
// or to 4. At the ends the target lies outside the list, for example -1 from row 0, and
// ListaProdottoSposta tells through its result whether anything moved.
void frmListeBlocchi::sposta(int verso, const char* procedura)
{
    const int lista = ListaScelta();
    const int riga = CreaListGrid->currentRow();
    if (lista < 0 || riga < 0)
        return;
    const QString nome = QString::fromLatin1(procedura);
    bool spostato = false;
    BarOperazione(nome, QStringLiteral(" - frmListeBlocchi - ") + nome,
               [&](Connection& cn) { spostato = ListaProdottoSposta(cn, lista, riga, riga + verso); });
    // The reload empties the grid and with it the selection. The moved product is selected again
    // at its new row, so that pressing the same button repeatedly keeps moving the same product.
    CboListe_Click();
    if (spostato)
        CreaListGrid->setCurrentCell(riga + verso, 1);
}

void frmListeBlocchi::CmdColor_Click()
{
    const int lista = ListaScelta();
    const int riga = CreaListGrid->currentRow();
    if (lista < 0 || riga < 0)
        return;
    QTableWidgetItem* voce = CreaListGrid->item(riga, 1);
    const QColor s = voce->background().color();
    const QColor t = voce->foreground().color();
    // Packs a colour as one number with red in the lowest byte, green in the next and blue in the
    // third. Red 255, green 128 and blue 0 give 255 + 32768 = 33023.
    const auto numero = [](const QColor& c) { return QString::number(c.red() | (c.green() << 8) | (c.blue() << 16)); };
    QWidget* colore = Finestre::PreparaSegnalando("CmdColor_Click", QStringLiteral("frmBarColor"),
                                                  {{"lista", lista},
                                                   {"NumeroRiga", riga},
                                                   {"Prodcolor", voce->text()},
                                                   {"coloresfondo", numero(s)},
                                                   {"coloreriga", numero(t)}});
    // The null check covers a window that could not be prepared. The list is read again in either
    // case, and this is how a colour stored by the window reaches the grid.
    if (colore)
        Finestre::ModaleMostra(colore, this);
    CboListe_Click();
}

// The issue chosen is not used here: the picker only looks the product up.
void frmListeBlocchi::ProdottoSearchbar()
{
    Procedura("ProdottoSearchbar", [&] {
        QWidget* picker = Finestre::Prepara(QStringLiteral("frmUscitaSearch"), {{"FlagOnlyTitolo", false}});
        // The option is looked up by object name, and a picker that has no such box is simply
        // shown as it is.
        if (auto* editoriali = picker->findChild<QCheckBox*>(QStringLiteral("chkEditoriali")))
            editoriali->setChecked(false);
        if (Finestre::ModaleRet(picker))
            txtDescrizioneProdotto->setText(QStringLiteral("Tutti"));
    });
}
