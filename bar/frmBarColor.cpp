/*
 * Lets the user pick a background and a text colour and stores them for one button of a list or
 * for several checked ones. The opener fills the public fields first, since Caricamento builds the
 * samples from them. A click on a sample opens the colour dialog, whose choice goes into mSfondo
 * or mTesto and is shown at once by campioniMostra. Nothing reaches the database until
 * cmdSalva_Click or ModColoLista turns these two colours into Windows numbers and stores them.
 */
#include "bar/frmBarColor.h"

#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "bar/BarAspetto.h"
#include "bar/BarListe.h"
#include "core/ConnectionStrings.h"
#include "core/Procedura.h"
#include "platform/Connection.h"

namespace {

// Packs a colour with red in the lowest byte: red 255, green 255, blue 192 gives 255 + 65280 +
// 12582912 = 12648447, the same number as kSfondoPulsante.
int numero(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// An invalid colour leaves its part of the palette as it is. Each colour is set under two roles
// because line edits and lists paint with Base and Text, labels with Window and WindowText.
void colori(QWidget* w, const QColor& sfondo, const QColor& testo)
{
    QPalette p = w->palette();
    if (sfondo.isValid()) {
        p.setColor(QPalette::Base, sfondo);
        p.setColor(QPalette::Window, sfondo);
    }
    if (testo.isValid()) {
        p.setColor(QPalette::Text, testo);
        p.setColor(QPalette::WindowText, testo);
    }
    w->setPalette(p);
    // A label paints no background of its own unless this is on.
    w->setAutoFillBackground(true);
}

}  // namespace

frmBarColor::frmBarColor(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmBarColor"));
    setWindowTitle(QStringLiteral("Colore della lista Prodotto"));
    auto* radice = new QVBoxLayout(this);
    Label4 = new QLabel(QStringLiteral("Lista"), this);
    TxtProdotto = new QLineEdit(this);
    TxtProdotto->setReadOnly(true);
    lvwlista = new QListWidget(this);
    lvwlista->setObjectName(QStringLiteral("lvwlista"));
    radice->addWidget(Label4);
    radice->addWidget(TxtProdotto);
    radice->addWidget(lvwlista, 1);
    Frame1 = new QGroupBox(QStringLiteral("Colori"), this);
    auto* f = new QGridLayout(Frame1);
    TxtColorSfondo = new QLineEdit(Frame1);
    TxtColorSfondo->setReadOnly(true);
    LbColorTesto = new QLabel(QStringLiteral("AbCdFghiLM"), Frame1);
    f->addWidget(new QLabel(QStringLiteral("Sfondo"), Frame1), 0, 0);
    f->addWidget(TxtColorSfondo, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("Testo"), Frame1), 1, 0);
    f->addWidget(LbColorTesto, 1, 1);
    radice->addWidget(Frame1);
    auto* modi = new QHBoxLayout;
    OptProd[0] = new QRadioButton(QStringLiteral("Prodotto"), this);
    OptProd[1] = new QRadioButton(QStringLiteral("MultiProdotto"), this);
    for (int i = 0; i < 2; ++i) {
        modi->addWidget(OptProd[i]);
        // The clicked signal comes from the user only, so the setChecked calls in OptProd_Click
        // and Caricamento do not start it again.
        connect(OptProd[i], &QRadioButton::clicked, this, [this, i] { OptProd_Click(i); });
    }
    radice->addLayout(modi);
    auto* pulsanti = new QHBoxLayout;
    cmdSelectAll = new QPushButton(QStringLiteral("Seleziona Tutti"), this);
    cmdSalva = new QPushButton(QStringLiteral("Salva"), this);
    CmdCarica = new QPushButton(QStringLiteral("Carica"), this);
    CmdEsci = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {cmdSelectAll, cmdSalva, CmdCarica, CmdEsci}) {
        b->setAutoDefault(false);
        pulsanti->addWidget(b);
    }
    radice->addLayout(pulsanti);
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmBarColor::cmdSelectAll_Click);
    connect(cmdSalva, &QPushButton::clicked, this, &frmBarColor::cmdSalva_Click);
    connect(CmdCarica, &QPushButton::clicked, this, &frmBarColor::CmdCarica_Click);
    connect(CmdEsci, &QPushButton::clicked, this, &QDialog::reject);
    // Neither a line edit nor a label has a clicked signal, so their mouse releases are caught in
    // eventFilter.
    TxtColorSfondo->installEventFilter(this);
    LbColorTesto->installEventFilter(this);
    resize(420, 480);
}

