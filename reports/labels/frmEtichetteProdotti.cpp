/*
 * Turns the ticked rows of a product search into label sheets in the print preview. LabelLoad
 * fills the list with rows keyed by IDUscita; cmdPrint_Click opens the preview, whose call to
 * MyPrint leads to Stampa, which gathers the ticked rows and hands EtichetteFoglioDisegna the
 * callbacks that reach the preview's pages. SelectedIDUscita serves both the list selection and
 * the printing, and LabelText1 and LabelText2 hold the texts of the label in hand. mAnteprima must
 * be set before Stampa runs, and CheckColumns must have copied the column boxes.
 */
#include "reports/labels/frmEtichetteProdotti.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Finestre.h"
#include "core/Help.h"
#include "core/Procedura.h"
#include "core/Schermo.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/ListaReport.h"
#include "parties/SoggettoSearch.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "reports/frmPrintPreview.h"
#include "reports/labels/EtichetteProdotti.h"
#include "reports/labels/FoglioEtichette.h"

// Asked at each print, not once at start, so a printer added while the window is open counts.
std::function<bool()> frmEtichetteProdotti::StampanteDisponibile = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };

namespace {

// Twips to pixels at 96 dots per inch, 1440 / 96 = 15 twips each. The division drops the
// remainder: 2000 gives 133, 2500 gives 166.
int Twips(int twips)
{
    return twips / 15;
}

}  // namespace