// Opening shows the one product's sample and neither mode chosen: its pair of controls shows.
void frmBarColor::Caricamento()
{
    Label4->setText(QString::number(lista));
    TxtProdotto->setText(Prodcolor);
    LbColorTesto->setText(Prodcolor);
    // The fields hold decimal text; text that is no number, the empty one included, becomes 0.
    mSfondo = ColoreWindows(coloresfondo.toInt());
    mTesto = ColoreWindows(coloreriga.toInt());
    campioniMostra();
    for (QRadioButton* o : OptProd) {
        // An exclusive group refuses to uncheck its chosen button, so exclusivity is lifted while
        // the choice left from an earlier opening is removed.
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    TxtProdotto->show();
    cmdSalva->show();
    lvwlista->hide();
    CmdCarica->hide();
    lvwlista->clear();
}

void frmBarColor::campioniMostra()
{
    colori(TxtProdotto, mSfondo, mTesto);
    // The invalid QColor() keeps the other half of the pair unchanged: this sample shows the
    // background only, the next one the text colour only.
    colori(TxtColorSfondo, mSfondo, QColor());
    colori(LbColorTesto, QColor(), mTesto);
}

void frmBarColor::SfondoScelto(const QColor& c)
{
    if (!c.isValid())
        return;
    // Changes the samples only; the stored colours wait for a save.
    mSfondo = c;
    campioniMostra();
}

void frmBarColor::TestoScelto(const QColor& c)
{
    if (!c.isValid())
        return;
    mTesto = c;
    campioniMostra();
}

bool frmBarColor::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonRelease) {
        // A cancelled dialog gives an invalid colour, which changes nothing.
        if (oggetto == TxtColorSfondo)
            SfondoScelto(QColorDialog::getColor(mSfondo, this));
        else if (oggetto == LbColorTesto)
            TestoScelto(QColorDialog::getColor(mTesto, this));
    }
    return FinestraDialogo::eventFilter(oggetto, evento);
}

void frmBarColor::OptProd_Click(int indice)
{
    const bool multi = indice == 1;
    // Needed when the method is called directly; after a user's click the button is already
    // checked.
    OptProd[indice]->setChecked(true);
    TxtProdotto->setVisible(!multi);
    cmdSalva->setVisible(!multi);
    lvwlista->setVisible(multi);
    CmdCarica->setVisible(multi);
    // Read anew each time this mode is chosen, so earlier check marks are lost.
    if (multi)
        caricalista();
}

void frmBarColor::caricalista()
{
    ProceduraCon("cmdSalva_Click", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QList<RigaLista> righe = ListaRigheLeggi(cn, lista);
        // Cleared only after the reading has succeeded, so a Failure leaves the former lines in
        // view.
        lvwlista->clear();
        for (const RigaLista& r : righe) {
            auto* voce = new QListWidgetItem(r.Descrizione, lvwlista);
            voce->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            voce->setCheckState(Qt::Unchecked);
            // The button's position in the list, which ModColoLista collects as the key of what to
            // change.
            voce->setData(Qt::UserRole, r.IDPosizione);
            // The list view takes the colours of the last button read.
            colori(lvwlista, ColoreWindows(r.Sfondoriga), ColoreWindows(r.ColoreRiga));
        }
    }, [&](const Failure& f) { BarErroreMostra(f, QStringLiteral(" - frmListeBlocchi - Modifica colore")); });
}

void frmBarColor::cmdSelectAll_Click()
{
    // Checks every line, or unchecks them all when all are checked already. With 3 of 5 checked
    // the first press checks 5 and the second leaves none. An empty list stays as it is.
    bool tutti = lvwlista->count() > 0;
    for (int i = 0; i < lvwlista->count(); ++i)
        tutti = tutti && lvwlista->item(i)->checkState() == Qt::Checked;
    for (int i = 0; i < lvwlista->count(); ++i)
        lvwlista->item(i)->setCheckState(tutti ? Qt::Unchecked : Qt::Checked);
}

void frmBarColor::cmdSalva_Click()
{
    const bool salvato = ProceduraCon("cmdSalva_Click", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // Both colours are written together, text first and background second, for the single
        // button NumeroRiga of the list.
        ColoriPulsanteSalva(cn, lista, NumeroRiga, numero(mTesto), numero(mSfondo));
        return true;
    }, [&](const Failure& f) {
        BarErroreMostra(f, QStringLiteral(" - frmListeBlocchi - CaricaProdotto"));
        return false;
    });
    // The window closes only once the colours are stored. After a Failure it stays open with the
    // chosen colours, so the user can try again.
    if (salvato)
        accept();
}

void frmBarColor::CmdCarica_Click()
{
    // The list is read again whether or not the storing succeeded. This shows the stored colours
    // and clears the check marks, so a second round needs a new selection.
    ModColoLista();
    caricalista();
}

bool frmBarColor::ModColoLista()
{
    // Gathered from the check marks before the connection opens. The positions come from the
    // items' data, not from their row in the view.
    QList<int> posizioni;
    for (int i = 0; i < lvwlista->count(); ++i)
        if (lvwlista->item(i)->checkState() == Qt::Checked)
            posizioni << lvwlista->item(i)->data(Qt::UserRole).toInt();
    return Procedura("Modifica Coloore Lista", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        ColoriPulsantiSalva(cn, lista, posizioni, numero(mTesto), numero(mSfondo));
        return true;
    });
}