frmEtichetteProdotti::frmEtichetteProdotti(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmEtichetteProdotti"));
    setWindowTitle(QStringLiteral("Etichette Prodotti"));
    setModal(true);
    Label2 = new QLabel(QStringLiteral("Tipo Prodotto:"), this);
    cboTipoProdotto = new QComboBox(this);
    Label5 = new QLabel(QStringLiteral("Fornitore F8 :"), this);
    txtFornitore = new QLineEdit(this);
    // Read-only, so that typed text cannot disagree with IDFornitoreFiltro, the value the search
    // really uses; the supplier is picked with F8 or a double click.
    txtFornitore->setReadOnly(true);
    chkData = new QCheckBox(QStringLiteral("Attiva Ricerca per Data"), this);
    Label4 = new QLabel(QStringLiteral("Dal :"), this);
    Label3 = new QLabel(QStringLiteral("Al:"), this);
    dtpDal = new QDateTimeEdit(this);
    dtpAl = new QDateTimeEdit(this);
    for (QDateTimeEdit* d : {dtpDal, dtpAl}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    cmdCerca = PulsanteNominato(this, "cmdCerca", QStringLiteral("&Cerca"));
    Label1 = new QLabel(QStringLiteral("Etichette Prodotti:"), this);
    lvwEtichette = new QTreeWidget(this);
    lvwEtichette->setObjectName(QStringLiteral("lvwEtichette"));
    lvwEtichette->setRootIsDecorated(false);
    LblCount = new QLabel(this);
    cmdBarcodeSelectAll = PulsanteNominato(this, "cmdBarcodeSelectAll", QStringLiteral("Seleziona tutti"));
    CheckFrontalino = new QCheckBox(QStringLiteral("Frontalino"), this);
    auto* fraStampa = new QGroupBox(QStringLiteral("Stampa"), this);
    chkCol1 = new QCheckBox(QStringLiteral("Colonna 1"), fraStampa);
    chkCol2 = new QCheckBox(QStringLiteral("Colonna 2"), fraStampa);
    chkCol3 = new QCheckBox(QStringLiteral("Colonna 3"), fraStampa);
    auto* colonne = new QHBoxLayout(fraStampa);
    for (QCheckBox* c : {chkCol1, chkCol2, chkCol3}) {
        c->setChecked(true);
        colonne->addWidget(c);
    }
    cmdPrint = PulsanteNominato(this, "cmdPrint", QStringLiteral("&Stampa"));
    cmdNew = PulsanteNominato(this, "cmdNew", QStringLiteral("&Nuovo"));
    cmdOpen = PulsanteNominato(this, "cmdOpen", QStringLiteral("&Modifica"));
    cmdChiudi = PulsanteNominato(this, "cmdChiudi", QStringLiteral("Chiudi"));

    auto* filtri = new QGridLayout;
    filtri->addWidget(Label2, 0, 0);
    filtri->addWidget(cboTipoProdotto, 0, 1);
    filtri->addWidget(Label5, 0, 2);
    filtri->addWidget(txtFornitore, 0, 3);
    filtri->addWidget(chkData, 1, 0);
    filtri->addWidget(Label4, 1, 1, Qt::AlignRight);
    filtri->addWidget(dtpDal, 1, 2);
    filtri->addWidget(Label3, 1, 3, Qt::AlignRight);
    filtri->addWidget(dtpAl, 1, 4);
    filtri->addWidget(cmdCerca, 1, 5);
    auto* basso = new QHBoxLayout;
    basso->addWidget(cmdBarcodeSelectAll);
    basso->addWidget(CheckFrontalino);
    basso->addWidget(fraStampa);
    basso->addStretch(1);
    for (QPushButton* b : {cmdPrint, cmdNew, cmdOpen, cmdChiudi})
        basso->addWidget(b);
    auto* v = new QVBoxLayout(this);
    v->addLayout(filtri);
    v->addWidget(Label1);
    v->addWidget(lvwEtichette, 1);
    v->addWidget(LblCount);
    v->addLayout(basso);
    resize(kFinestraLarghezzaMassima, 700);

    // The filter gives this field its double click and lets eventFilter see F1 and F8 before the
    // field does.
    txtFornitore->installEventFilter(this);
    cboTipoProdotto->installEventFilter(this);
    connect(cmdCerca, &QPushButton::clicked, this, [this] { LabelLoad(); });
    // Just enables the date fields; whether the dates count is read from chkData again when
    // LabelLoad runs.
    connect(chkData, &QCheckBox::toggled, this, [this](bool on) {
        dtpDal->setEnabled(on);
        dtpAl->setEnabled(on);
    });
    connect(lvwEtichette, &QTreeWidget::itemClicked, this, [this] { ItemSelect(lvwEtichette->currentItem()); });
    // Ticks every row, and a second click does not untick them.
    connect(cmdBarcodeSelectAll, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < lvwEtichette->topLevelItemCount(); ++i)
            lvwEtichette->topLevelItem(i)->setCheckState(0, Qt::Checked);
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

// Puts the window's state back to its start: no selection, no supplier, an empty list and both
// dates at today's midnight. The supplier's text and IDFornitoreFiltro are reset together because
// one describes the other.
void frmEtichetteProdotti::Caricamento()
{
    SelectedIDUscita = 0;
    SelectedBarcode.clear();
    IDFornitoreFiltro = 0;
    PrintColumn1 = PrintColumn2 = PrintColumn3 = true;
    LabelText1.clear();
    LabelText2.clear();
    txtFornitore->setText(QStringLiteral("Selezionare un Fornitore ..."));
    lvwEtichette->clear();
    lvwEtichette->setColumnCount(4);
    lvwEtichette->setHeaderLabels(
        {QStringLiteral("Barcode"), QStringLiteral("Descrizione"), QStringLiteral("Prezzo"), QStringLiteral("Data Ultima Modifica")});
    const int larghezze[] = {2000, 2500, 1500, 1500};
    for (int c = 0; c < 4; ++c)
        lvwEtichette->setColumnWidth(c, Twips(larghezze[c]));
    LblCount->clear();
    TipiProdottoLoad(cboTipoProdotto, false, std::nullopt, QVariant(true));
    // LabelLoad treats position 0 as no choice of type, so the window starts without that filter.
    cboTipoProdotto->setCurrentIndex(0);
    const QDateTime oggi(Clock::today(), QTime(0, 0));
    dtpDal->setDateTime(oggi);
    dtpAl->setDateTime(oggi);
    // Set by hand because toggled is emitted on a change of the box, not for the state it already
    // has.
    dtpDal->setEnabled(chkData->isChecked());
    dtpAl->setEnabled(chkData->isChecked());
    // The list has just been emptied, so there is no current item and ItemSelect clears the
    // selection fields.
    ItemSelect(lvwEtichette->currentItem());
}

// Empties the list and fills it again from the filters on the window. The rows arrive one at a
// time through the callback of EtichetteCerca, and the count shown afterwards is taken from the
// list itself, so it matches what the user sees.
void frmEtichetteProdotti::LabelLoad()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lvwEtichette->clear();
    Procedura("LabelLoad", [&] {
        EtichetteFiltro filtro;
        // Position 0 and -1 (nothing selected) both leave the type unset in the filter.
        if (cboTipoProdotto->currentIndex() > 0)
            filtro.IDTipoProdotto = VoceChiave(cboTipoProdotto, cboTipoProdotto->currentIndex());
        filtro.perData = chkData->isChecked();
        // The lower bound keeps its time of day, while the upper one is passed as a bare date.
        filtro.dal = dtpDal->dateTime();
        filtro.al = dtpAl->date();
        filtro.IDFornitore = IDFornitoreFiltro;
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        EtichetteCerca(cn, filtro, [&](const EtichettaProdotto& e) {
            // IDUscita goes in as the row's key and not as a visible column; ItemSelect and Stampa
            // read it back with ListaReportChiave.
            auto* voce = ListaReportAggiungi(lvwEtichette, QString::number(e.IDUscita),
                                             {e.BarcodeAddon, e.Testata, e.Prezzo, e.DataUltimaModifica});
            // A tree item shows a check box once a check state has been set, so without this line
            // the row could not be ticked.
            voce->setCheckState(0, Qt::Unchecked);
        });
    });
    // Makes the first row current, so that the ItemSelect call below finds an item; with no rows
    // it gets null and clears the fields.
    if (lvwEtichette->topLevelItemCount() > 0)
        lvwEtichette->setCurrentItem(lvwEtichette->topLevelItem(0));
    ItemSelect(lvwEtichette->currentItem());
    LblCount->setText(QStringLiteral("Totale Record Trovati: ") + QString::number(lvwEtichette->topLevelItemCount()));
    QApplication::restoreOverrideCursor();
}

int frmEtichetteProdotti::LabelsTotalSelected() const
{
    int n = 0;
    for (int i = 0; i < lvwEtichette->topLevelItemCount(); ++i)
        n += lvwEtichette->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
    return n;
}

// Keeps SelectedIDUscita and SelectedBarcode in step with the given row; null stands for no row
// and gives 0 and an empty barcode. This is the current row, which is independent of the ticked
// ones.
void frmEtichetteProdotti::ItemSelect(QTreeWidgetItem* item)
{
    if (!item) {
        SelectedIDUscita = 0;
        SelectedBarcode.clear();
        return;
    }
    SelectedIDUscita = ListaReportChiave(item).toInt();
    SelectedBarcode = item->text(0);
}

// Stampa reads these flags and not the boxes, so this has to run after the last change to a box
// and before printing.
void frmEtichetteProdotti::CheckColumns()
{
    PrintColumn1 = chkCol1->isChecked();
    PrintColumn2 = chkCol2->isChecked();
    PrintColumn3 = chkCol3->isChecked();
}

// Stops with a message when no row is ticked, then when there is no printer, so the preview is not
// opened for nothing. The rows themselves are gathered later, in Stampa.
void frmEtichetteProdotti::cmdPrint_Click()
{
    if (LabelsTotalSelected() == 0) {
        MsgBox(QStringLiteral("E' necessario selezionare almeno un Barcode da stampare"), vbExclamation);
        return;
    }
    if (!StampanteDisponibile()) {
        MsgBox(QStringLiteral("E' necessario che nel sistema sia configurata almeno una stampante."), vbExclamation);
        return;
    }
    Procedura("cmdPrint_Click", [&] {
        mAnteprima = Finestre::Prepara<frmPrintPreview>(QStringLiteral("frmPrintPreview"));
        // The preview needs its source before it is shown, since it calls back MyPrint on it;
        // mAnteprima is set by then too, as MyPrint does nothing without it.
        mAnteprima->frmSource = this;
        Finestre::ModaleMostra(mAnteprima);
    });
}

void frmEtichetteProdotti::MyPrint()
{
    if (!mAnteprima)
        return;
    if (!CheckFrontalino->isChecked()) {
        CheckColumns();
        LabelBarcodesPrint(lvwEtichette, mAnteprima->printer(), mAnteprima->picbarcode, 30, 40);
    } else {
        // The strip sheet has two columns, so the third is switched off before CheckColumns copies
        // the boxes into the flags.
        chkCol3->setChecked(false);
        CheckColumns();
        LabelBarcodesPrint1(lvwEtichette, mAnteprima->printer(), mAnteprima->picbarcode, 30, 40);
    }
}

void frmEtichetteProdotti::LabelBarcodesPrint(QTreeWidget* lvwBarcodes, QPrinter*, ReportPages& PrintPicture, int Xpos, int Ypos)
{
    Stampa("Etichette", lvwBarcodes, PrintPicture, Xpos, Ypos);
}

void frmEtichetteProdotti::LabelBarcodesPrint1(QTreeWidget* lvwBarcodes, QPrinter*, ReportPages& PrintPicture, int Xpos, int Ypos)
{
    Stampa("Frontalino", lvwBarcodes, PrintPicture, Xpos, Ypos);
}

// Common path of both print methods. It looks up the format, copies the ticked rows, sets up the
// callbacks, tries to read all the texts at once and then leaves the run to
// EtichetteFoglioDisegna.
void frmEtichetteProdotti::Stampa(const char* formato, QTreeWidget* lvwBarcodes, ReportPages& PrintPicture, int Xpos, int Ypos)
{
    Procedura("LabelBarcodesPrint", [&] {
        const FormatoFoglio* f = FormatoFoglioGet(QString::fromLatin1(formato));
        // An unknown name gives a null format; throwing here keeps the lines below from using it.
        if (!f)
            throw Fallimento(QStringLiteral("Formato di foglio sconosciuto: %1").arg(QLatin1String(formato)),
                             QStringLiteral("LabelBarcodesPrint"));
        // In the format table guide is set for "Frontalino" alone, so it also tells which kind of
        // texts to read.
        const bool frontalino = f->guide;
        // Key and barcode are copied in list order, so the labels follow the rows from top to
        // bottom.
        QList<EtichettaDaStampare> etichette;
        for (int i = 0; i < lvwBarcodes->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = lvwBarcodes->topLevelItem(i);
            if (r->checkState(0) == Qt::Checked)
                etichette.append({ListaReportChiave(r).toInt(), r->text(0)});
        }
        // Several callbacks below refer to locals and to PrintPicture by reference, so s must not
        // be kept beyond this procedure.
        FoglioStampa s;
        s.PrintPreviewClear = [&](int& Page) { mAnteprima->PrintPreviewClear(PrintPicture, Page); };
        s.PrintPreviewNewPage = [&](int& Page, int W, int H) { mAnteprima->PrintPreviewNewPage(PrintPicture, Page, W, H); };
        // The drawing is moved into the page and may be painted later, so it must own whatever it
        // needs.
        s.Disegna = [&](int Page, std::function<void(QPainter*)> disegno) { PrintPicture.page(Page).addDrawing(std::move(disegno)); };
        s.PaginaPixel = [&](int Page) { return PrintPicture.page(Page).sizePixels(); };
        // Yes goes on to another sheet; any other answer returns false.
        s.Continua = [](int N) {
            return MsgBox(QStringLiteral("Le Etichette stampabili per questo foglio sono: ") + QString::number(N) +
                              QStringLiteral(",Continuare ?"),
                          vbYesNo + vbExclamation, QStringLiteral("Stampa Etichette ")) == vbYes;
        };
        // Must be called before Testi for the same label: when the joint read has failed,
        // LabelDatiLoad and LabelDatiLoad1 take the product from SelectedIDUscita and not from the
        // argument of Testi.
        s.Selezionata = [this](int IDUscita) { SelectedIDUscita = IDUscita; };
        // The sheet's texts in one read; when that fails each label reads its own, and reports.
        const std::optional<QHash<int, TestiEtichetta>> letti = Confine(
            [&]() -> std::optional<QHash<int, TestiEtichetta>> {
                Connection cn;
                cn.openOrThrow(DataConnectionString());
                return EtichetteTestiLeggi(cn, etichette, frontalino);
            },
            [](const Failure&) -> std::optional<QHash<int, TestiEtichetta>> { return std::nullopt; });
        s.Testi = [&, frontalino](int IDUscita) {
            if (!letti) {
                if (frontalino)
                    LabelDatiLoad1();
                else
                    LabelDatiLoad();
            } else {
                // Emptied first: a product no longer there prints no other product's name and price.
                const TestiEtichetta t = letti->value(IDUscita);
                // For a key missing from the hash, value gives a default TestiEtichetta, so both
                // fields are overwritten even when the product was not read.
                LabelText1 = t.LabelText1;
                LabelText2 = t.LabelText2;
            }
            // Both ways of reading end in the same two fields, so the result is built from them in
            // one place.
            return TestiEtichetta{LabelText1, LabelText2};
        };
        // The flags stand for columns 1 to 3 from the left. On the 3 x 7 sheet, {true, false,
        // true} leaves 2 x 7 = 14 places on the first sheet, and later sheets use all 21.
        EtichetteFoglioDisegna(*f, etichette, {PrintColumn1, PrintColumn2, PrintColumn3}, Xpos, Ypos, s);
    });
}

// Reads the texts of the product in SelectedIDUscita on a connection of its own. The result is
// left in LabelText1 and LabelText2; the returned string is empty.
QString frmEtichetteProdotti::DatiLoad(const char* procedura, bool frontalino)
{
    // Emptied first: a product no longer there prints no other product's name and price.
    LabelText1.clear();
    LabelText2.clear();
    Procedura(procedura, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        TestiEtichetta t;
        if (EtichettaTestiLeggi(cn, SelectedIDUscita, frontalino, t)) {
            // Copied when the read reports the product as found; otherwise both texts stay empty.
            LabelText1 = t.LabelText1;
            LabelText2 = t.LabelText2;
        }
    });
    return QString();
}

QString frmEtichetteProdotti::LabelDatiLoad()
{
    return DatiLoad("LabelDatiLoad", false);
}

// Reads the strip's texts; Procedura gets the same name as for LabelDatiLoad.
QString frmEtichetteProdotti::LabelDatiLoad1()
{
    return DatiLoad("LabelDatiLoad", true);
}

// The leading :: on the inner call is needed: inside the class the plain name finds this method,
// which takes no connection, and the call would not compile.
void frmEtichetteProdotti::BarcodeWrite()
{
    Procedura("BarcodeWrite", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        ::BarcodeWrite(cn);
    });
}

void frmEtichetteProdotti::SaveBarcode(const QString& codice)
{
    Procedura("SaveBarcode", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        ::SaveBarcode(cn, codice);
    });
}

QString frmEtichetteProdotti::SelectBarcode()
{
    return Procedura("SelectBarcode", QString(), [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return ::SelectBarcode(cn);
    });
}

// Does not refresh the list; the supplier filter takes effect at the next LabelLoad.
void frmEtichetteProdotti::FornitoreFind()
{
    SoggettoSearch(SoggettiElenco{}, txtFornitore, IDFornitoreFiltro, true, QStringLiteral("FO"));
}

void frmEtichetteProdotti::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        HelpTopicMostra(HelpContextGet(this));
        return;
    case Qt::Key_F8:
        FornitoreFind();
        // Moves the focus to the search button, so the keyboard can start the search right after
        // the supplier is picked.
        cmdCerca->setFocus();
        return;
    default:
        break;
    }
    FinestraDialogo::keyPressEvent(event);
}

bool frmEtichetteProdotti::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (watched == txtFornitore) {
            // Consumed here, so the field does not also select a word on the double click.
            FornitoreFind();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The function keys belong to the window, whichever control has the focus.
        if (key->key() == Qt::Key_F1 || key->key() == Qt::Key_F8) {
            // Calls the window's own handler, and the true below ends the event there. If it went
            // on, the control could use the key itself or pass it up to the window, which would
            // then handle it twice.
            keyPressEvent(key);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (watched == cboTipoProdotto)
            TextBoxGotFocus(cboTipoProdotto);
        // Leaves the switch without consuming the event, so the combo box still gets its normal
        // focus handling.
        break;
    case QEvent::FocusOut:
        if (watched == cboTipoProdotto)
            TextBoxLostFocus(cboTipoProdotto);
        break;
    default:
        break;
    }
    return FinestraDialogo::eventFilter(watched, event);
}
