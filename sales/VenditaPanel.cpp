#include "sales/VenditaPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <iterator>
#include <optional>
#include <utility>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSerialPort>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/CNevari.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/Registratori.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/Lookups.h"
#include "documents/engine/DocumentiRicalcolo.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/SerialPortSetup.h"
#include "platform/Transazione.h"
#include "parties/BadgeMovimenti.h"
#include "sales/DocumentiVendita.h"
#include "sales/VenditeTerminale.h"
#include "sales/frmResto.h"
#include "sales/registers/RegistratoreInvio.h"

QList<int> gRsPrenotazioni;
bool gPrenotazioneDaVendita = false;
int gIDProdPrenotazione = 0;

namespace {

// A line of the list. Its row's key and its columns' alignment are the item's own rather than
// values stored in the list's model: the key the server gives back after the line is shown
// changes nothing the view draws, so the view is not told to measure the top row again.
class VoceVendita : public QTreeWidgetItem {
public:
    VoceVendita() : QTreeWidgetItem(QTreeWidgetItem::UserType) {}
    QVariant data(int column, int role) const override
    {
        if (column == 0 && role == Qt::UserRole)
            return mChiave;
        if (role == Qt::TextAlignmentRole && column > 0 && column < 9)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QTreeWidgetItem::data(column, role);
    }
    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0 && role == Qt::UserRole) {
            mChiave = value;
            return;
        }
        const bool nonTesto =
            (role == Qt::DisplayRole || role == Qt::EditRole) && value.isValid() && value.typeId() != QMetaType::QString;
        if (nonTesto || role == Qt::FontRole || role == Qt::DecorationRole || role == Qt::CheckStateRole || role == Qt::SizeHintRole)
            mPropria |= column >= 0 && column < 32 ? 1u << column : ~0u;
        QTreeWidgetItem::setData(column, role, value);
    }
    // Whether the cell has only a text, or none: no font, icon, check box or size of its own, as
    // the lines the sale writes have. Once given one, it is measured the whole way from then on.
    bool Semplice(int column) const { return column >= 0 && column < 32 && !(mPropria & (1u << column)) && !(mPropria & (1u << 31)); }

private:
    QVariant mChiave;
    quint32 mPropria = 0;  // the cells with something of their own besides a text
};

// The sale's list: it tells its delegate which of its lines are the sale's own.
class ElencoVendite : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    const VoceVendita* Voce(const QModelIndex& index) const { return dynamic_cast<const VoceVendita*>(itemFromIndex(index)); }
};

// The list's rows are one line of text each: a row's height is measured once for the list's font,
// not by laying out the texts of the first row anew at every scan, which is what the view asks
// for to learn its one row height; a width is the text's advance. A plain cell (a text of one
// line or none, no font, icon or check box of its own) is told from the model's values alone,
// without the whole style option the view's layout would otherwise build at every scan.
class RigaUnaLinea : public QStyledItemDelegate {
public:
    explicit RigaUnaLinea(ElencoVendite* elenco) : QStyledItemDelegate(elenco), mElenco(elenco) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (mAltezza >= 0 && option.font == mFont && option.features == QStyleOptionViewItem::None) {
            // A line of the sale's own says at once that it has no other role than its text.
            const VoceVendita* voce = mElenco->Voce(index);
            const bool semplice = voce && voce->Semplice(index.column());
            const QVariant valore = semplice ? voce->QTreeWidgetItem::data(index.column(), Qt::DisplayRole) : index.data(Qt::DisplayRole);
            const bool testo = valore.typeId() == QMetaType::QString;
            if ((testo || !valore.isValid()) &&
                (semplice || (!index.data(Qt::FontRole).isValid() && !index.data(Qt::DecorationRole).isValid() &&
                              !index.data(Qt::CheckStateRole).isValid() && !index.data(Qt::SizeHintRole).isValid()))) {
                if (!testo) {
                    if (!mVuota.isValid())
                        mVuota = QStyledItemDelegate::sizeHint(option, index);
                    return mVuota;
                }
                const QString t = valore.toString();
                if (!t.contains(QLatin1Char('\n')))
                    return misura(index, t, mMetriche);
            }
        }
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        if (!o.text.contains(QLatin1Char('\n')) && o.features == QStyleOptionViewItem::HasDisplay) {
            const QString testo = o.text;
            if (mAltezza < 0 || o.font != mFont) {
                mFont = o.font;
                mMetriche = o.fontMetrics;
                o.text = QStringLiteral("Hg");
                const QSize campione = QStyledItemDelegate::sizeHint(o, index);
                mAltezza = campione.height();
                mMargine = campione.width() - o.fontMetrics.horizontalAdvance(o.text);
                mLarghezze.clear();
                mVuota = QSize();
            }
            return misura(index, testo, o.fontMetrics);
        }
        return QStyledItemDelegate::sizeHint(option, index);
    }

private:
    QSize misura(const QModelIndex& index, const QString& testo, const QFontMetrics& metriche) const
    {
        // A stretched column takes the width the others leave, whatever its texts measure.
        const auto* vista = qobject_cast<const QTreeView*>(parent());
        if (vista && vista->header()->sectionResizeMode(index.column()) == QHeaderView::Stretch)
            return {mMargine, mAltezza};
        return {larghezza(metriche, testo) + mMargine, mAltezza};
    }
    // The view asks the widths of the top row at each layout, and most of its texts (quantities,
    // amounts) recur: each text is measured once for the font.
    int larghezza(const QFontMetrics& metriche, const QString& testo) const
    {
        if (mLarghezze.size() > 512)
            mLarghezze.clear();
        const auto trovata = mLarghezze.constFind(testo);
        if (trovata != mLarghezze.cend())
            return *trovata;
        const int l = metriche.horizontalAdvance(testo);
        mLarghezze.insert(testo, l);
        return l;
    }
    mutable int mAltezza = -1;
    mutable int mMargine = 0;
    mutable QFont mFont;
    mutable QFontMetrics mMetriche{QFont()};  // of mFont
    mutable QSize mVuota;                     // a cell with no text, for mFont
    mutable QHash<QString, int> mLarghezze;   // for mFont
    const ElencoVendite* mElenco;
};

// A scroll bar whose size hint is kept until its style or font change: it depends on nothing
// else, yet the list's area asks both its bars and the header's for it several times at each
// row added, each time building the style's whole option for the bar.
class BarraMisurata : public QScrollBar {
public:
    using QScrollBar::QScrollBar;
    QSize sizeHint() const override
    {
        if (!mMisura.isValid())
            mMisura = QScrollBar::sizeHint();
        return mMisura;
    }

protected:
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::Polish:
        case QEvent::LayoutDirectionChange:
        case QEvent::ScreenChangeInternal:  // another screen's resolution
            mMisura = QSize();
            break;
        default:
            break;
        }
        return QScrollBar::event(e);
    }

private:
    mutable QSize mMisura;
};

// The view's bars exchanged for ones that keep their size hint; the view takes up the new ones as
// it had the old.
void barreMisurate(QAbstractItemView* vista)
{
    vista->setVerticalScrollBar(new BarraMisurata(Qt::Vertical, vista));
    vista->setHorizontalScrollBar(new BarraMisurata(Qt::Horizontal, vista));
    // The view's own links to its bars, which the scroll area does not make for a new bar.
    QObject::connect(vista->verticalScrollBar(), SIGNAL(actionTriggered(int)), vista, SLOT(verticalScrollbarAction(int)));
    QObject::connect(vista->horizontalScrollBar(), SIGNAL(actionTriggered(int)), vista, SLOT(horizontalScrollbarAction(int)));
    QObject::connect(vista->verticalScrollBar(), SIGNAL(valueChanged(int)), vista, SLOT(verticalScrollbarValueChanged(int)));
    QObject::connect(vista->horizontalScrollBar(), SIGNAL(valueChanged(int)), vista, SLOT(horizontalScrollbarValueChanged(int)));
}

// The list's header: its size hint depends only on its titles, font and style, yet the view asks
// it again, measuring every title, at each layout, that is at every row added. It is kept until
// one of those changes.
class IntestazioneFissa : public QHeaderView {
public:
    explicit IntestazioneFissa(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        connect(this, &QHeaderView::sectionCountChanged, this, [this] { mMisura = QSize(); });
        connect(this, &QHeaderView::sortIndicatorChanged, this, [this] { mMisura = QSize(); });
        minimoFissa();
        barreMisurate(this);
    }
    void setModel(QAbstractItemModel* model) override
    {
        mMisura = QSize();
        QHeaderView::setModel(model);
        if (model)
            connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { mMisura = QSize(); });
    }
    QSize sizeHint() const override
    {
        const int nascoste = hiddenSectionCount();
        if (!mMisura.isValid() || nascoste != mNascoste || isSortIndicatorShown() != mIndicatore) {
            mMisura = QHeaderView::sizeHint();
            mNascoste = nascoste;
            mIndicatore = isSortIndicatorShown();
        }
        return mMisura;
    }

protected:
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            mMisura = QSize();
        QHeaderView::changeEvent(e);
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            minimoFissa();
    }

private:
    // A section's least width is worked out from the font and style at each ask, and the stretched
    // column's share is worked out again at each row added, asking it for every section: the same
    // width is kept as a value until the font or the style change.
    void minimoFissa()
    {
        setMinimumSectionSize(-1);
        setMinimumSectionSize(minimumSectionSize());
    }

    mutable QSize mMisura;
    mutable int mNascoste = 0;
    mutable bool mIndicatore = false;
};

}  // namespace

namespace {

QPointer<VenditaPanel> gPrincipale;

const QString kFinestraRiga = QStringLiteral("frmDocumentoVenditaRiga");
const QString kFinestraResto = QStringLiteral("frmResto");
const QString kFinestraDocumento = QStringLiteral("frmDocumentoVendita");
const QString kFinestraBarcode = QStringLiteral("frmBarcode");

int operatore()
{
    return (gApp && gApp->User) ? gApp->User->IDUser() : 0;
}

bool senzaScanner()
{
    return gBarcodeScannerPort == 0;
}

// The day of a date column, "dd/MM/yyyy"; empty for no date.
QString dataTesto(const QVariant& v)
{
    const QDateTime d = ColonnaData(v);
    if (!d.isValid())
        return QString();
    // Digit by digit: the mask shows two dates at each scan, and a format through the locale
    // costs more than the rest of the box.
    const QDate g = d.date();
    if (g.year() < 1 || g.year() > 9999)
        return g.toString(QStringLiteral("dd/MM/yyyy"));
    const auto cifra = [](int n) { return QChar(u'0' + n % 10); };
    const QChar testo[] = {cifra(g.day() / 10), cifra(g.day()), u'/', cifra(g.month() / 10), cifra(g.month()), u'/',
                           cifra(g.year() / 1000), cifra(g.year() / 100), cifra(g.year() / 10), cifra(g.year())};
    return QString(testo, int(std::size(testo)));
}

// A quantity or rate as plain text: "2", "2,5".
QString testoQuantita(const Currency& c)
{
    // A whole number, as most quantities and rates are, without the four decimals to take off.
    if (c.raw() % Currency::Scale == 0)
        return QString::number(c.raw() / Currency::Scale);
    QString t = c.toString(4);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Key preview of the main window: sees every key press before the control with the focus.
class AnteprimaTasti : public QObject {
public:
    explicit AnteprimaTasti(VenditaPanel* panel) : QObject(panel), panel_(panel) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int tasto = static_cast<QKeyEvent*>(event)->key();
        if (tasto < Qt::Key_F4 || tasto > Qt::Key_F12)
            return false;
        // Once per key: for the control with the focus (a key it leaves goes on to its parents).
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget != QApplication::focusWidget() || widget->window() != panel_->window() ||
            QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return false;
        return panel_->Form_KeyDown(tasto);
    }

private:
    VenditaPanel* panel_;
};

QLineEdit* casella(QWidget* owner, const char* nome, bool solaLettura = false)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(solaLettura);
    return e;
}

QLabel* etichetta(QWidget* owner, const QString& testo, const char* nome = nullptr)
{
    auto* l = new QLabel(testo, owner);
    if (nome)
        l->setObjectName(QLatin1String(nome));
    return l;
}

QPushButton* pulsante(QWidget* owner, const QString& testo, const char* nome)
{
    auto* b = new QPushButton(testo, owner);
    b->setObjectName(QLatin1String(nome));
    b->setMinimumHeight(34);
    return b;
}

// A money label of the totals: right-aligned, framed.
QLabel* totale(QWidget* owner, const char* nome, int punti)
{
    auto* l = etichetta(owner, QStringLiteral("0"), nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(110);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(punti);
    l->setFont(f);
    return l;
}

// The columns of the sale list: header, width in pixels (0 hidden), alignment.
struct Colonna {
    const char* titolo;
    int larghezza;
};
const Colonna kColonne[] = {
    {"Descrizione", 220}, {"Uscita", 0}, {"UM", 30}, {"Qta.", 45}, {"Imponibile", 80},
    {"Iva %", 50}, {"Prezzo Un.", 80}, {"Tot.riga", 75}, {"IDIva", 0},
};

// The scan's own connection while a scan holds one, otherwise one of the pool's for f alone.
template <class F>
auto sullaConnessione(Connection* tenuta, F&& f) -> decltype(f(*tenuta))
{
    if (tenuta)
        return f(*tenuta);
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return f(cn);
}

// Holds one pooled connection for a scan: the panel's steps run on it, and a nested scan (a code
// scanned into the quantity box) gets its own while the outer one waits.
class ConnessioneScansione {
public:
    explicit ConnessioneScansione(Connection*& tenuta) : tenuta_(tenuta), prima_(tenuta)
    {
        // A connection that does not open leaves each step to open its own and report it.
        tenuta_ = cn_.open(DataConnectionString()) ? &cn_ : nullptr;
    }
    ~ConnessioneScansione() { tenuta_ = prima_; }
    ConnessioneScansione(const ConnessioneScansione&) = delete;
    ConnessioneScansione& operator=(const ConnessioneScansione&) = delete;

private:
    Connection cn_;
    Connection*& tenuta_;
    Connection* prima_;
};

}  // namespace

VenditaPanel::VenditaPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picVendita"));
    MSCSerial = new QSerialPort(this);
    RchEcrOnda1 = RchControlloDiSistema();
    controlliCrea();
    gPrincipale = this;
    // The function keys act whichever control has the focus. A filter installed after the menu
    // bar's sees the keys first.
    qApp->installEventFilter(new AnteprimaTasti(this));
}

VenditaPanel::~VenditaPanel() = default;

VenditaPanel* VenditaPanel::Principale()
{
    return gPrincipale;
}

void VenditaPanel::controlliCrea()
{
    auto* layout = new QVBoxLayout(this);

    auto* maschera = new QGroupBox(QStringLiteral("Articolo"), this);
    auto* g = new QGridLayout(maschera);
    txtComboBox = casella(maschera, "txtComboBox");
    txtComboBox->setPlaceholderText(QStringLiteral("Titolo (F6)"));
    lstComboBox = new QListWidget(maschera);
    lstComboBox->setObjectName(QStringLiteral("lstComboBox"));
    lstComboBox->setMaximumHeight(140);
    lstComboBox->hide();
    cboUscite = new QComboBox(maschera);
    cboUscite->setObjectName(QStringLiteral("cboUscite"));
    cboUscite->setMinimumWidth(180);
    txtBarcode = casella(maschera, "txtBarcode");
    txtBarcode->setPlaceholderText(QStringLiteral("Barcode (F5)"));
    txtNum = casella(maschera, "txtNum");
    txtNum->setMaximumWidth(90);
    LblMAX = etichetta(maschera, QString(), "LblMAX");
    lblDataUscita = etichetta(maschera, QStringLiteral("Data Uscita:"), "lblDataUscita");
    txtDataUscita = casella(maschera, "txtDataUscita", true);
    lblDataResa = etichetta(maschera, QStringLiteral("Data Resa:"), "lblDataResa");
    txtDataResa = casella(maschera, "txtDataResa", true);
    txtGiacenza = casella(maschera, "txtGiacenza", true);
    txtGiacenza->setMaximumWidth(90);
    txtlocazione = casella(maschera, "txtlocazione", true);
    LblEuro = totale(maschera, "LblEuro", 16);
    LblEuro->setText(QString());

    g->addWidget(etichetta(maschera, QStringLiteral("Titolo:")), 0, 0);
    g->addWidget(txtComboBox, 0, 1, 1, 3);
    g->addWidget(etichetta(maschera, QStringLiteral("Uscita:")), 0, 4);
    g->addWidget(cboUscite, 0, 5, 1, 3);
    g->addWidget(lstComboBox, 1, 1, 1, 3);
    g->addWidget(etichetta(maschera, QStringLiteral("Barcode:")), 2, 0);
    g->addWidget(txtBarcode, 2, 1, 1, 3);
    g->addWidget(etichetta(maschera, QStringLiteral("Quantità:")), 2, 4);
    g->addWidget(txtNum, 2, 5);
    g->addWidget(LblMAX, 2, 6, 1, 2);
    g->addWidget(lblDataUscita, 3, 0);
    g->addWidget(txtDataUscita, 3, 1);
    g->addWidget(lblDataResa, 3, 2);
    g->addWidget(txtDataResa, 3, 3);
    g->addWidget(etichetta(maschera, QStringLiteral("Giacenza:")), 3, 4);
    g->addWidget(txtGiacenza, 3, 5);
    g->addWidget(etichetta(maschera, QStringLiteral("Locazione:")), 4, 0);
    g->addWidget(txtlocazione, 4, 1, 1, 3);
    g->addWidget(etichetta(maschera, QStringLiteral("Prezzo €:")), 4, 4);
    g->addWidget(LblEuro, 4, 5, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(7, 1);
    layout->addWidget(maschera);

    auto* elenco = new ElencoVendite(this);
    lvwVendite = elenco;
    lvwVendite->setObjectName(QStringLiteral("lvwVendite"));
    lvwVendite->setRootIsDecorated(false);
    lvwVendite->setAllColumnsShowFocus(true);
    lvwVendite->setUniformRowHeights(true);
    {
        // The list's own header's settings go to the one that keeps its size hint.
        QHeaderView* prima = lvwVendite->header();
        auto* intestazione = new IntestazioneFissa(lvwVendite);
        intestazione->setSectionsMovable(prima->sectionsMovable());
        intestazione->setSectionsClickable(prima->sectionsClickable());
        intestazione->setStretchLastSection(prima->stretchLastSection());
        intestazione->setDefaultAlignment(prima->defaultAlignment());
        intestazione->setHighlightSections(prima->highlightSections());
        lvwVendite->setHeader(intestazione);
    }
    barreMisurate(lvwVendite);
    lvwVendite->setItemDelegate(new RigaUnaLinea(elenco));
    lvwVendite->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwVendite->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(lvwVendite, 1);

    auto* totali = new QHBoxLayout;
    LblImpo = totale(this, "LblImpo", 11);
    LblIva = totale(this, "LblIva", 11);
    LblTotivato = totale(this, "LblTotivato", 11);
    lblTotale = totale(this, "lblTotale", 18);
    totali->addWidget(etichetta(this, QStringLiteral("Imponibile:")));
    totali->addWidget(LblImpo);
    totali->addWidget(etichetta(this, QStringLiteral("Totale Iva:")));
    totali->addWidget(LblIva);
    totali->addWidget(etichetta(this, QStringLiteral("Totale Ivato:")));
    totali->addWidget(LblTotivato);
    totali->addStretch(1);
    totali->addWidget(etichetta(this, QStringLiteral("TOTALE:")));
    totali->addWidget(lblTotale);
    layout->addLayout(totali);

    // Two rows of commands: beside the touch menu the sale still fits a 1024 px screen.
    auto* comandi = new QGridLayout;
    CmdCleanArticolo = pulsante(this, QStringLiteral("Pulisci"), "CmdCleanArticolo");
    cmdModify = pulsante(this, QStringLiteral("Modifica F12"), "cmdModify");
    CmdElimina = pulsante(this, QStringLiteral("Elimina F11"), "CmdElimina");
    cmdResto = pulsante(this, QStringLiteral("Resto F8"), "cmdResto");
    cmdDocumentoVendita = pulsante(this, QStringLiteral("Documento F9"), "cmdDocumentoVendita");
    cmdRegistratore = pulsante(this, QStringLiteral("Registratore Cassa F4"), "cmdRegistratore");
    cmdVenditaClose = pulsante(this, QStringLiteral("Chiudi Vendita F10"), "cmdVenditaClose");
    cmdEnd = pulsante(this, QStringLiteral("Esci"), "cmdEnd");
    int n = 0;
    for (QPushButton* b : {CmdCleanArticolo, cmdModify, CmdElimina, cmdResto, cmdDocumentoVendita, cmdRegistratore, cmdVenditaClose}) {
        comandi->addWidget(b, n / 4, n % 4);
        ++n;
    }
    comandi->setColumnStretch(4, 1);
    comandi->addWidget(cmdEnd, 1, 5);
    layout->addLayout(comandi);

    setTabOrder(txtComboBox, lstComboBox);
    for (QWidget* w : std::initializer_list<QWidget*>{txtComboBox, lstComboBox, cboUscite, txtNum, txtDataUscita, txtDataResa, txtlocazione, lvwVendite})
        FocusHighlightAttach(w);
    for (QObject* o : std::initializer_list<QObject*>{txtBarcode, txtComboBox, lstComboBox, txtNum, lvwVendite})
        o->installEventFilter(this);
    txtGiacenzaColore(false);

    connect(cboUscite, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            cboUscite_Click();
    });
    connect(lstComboBox, &QListWidget::itemDoubleClicked, this, [this] { titoloPrendi(true); });
    connect(lvwVendite, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemSelect(item); });
    connect(lvwVendite, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { ItemSelect(item); });
    connect(lvwVendite, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (lvwVendite->currentItem())
            DocumentoRigaModify();
    });
    connect(lvwVendite, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (lvwVendite->currentItem() && lvwVendite->currentItem()->isSelected())
            emit MenuRiga(lvwVendite->viewport()->mapToGlobal(p));
    });
    connect(txtComboBox, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            IDProdMaschera = 0;
    });
    connect(cmdModify, &QPushButton::clicked, this, [this] { cmdModify_Click(); });
    connect(CmdElimina, &QPushButton::clicked, this, [this] { DocumentoVenditaRigaDelete(); });
    connect(cmdResto, &QPushButton::clicked, this, [this] { cmdResto_Click(); });
    connect(cmdDocumentoVendita, &QPushButton::clicked, this, [this] { cmdDocumentoVendita_Click(); });
    connect(cmdRegistratore, &QPushButton::clicked, this, [this] { RegistratoreInvioDati(); });
    connect(cmdVenditaClose, &QPushButton::clicked, this, [this] { cmdVenditaClose_Click(); });
    connect(CmdCleanArticolo, &QPushButton::clicked, this, [this] { CmdCleanArticolo_Click(); });
}

// ---- Keys and focus ----

bool VenditaPanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool invio = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->text() == QLatin1String("\n") ||
                           key->text() == QLatin1String("\r");
        if (watched == txtBarcode && invio) {
            ScanRoad();
            return true;
        }
        if (watched == txtNum && invio) {
            DocumentoVenditaRigaAdd();
            return true;
        }
        if (watched == lvwVendite && invio) {
            Procedura("lvwVendite_KeyDown", [&] {
                if (lvwVendite->topLevelItemCount() > 0)
                    DocumentoRigaModify();
            });
            return true;
        }
    } else if (t == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtComboBox) {
            txtComboBox_KeyUp(key->key());
        } else if (watched == lstComboBox && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (lstComboBox->count() > 0)
                titoloPrendi(false);
        }
    } else if (t == QEvent::FocusIn) {
        if (watched == txtBarcode) {
            TextBoxGotFocus(txtBarcode);
            lstComboBox->hide();
        } else if (watched == txtComboBox) {
            IDProdMaschera = 0;
            MascheraVenditaClear(txtComboBox->text().isEmpty());
            txtComboBox->setCursorPosition(int(txtComboBox->text().size()));
            lstComboBox->setVisible(true);
            setTabOrder(txtComboBox, lstComboBox);
        } else if (watched == lstComboBox) {
            setTabOrder(lstComboBox, txtComboBox);
        } else if (watched == txtNum) {
            LblMAX->setText(txtComboBox->text());
        } else if (watched == lvwVendite && lvwVendite->topLevelItemCount() > 0) {
            QTreeWidgetItem* sel = lvwVendite->currentItem();
            if (sel)
                lvwVendite->scrollToItem(sel);
            ItemSelect(lvwVendite->topLevelItem(0));
        }
    } else if (t == QEvent::FocusOut) {
        if (watched == txtBarcode) {
            TextBoxLostFocus(txtBarcode);
        } else if (watched == lstComboBox) {
            lstComboBox->hide();
        } else if (watched == txtNum && txtNum->isEnabled()) {
            txtNum->setText(QuantitaConvalida(txtNum->text()));
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool VenditaPanel::Form_KeyDown(int tasto)
{
    const auto fatto = [this] {
        FocusTxtBarcode();
        return true;
    };
    switch (tasto) {
    case Qt::Key_F4:
        RegistratoreInvioDati();
        return false;
    case Qt::Key_F5:
        BarcodeSearch();
        return false;
    case Qt::Key_F6:
        TitoloSearch();
        return false;
    case Qt::Key_F7:
        lvwVendite->setFocus();
        return false;
    case Qt::Key_F8:
        if (!cmdResto->isEnabled())
            return false;
        cmdResto_Click();
        return fatto();
    case Qt::Key_F9:
        if (lvwVendite->topLevelItemCount() < 1)
            return false;
        cmdDocumentoVendita_Click();
        return fatto();
    case Qt::Key_F10:
        VenditaChiudi();
        // An entry without a type code: the user's name only.
        OperazioneLogAdd(QStringLiteral(""), (gApp && gApp->User) ? gApp->User->Name() : QString());
        return fatto();
    case Qt::Key_F11:
        DocumentoVenditaRigaDelete();
        return fatto();
    case Qt::Key_F12:
        if (!cmdModify->isEnabled())
            return false;
        cmdModify_Click();
        return fatto();
    default:
        return false;
    }
}

void VenditaPanel::FocusTxtBarcode()
{
    txtBarcode->setFocus();
}

// ---- Scan road ----

void VenditaPanel::ScanRoad()
{
    const QString codice = txtBarcode->text();
    if (codice.isEmpty()) {
        txtBarcode->clear();
        return;
    }
    const ConnessioneScansione tenuta(mScansione);
    int id = UscitaFind2(codice);
    // A database out of reach answers no lookup: it is told at once, and only once.
    if (id == 0 && !mCollegamentoPerso)
        id = BarcodeAlternativoFind(codice);
    if (CollegamentoPersoMostra())
        return;
    if (id == 0 && BarcodeFisso) {
        ComandoBarcode = BarcodeFixFind(codice);
        if (CollegamentoPersoMostra())
            return;
        switch (ComandoBarcodeDi(ComandoBarcode)) {
        case ComandoVendita::Resto:
            if (cmdResto->isEnabled())
                cmdResto_Click();
            break;
        case ComandoVendita::DocumentoVendita:
            if (cmdDocumentoVendita->isEnabled())
                cmdDocumentoVendita_Click();
            break;
        case ComandoVendita::Chiudi:
            if (cmdVenditaClose->isEnabled())
                cmdVenditaClose_Click();
            break;
        case ComandoVendita::Registratore:
            if (cmdVenditaClose->isEnabled())
                RegistratoreInvioDati();
            break;
        case ComandoVendita::Nessuno:
            break;
        }
        txtBarcode->clear();
        return;
    }
    if (id == 0) {
        const bool tessera = controllofydelity(codice);
        if (CollegamentoPersoMostra())
            return;
        if (!tessera)
            MsgBox(QStringLiteral("Barcode inesistente"), vbExclamation | vbOKOnly);
        txtBarcode->clear();
        txtBarcode->setFocus();
        return;
    }
    if (VenditaSubito(id))
        return;
    if (!MascheraMostra(id)) {
        if (!CollegamentoPersoMostra())
            txtBarcode->clear();
        return;
    }
    // Each scan sells one copy at once. The row is added here, not by a keystroke sent to the
    // focused control: with a serial scanner the focus stays in the barcode box, which would
    // take that keystroke and start the same scan again without end.
    DocumentoVenditaRigaAdd();
}

template <class N, class T, class F>
T VenditaPanel::Consulta(const N& procedura, T seErrore, F&& corpo)
{
    return ProceduraCon(procedura, std::forward<F>(corpo), [&](const Failure& f) -> T {
        if (ConnectionLost(f))
            mCollegamentoPerso = f;
        return std::move(seErrore);
    });
}

bool VenditaPanel::CollegamentoPersoMostra()
{
    if (!mCollegamentoPerso)
        return false;
    const QString perche = mCollegamentoPerso->descrizione;
    mCollegamentoPerso.reset();
    MsgBox(QStringLiteral("Impossibile collegarsi al database: ") + perche, vbExclamation | vbOKOnly);
    txtBarcode->clear();
    txtBarcode->setFocus();
    return true;
}

namespace {

// The issue the user chooses among those of the code; 0 when the picker is closed.
int sceltaUscita(const char* procedura, const QString& codice)
{
    QWidget* scelta = Finestre::PreparaSegnalando(procedura, QStringLiteral("frmBarcodes"), {{"BarCode", codice}, {"Vendite", true}});
    if (!Finestre::ModaleRet(scelta))
        return 0;
    return scelta->property("IDUscita").toInt();
}

}  // namespace

int VenditaPanel::UscitaFind2(const QString& codice)
{
    // The first lookup of a scan: what an earlier scan found of the database is past.
    mCollegamentoPerso.reset();
    const RicercaUscita r = Consulta("UscitaFind2", RicercaUscita(), [&] {
        return sullaConnessione(mScansione, [&](Connection& cn) { return ::UscitaFind2(cn, codice, ImpostazioniVendita::Correnti()); });
    });
    BarcodeBanco = r.BarcodeBanco;
    mTrovata = r.Maschera;
    mTrovataValida = r.ConMaschera;
    return r.esito == EsitoRicerca::Scelta ? sceltaUscita("UscitaFind2", codice) : r.IDUscita;
}

int VenditaPanel::UscitaFind(const QString& codice)
{
    mCollegamentoPerso.reset();
    const RicercaUscita r = Consulta("UscitaFind", RicercaUscita(), [&] {
        return sullaConnessione(mScansione, [&](Connection& cn) { return ::UscitaFind(cn, codice, ImpostazioniVendita::Correnti()); });
    });
    BarcodeBanco.clear();
    mTrovata = r.Maschera;
    mTrovataValida = r.ConMaschera;
    return r.esito == EsitoRicerca::Scelta ? sceltaUscita("UscitaFind", codice) : r.IDUscita;
}

int VenditaPanel::BarcodeAlternativoFind(const QString& codice)
{
    BarcodeFisso = false;
    return Consulta("BarcodeAlternativoFind", 0, [&] {
        const BarcodeAlternativo b =
            sullaConnessione(mScansione, [&](Connection& cn) { return ::BarcodeAlternativoFind(cn, codice, Clock::today()); });
        BarcodeFisso = b.BarcodeFisso;
        return b.IDUscita;
    });
}

QString VenditaPanel::BarcodeFixFind(const QString& codice)
{
    return Consulta("BarcodeFixFind", QString(), [&] {
        return sullaConnessione(mScansione, [&](Connection& cn) { return ::BarcodeFixFind(cn, codice); });
    });
}

bool VenditaPanel::controllofydelity(const QString& codice)
{
    const BadgeLetto card = Consulta("controllofydelity", BadgeLetto(), [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return BadgeLeggi(cn, codice);
    });
    if (!card.Trovato)
        return false;
    const QString credito = QStringLiteral("Credito residuo ") + BadgeSaldoTesto(card.Saldo) + QStringLiteral(" €");
    if (lvwVendite->topLevelItemCount() == 0) {
        MsgBox(credito + QStringLiteral("\r\n\r\nTessera '") + card.Codice + QStringLiteral("'"), vbOKOnly);
        txtBarcode->clear();
        txtBarcode->setFocus();
        return true;
    }
    Currency totale;
    Currency::parse(lblTotale->text(), &totale);
    if (totale > card.Saldo &&
        MsgBox(credito + QStringLiteral(" Vuoi accreditare la vendita,Comunque?"), vbYesNo | vbExclamation, QStringLiteral("Credito")) == vbNo)
        return true;
    // The movement, the holder's document and its rows stand or fall together; a failure leaves
    // the sale open as it was.
    const bool fatto = Procedura("controllofydelity", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        VenditaTesseraAddebita(cn, IDDocumento, card, totale, operatore(), Clock::today());
        cn.commitOrThrow();
        return true;
    });
    if (!fatto) {
        MsgBox(QStringLiteral("Impossibile completare il pagamento con la tessera."), vbExclamation, QStringLiteral("Credito"));
        return true;
    }
    MsgBox(QStringLiteral("Vendita Eseguita"), vbOKOnly);
    VenditaChiudi();
    QCoreApplication::processEvents();
    txtBarcode->setFocus();
    return true;
}

// ---- The mask ----

bool VenditaPanel::MascheraMostra(int IDUscita)
{
    if (!CaricaProdotto(IDUscita))
        return false;
    if (senzaScanner()) {
        txtBarcode->selectAll();
        txtNum->selectAll();
        txtNum->setFocus();
    }
    return true;
}

bool VenditaPanel::CaricaProdotto(int IDUscita)
{
    UscitaMaschera u;
    // The lookup of the code just scanned read the issue already.
    const bool letta = mTrovataValida && mTrovata.IDUscita == IDUscita;
    mTrovataValida = false;
    if (letta) {
        u = mTrovata;
    } else {
        const NomeDettaglio nome{QStringLiteral("CaricaProdotto"), QStringLiteral("Errore nel caricamento della lista vendite effettuate")};
        // The body's value is the procedure's: false leaves CaricaProdotto below.
        const bool caricata = Consulta(nome, false, [&] {
            if (!sullaConnessione(mScansione, [&](Connection& cn) { return UscitaMascheraLoad(cn, IDUscita, &u); })) {
                ErrorReport(nome.nome, nome.dettaglio);
                return false;
            }
            return true;
        });
        if (!caricata)
            return false;
    }
    IDProdMaschera = u.IDProd;
    txtComboBox->setText(u.Testata);
    // The combo lists only this issue, and choosing it loads the issue just read.
    mCaricata = u;
    mCaricataValida = true;
    {
        const QSignalBlocker b(cboUscite);
        cboUscite->clear();
        cboUscite->addItem(u.NumeroCopertina.trimmed() + QStringLiteral(" - ") + dataTesto(u.DataUscita),
                           u.IDUscita);
        cboUscite->setCurrentIndex(-1);
    }
    cboUscite->setCurrentIndex(0);
    mCaricataValida = false;
    return true;
}

void VenditaPanel::cboUscite_Click()
{
    DebugLog(QStringLiteral("Inizio cboUsciteLoad_Click"));
    IDUscitaMaschera = cboUscite->currentData().toInt();
    if (mCaricataValida && mCaricata.IDUscita == IDUscitaMaschera) {
        MascheraVenditaLoad(mCaricata);
    } else {
        Procedura("cboUscite_Click", [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            UscitaMaschera u;
            if (UscitaMascheraLoad(cn, IDUscitaMaschera, &u))
                MascheraVenditaLoad(u);
        });
    }
    if (senzaScanner())
        txtNum->setFocus();
}

void VenditaPanel::MascheraVenditaLoad(const UscitaMaschera& u)
{
    mMaschera = u;
    mMascheraValida = true;
    Procedura(NomeDettaglio{QStringLiteral("MascheraVenditaLoad"), QStringLiteral("Errore nella valorizzazione della maschera di vendita")}, [&] {
        txtNum->setText(QStringLiteral("1"));
        InfoEditorialiShow(TipoProdottoIsEditoriale(u.IDTipoProdotto));
        txtDataResa->setText(dataTesto(u.DataResa));
        // No date keeps the box's text.
        if (ColonnaData(u.DataUscita).isValid())
            txtDataUscita->setText(dataTesto(u.DataUscita));
        const Currency giacenza = ColonnaImporto(u.Giacenza);
        txtGiacenza->setText(giacenza.toString(0));
        txtlocazione->setText(ColonnaTesto(u.LocazioneScaffale));
        txtGiacenzaColore(giacenza <= Currency());
        if (!u.BarcodeAddon.isNull())
            txtBarcode->setText(ColonnaTesto(u.BarcodeAddon));
        const PrezzoMaschera p = PrezzoMascheraCalcola(u, BarcodeBanco, ImpostazioniVendita::Correnti());
        if (!p.Tenuto)
            LblEuro->setText(p.LblEuro);
        if (p.PrezzoStandard)
            MsgBox(QStringLiteral("Selezionato il PrezzoStandard"), vbOKOnly);
    });
    if (senzaScanner())
        txtNum->setFocus();
}

void VenditaPanel::MascheraVenditaClear(bool ClearTitle)
{
    IDUscitaMaschera = 0;
    mMascheraValida = false;
    // What is empty already is left: a scan sold without the mask finds most of it so.
    if (ClearTitle) {
        setTabOrder(txtComboBox, lstComboBox);
        if (!txtComboBox->text().isEmpty())
            txtComboBox->clear();
        if (lstComboBox->count() > 0)
            lstComboBox->clear();
    }
    if (cboUscite->count() > 0) {
        const QSignalBlocker b(cboUscite);
        cboUscite->clear();
    }
    for (QLabel* l : {LblMAX, LblEuro})
        if (!l->text().isEmpty())
            l->clear();
    // Emptied as a new text, not as an edit: the next scan's box keeps no undo of the last one,
    // and the edit's own selection and undo steps cost more than the rest of the mask.
    for (QLineEdit* e : {txtBarcode, txtDataResa, txtDataUscita, txtGiacenza, txtlocazione, txtNum})
        if (!e->text().isEmpty())
            e->setText(QString());
    InfoEditorialiShow(false);
    txtGiacenzaColore(false);
    // An in-store price serves only the scan that carried it.
    BarcodeBanco.clear();
}

void VenditaPanel::InfoEditorialiShow(bool visibile)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblDataUscita, txtDataUscita, lblDataResa, txtDataResa})
        w->setVisible(visibile);
}

void VenditaPanel::txtGiacenzaColore(bool esaurita)
{
    const QColor colore = esaurita ? QColor(0xFF, 0x80, 0x80) : QColor(0xC0, 0xFF, 0xC0);
    // The box keeps its colour from scan to scan: the palette is set again only when it changes.
    if (txtGiacenza->testAttribute(Qt::WA_SetPalette) && txtGiacenza->palette().color(QPalette::Base) == colore)
        return;
    QPalette p = txtGiacenza->palette();
    p.setColor(QPalette::Base, colore);
    txtGiacenza->setPalette(p);
}

// ---- Rows ----

void VenditaPanel::DocumentoVenditaRigaAdd()
{
    const QString testo = txtNum->text();
    switch (QuantitaControlla(testo)) {
    case QuantitaEsito::Vuota:
        MsgBox(QStringLiteral("Inserire il numero di copie"), vbOKOnly);
        txtNum->selectAll();
        txtNum->setFocus();
        return;
    case QuantitaEsito::Barcode:
        // A code scanned into the quantity box is scanned instead.
        MascheraVenditaClear(true);
        txtBarcode->setText(testo);
        ScanRoad();
        return;
    case QuantitaEsito::Conferma:
        if (MsgBox(QuantitaDomanda(testo), vbYesNo | vbCritical, QStringLiteral("Vendita")) == vbNo) {
            txtNum->selectAll();
            txtNum->setFocus();
            return;
        }
        break;
    case QuantitaEsito::Vendi:
        break;
    }
    if (!cmdVenditaClose->isEnabled())
        cmdVenditaClose->setEnabled(true);
    if (!DocumentoVenditaCreate(IDDocumento) || !DocumentoRigaInsert() || !elencoDopoRiga()) {
        ErrorReport(QStringLiteral("DocumentoVenditaRigaAdd"));
        return;
    }
    if (DocumentoRigheCount() > 0) {
        cmdDocumentoVendita->setEnabled(true);
        cmdResto->setEnabled(true);
    }
    MascheraVenditaClear(true);
    if (senzaScanner())
        txtBarcode->setFocus();
}

bool VenditaPanel::DocumentoVenditaCreate(int& documento)
{
    if (documento != 0)
        return true;
    return Procedura("DocumentoVenditaCreate", false, [&] {
        // Only the key: the header is written with the sale's first row.
        documento = sullaConnessione(mScansione, [&](Connection& cn) { return DocumentoVenditaChiave(cn, operatore(), Clock::today()); });
        return true;
    });
}

bool VenditaPanel::DocumentoRigaInsert()
{
    mVendute = RigheVendute();
    return Procedura(NomeDettaglio{QStringLiteral("DocumentoRigaInsert"), QStringLiteral("Errore nella combo testate")}, false, [&] {
        RigaVendita r;
        r.IDDocumento = IDDocumento;
        r.IDUscita = IDUscitaMaschera;
        r.LblEuro = LblEuro->text();
        r.IDOperatore = operatore();
        if (!QuantitaRiga(txtNum->text(), &r.Qta))
            throw Fallimento(QStringLiteral("Quantità non valida: ") + txtNum->text(), QStringLiteral("DocumentoRigaInsert"));
        // The issue as the lookup read it: the row reads nothing more.
        if (mMascheraValida)
            r.Uscita = &mMaschera;
        // Its own transaction: the row with its stock and the totals in one round trip.
        mVendute = sullaConnessione(mScansione, [&](Connection& cn) { return ::DocumentoRigaVendi(cn, r); });
        return true;
    });
}

void VenditaPanel::DocumentoVenditaRigaDelete()
{
    if (lvwVendite->topLevelItemCount() == 0)
        return;
    if (IDRigaSelezionata == 0) {
        MsgBox(QStringLiteral("Selezionare una riga dalla lista"), vbOKOnly);
        return;
    }
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione ?"), vbYesNo | vbExclamation,
               QStringLiteral("Elimina Riga Vendita")) == vbNo)
        return;
    if (!RigaDelete(IDRigaSelezionata)) {
        MsgBox(QStringLiteral("Errore nella rimozione riga"), vbOKOnly);
        // The list shows again what the sale holds: a row gone meanwhile is not left on screen.
        DocumentoRigheLoad();
        return;
    }
    // The engine renumbered the rows with the deletion.
    DocumentoRigheLoad();
    MascheraVenditaClear(false);
    txtBarcode->setFocus();
}

bool VenditaPanel::RigaDelete(int IDDocumentoRiga)
{
    return Procedura("RigaDelete", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        if (!::RigaDelete(cn, IDDocumento, IDDocumentoRiga))
            throw Fallimento(QStringLiteral("Riga non trovata: ") + QString::number(IDDocumentoRiga), QStringLiteral("RigaDelete"));
        cn.commitOrThrow();
        return true;
    });
}

namespace {

// A line's texts; what an item shows already is left as it is: each change is a change of the
// list's model, which the view takes up.
void voceScrivi(QTreeWidgetItem* item, const RigaElenco& r)
{
    const QString chiave = QStringLiteral("#") + QString::number(r.IDDocumentoRiga);
    if (item->data(0, Qt::UserRole).toString() != chiave)
        item->setData(0, Qt::UserRole, chiave);
    const std::pair<int, QString> testi[] = {{0, r.Descrizione},
                                             {2, r.UM},
                                             {3, testoQuantita(r.Qta)},
                                             {4, FormatImporto(r.Imponibile())},
                                             {5, testoQuantita(ColonnaImporto(r.IVA))},
                                             {6, FormatImporto(r.PrezzoCopertina)},
                                             {7, FormatImporto(r.Totale())}};
    for (const auto& [colonna, testo] : testi)
        if (item->text(colonna) != testo)
            item->setText(colonna, testo);
}

QTreeWidgetItem* voceElenco(const RigaElenco& r)
{
    auto* item = new VoceVendita;
    voceScrivi(item, r);
    return item;
}

// Whether two rows show the same texts: the columns are made of these alone.
bool stessiTesti(const RigaElenco& a, const RigaElenco& b)
{
    return a.Descrizione == b.Descrizione && a.UM == b.UM && a.Qta == b.Qta && a.PrezzoCopertina == b.PrezzoCopertina &&
           a.IVA.isNull() == b.IVA.isNull() && ColonnaImporto(a.IVA) == ColonnaImporto(b.IVA) && a.Imponibile() == b.Imponibile();
}

}  // namespace

bool VenditaPanel::VenditaSubito(int IDUscita)
{
    if (!mScansione || !mTrovataValida || mTrovata.IDUscita != IDUscita)
        return false;
    const UscitaMaschera u = mTrovata;
    const QString banco = BarcodeBanco;
    // A price the mask would tell about or fail on takes the mask's road, with its message.
    std::optional<PrezzoMaschera> prezzo;
    Confine([&] { prezzo = PrezzoMascheraCalcola(u, banco, ImpostazioniVendita::Correnti()); }, [](const Failure&) {});
    if (!prezzo || prezzo->PrezzoStandard)
        return false;
    RigaVendita r;
    r.IDUscita = IDUscita;
    r.Qta = 1;
    // A price the record has not leaves the one shown, as the mask does.
    r.LblEuro = prezzo->Tenuto ? LblEuro->text() : prezzo->LblEuro;
    r.IDOperatore = operatore();
    r.Uscita = &u;
    if (!RigaVenditaInviata::Possibile(r))
        return false;

    mTrovataValida = false;
    // What went wrong leaves the issue in the mask, as if it had been shown there all along.
    const auto fallita = [&] {
        BarcodeBanco = banco;
        mTrovata = u;
        mTrovataValida = true;
        MascheraMostra(IDUscita);
        ErrorReport(QStringLiteral("DocumentoVenditaRigaAdd"));
        return true;
    };
    if (!cmdVenditaClose->isEnabled())
        cmdVenditaClose->setEnabled(true);
    if (!DocumentoVenditaCreate(IDDocumento))
        return fallita();
    r.IDDocumento = IDDocumento;
    const NomeDettaglio nome{QStringLiteral("DocumentoRigaInsert"), QStringLiteral("Errore nella combo testate")};
    std::unique_ptr<RigaVenditaInviata> inviata =
        Procedura(nome, nullptr, [&] { return std::make_unique<RigaVenditaInviata>(*mScansione, r); });
    if (!inviata)
        return fallita();

    // While the server writes the row: the list shows it on top and the mask is cleared.
    const ElencoStato prima = elencoStato();
    {
        const QSignalBlocker b(lvwVendite);
        lvwVendite->insertTopLevelItem(0, voceElenco(inviata->Elenco()));
        mRighe.prepend(inviata->Elenco());
    }
    elencoMostra();
    MascheraVenditaClear(true);
    // The title shown and cleared again leaves no title chosen.
    IDProdMaschera = 0;

    bool scritta = false;
    const RigheVendute v = Procedura(nome, RigheVendute(), [&] {
        RigheVendute esito = inviata->Raccogli();
        scritta = true;
        return esito;
    });
    if (!scritta) {
        // Nothing was written: the list as it was.
        {
            const QSignalBlocker b(lvwVendite);
            delete lvwVendite->takeTopLevelItem(0);
            mRighe.removeFirst();
        }
        elencoMostra();
        cmdVenditaClose->setEnabled(true);
        return fallita();
    }
    if (v.Elenco) {
        // The row as written, with its key; its texts are formatted again only when they differ
        // from those shown.
        const bool stessi = stessiTesti(mRighe.first(), v.Righe.first());
        mRighe.first() = v.Righe.first();
        QTreeWidgetItem* primo = lvwVendite->topLevelItem(0);
        if (stessi)
            primo->setData(0, Qt::UserRole, QStringLiteral("#") + QString::number(mRighe.first().IDDocumentoRiga));
        else
            voceScrivi(primo, mRighe.first());
    }
    if (!prima.Segue(v)) {
        // Another hand changed the sale meanwhile: the list is read again.
        if (!DocumentoRigheLoad())
            return fallita();
    } else if (!v.TotaliScritti) {
        DocumentiSetTotali(IDDocumento);
    }
    if (senzaScanner())
        txtBarcode->setFocus();
    return true;
}

bool VenditaPanel::DocumentoRigheLoad()
{
    TotaliVenditaShow();
    QList<RigaElenco> righe;
    const bool lette = Procedura("DocumentoRigheLoad", false, [&] {
        righe = sullaConnessione(mScansione, [&](Connection& cn) { return DocumentoRigheLeggi(cn, IDDocumento); });
        return true;
    });
    if (!lette)
        return false;
    {
        const QSignalBlocker b(lvwVendite);
        lvwVendite->clear();
        for (const RigaElenco& r : righe)
            lvwVendite->addTopLevelItem(voceElenco(r));
    }
    mRighe = righe;
    elencoConcludi(true);
    return true;
}

VenditaPanel::ElencoStato VenditaPanel::elencoStato() const
{
    ElencoStato e;
    e.righe = lvwVendite->topLevelItemCount();
    for (const RigaElenco& r : mRighe)
        e.ultima = qMax(e.ultima, r.IDDocumentoRiga);
    e.pari = mRighe.size() == e.righe;
    return e;
}

bool VenditaPanel::ElencoStato::Segue(const RigheVendute& v) const
{
    return v.Elenco && pari && v.RighePrima == righe && v.UltimaPrima == ultima;
}

bool VenditaPanel::elencoDopoRiga()
{
    const RigheVendute v = std::exchange(mVendute, RigheVendute());
    if (!elencoStato().Segue(v))
        return DocumentoRigheLoad();
    {
        const QSignalBlocker b(lvwVendite);
        for (qsizetype i = v.Righe.size() - 1; i >= 0; --i) {
            lvwVendite->insertTopLevelItem(0, voceElenco(v.Righe.at(i)));
            mRighe.prepend(v.Righe.at(i));
        }
    }
    elencoConcludi(!v.TotaliScritti);
    return true;
}

// The totals of the rows shown, the first row current, the commands; the document's totals are
// stored again unless the row's insert stored them.
void VenditaPanel::elencoConcludi(bool totaliDaScrivere)
{
    elencoMostra();
    if (totaliDaScrivere)
        DocumentiSetTotali(IDDocumento);
}

void VenditaPanel::elencoMostra()
{
    {
        const QSignalBlocker b(lvwVendite);
        const TotaliVendita t = TotaliCalcola(mRighe);
        TotaleVendita = t.Totale;
        ImponibileVendita = t.Imponibile;
        IvaVendita = t.Iva;
        IvatoVendita = t.Ivato;
        // The newest row, on top, is the current one and in view; what is so already is left.
        if (lvwVendite->topLevelItemCount() > 0) {
            QTreeWidgetItem* primo = lvwVendite->topLevelItem(0);
            if (lvwVendite->currentItem() != primo || !primo->isSelected())
                lvwVendite->setCurrentItem(primo);
            if (lvwVendite->verticalScrollBar()->value() != lvwVendite->verticalScrollBar()->minimum())
                lvwVendite->scrollToItem(primo);
        }
    }
    const bool righePresenti = lvwVendite->topLevelItemCount() > 0;
    for (QPushButton* b : {cmdDocumentoVendita, cmdResto, cmdVenditaClose, cmdRegistratore})
        b->setEnabled(righePresenti);
    CmdElimina->setEnabled(false);
    cmdModify->setEnabled(false);
    lblTotale->setText(FormatImporto(TotaleVendita));
    LblTotivato->setText(FormatImporto(IvatoVendita));
    LblImpo->setText(FormatImporto(ImponibileVendita));
    LblIva->setText(FormatImporto(IvaVendita));
}

void VenditaPanel::TotaliVenditaShow()
{
    TotaleVendita = ImponibileVendita = IvaVendita = IvatoVendita = Currency();
    for (QLabel* l : {lblTotale, LblImpo, LblIva, LblTotivato})
        l->setText(QStringLiteral("0"));
}

int VenditaPanel::DocumentoRigheCount() const
{
    return lvwVendite->topLevelItemCount();
}

void VenditaPanel::VenditaChiudi()
{
    // A failure here is only shown: the sale's rows are stored already.
    Confine([&] {
        for (QPushButton* b : {cmdDocumentoVendita, cmdVenditaClose, cmdResto, CmdElimina, cmdModify})
            b->setEnabled(false);
        if (WindowRegistry::has(kFinestraResto))
            if (QWidget* resto = WindowRegistry::get(kFinestraResto))
                if (auto* b = resto->findChild<QPushButton*>(QStringLiteral("cmdRegistratore")))
                    b->setEnabled(false);
        cmdRegistratore->setEnabled(false);
        IDDocumento = 0;
        MascheraVenditaClear(true);
        {
            const QSignalBlocker b(lvwVendite);
            lvwVendite->clear();
            mRighe.clear();
        }
        IDRigaSelezionata = 0;
        TotaliVenditaShow();
    }, [](const Failure&) { MsgBox(QStringLiteral("Errore nel caricamento nuova vendita"), vbOKOnly); });
}

bool VenditaPanel::RegistratoreInvioDati()
{
    InvioScontrino invio;
    invio.attivo = gRegistratoreAttivo;
    invio.modello = gRegistratoreTipo;
    invio.tipoPagamento = gTipoPagamentoScontrino;
    invio.IDDocumento = IDDocumento;
    invio.porta = MSCSerial;
    invio.rch = RchEcrOnda1.get();
    invio.cartellaBase = RegistratoreCartellaBase();
    // The cash typed in the change window, while it is open.
    if (auto* resto = qobject_cast<frmResto*>(WindowRegistry::existing(kFinestraResto)); resto && resto->isVisible())
        invio.contante = resto->txtContante->text();
    // A receipt left open on the register would take this one's rows: the cashier cancels it
    // there first. Without the confirmation nothing is sent and the sale stays open.
    if (ScontrinoApertoPresente(invio.cartellaBase)) {
        if (MsgBox(QStringLiteral("Lo scontrino precedente non è stato chiuso sul registratore: annullarlo sul registratore prima di continuare"),
                   vbOKCancel | vbExclamation, QStringLiteral("Registratore Cassa")) != vbOK) {
            txtBarcode->setFocus();
            return false;
        }
        invio.apertoAnnullato = true;
    }
    // The cashier hears of a receipt that did not reach the register; the sale is closed anyway.
    if (!ScontrinoInvia(invio))
        MsgBox(QStringLiteral("Lo scontrino non è stato inviato al registratore di cassa"), vbExclamation, QStringLiteral("Registratore Cassa"));
    VenditaChiudi();
    // An entry without a type code: the user's name only.
    OperazioneLogAdd(QStringLiteral(""), (gApp && gApp->User) ? gApp->User->Name() : QString());
    txtBarcode->setFocus();
    return false;
}

void VenditaPanel::RegistratoreImposta(bool inUso)
{
    cmdRegistratore->setVisible(inUso);
    if (QWidget* resto = WindowRegistry::existing(kFinestraResto))
        if (auto* b = resto->findChild<QPushButton*>(QStringLiteral("cmdRegistratore")))
            b->setVisible(inUso);
    if (inUso)
        SerialPortSetup(*MSCSerial, gRegistratorePorta, gRegistratoreSettings, gRegistratoreHandshaking);
}

// ---- Reserved issues ----

void VenditaPanel::PrenotazioniSell()
{
    prenotazioniScegli(QStringLiteral("frmPrenotazioniValorizzate"));
}

void VenditaPanel::SmsPrenotazioni()
{
    // The pick-up SMS window is not waited for: it keeps the main window disabled itself.
    const QString finestra = QStringLiteral("frmSmsprenotazioni");
    if (!WindowRegistry::has(finestra))
        return;
    if (!Procedura("SmsPrenotazioni", false, [&] { return Finestre::NonModaleApri(finestra) != nullptr; }))
        return;
    PrenotazioniVendi();
}

void VenditaPanel::prenotazioniScegli(const QString& finestra)
{
    // The reservation windows are another subsystem's: without them nothing opens.
    if (!WindowRegistry::has(finestra))
        return;
    QWidget* w = Finestre::PreparaSegnalando("PrenotazioniSell", finestra);
    if (!w)
        return;
    Finestre::ModaleMostra(w);
    PrenotazioniVendi();
}

void VenditaPanel::PrenotazioniVendi()
{
    if (!FlagPrenotazioni)
        return;
    if (DocumentoVenditaCreate(IDDocumento) && FlagPrenotazioni && PrenotazioniRigheInsert()) {
        DocumentoRigheLoad();
        for (QPushButton* b : {CmdElimina, cmdVenditaClose, cmdDocumentoVendita, cmdResto})
            b->setEnabled(true);
    }
    // A choice is sold once at most: one that failed is never sold later unless confirmed again.
    FlagPrenotazioni = false;
    gRsPrenotazioni.clear();
}

bool VenditaPanel::PrenotazioniRigheInsert()
{
    // The rows, their stock and the served stamps stand or fall together.
    return Procedura("CaricaPrenotazioni", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        ::PrenotazioniRigheInsert(cn, IDDocumento, gRsPrenotazioni, operatore(), Clock::now());
        cn.commitOrThrow();
        return true;
    });
}

void VenditaPanel::PrenotazioneDaRigaCreate(bool flag)
{
    // The reservation editor is another subsystem's: without it nothing opens.
    if (IDRigaSelezionata == 0 || !WindowRegistry::has(QStringLiteral("frmPrenotazione")))
        return;
    Procedura("PrenotazioneDaRigaCreate", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT Descrizione, IDProd FROM vDocumentiRighe WHERE IDDocumentoRiga = ?"), {IDRigaSelezionata});
        q.execOrThrow();
        if (!q.next())
            return;
        QWidget* editor = Finestre::Prepara(QStringLiteral("frmPrenotazione"),
                                            {{"IDPrenotazione", 0}, {"flgNuovoNumero", flag}, {"flgValorizzata", false}, {"OnlyView", false}});
        if (auto* titolo = editor->findChild<QLineEdit*>(QStringLiteral("txtDescrizioneTitolo")))
            titolo->setText(ColonnaTesto(q.value(0)));
        gPrenotazioneDaVendita = true;
        gIDProdPrenotazione = ColonnaIntero(q.value(1));
        Finestre::ModaleMostra(editor);
        gPrenotazioneDaVendita = false;
    });
    gPrenotazioneDaVendita = false;
}

// ---- Handheld-terminal sales ----

void VenditaPanel::ScaricaVenditaTerminale(bool vendi)
{
    if (!vendi)
        return;
    if (!DocumentoVenditaCreate(IDDocumento)) {
        ErrorReport(QStringLiteral("ScaricaVenditaTerminale"));
        return;
    }
    Procedura("ScaricaVenditaTerminale", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        VenditeTerminaleVendi(cn, IDDocumento, operatore());
    });
    if (!DocumentoRigheLoad()) {
        ErrorReport(QStringLiteral("ScaricaVenditaTerminale"));
        return;
    }
    if (DocumentoRigheCount() > 0) {
        cmdDocumentoVendita->setEnabled(true);
        cmdResto->setEnabled(true);
    }
    DocumentiSetTotali(IDDocumento);
    MascheraVenditaClear(true);
}

// ---- The list and its commands ----

void VenditaPanel::LvwVenditeInitialize()
{
    for (QPushButton* b : {cmdVenditaClose, CmdElimina, cmdModify, cmdResto, cmdRegistratore, cmdDocumentoVendita})
        b->setEnabled(false);
    {
        const QSignalBlocker b(cboUscite);
        cboUscite->clear();
    }
    lvwVendite->clear();
    mRighe.clear();
    lvwVendite->setColumnCount(int(std::size(kColonne)));
    QStringList titoli;
    for (const Colonna& c : kColonne)
        titoli << QString::fromLatin1(c.titolo);
    lvwVendite->setHeaderLabels(titoli);
    for (int i = 0; i < int(std::size(kColonne)); ++i) {
        lvwVendite->setColumnWidth(i, kColonne[i].larghezza);
        lvwVendite->setColumnHidden(i, kColonne[i].larghezza == 0);
        if (i > 0)
            lvwVendite->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    lvwVendite->header()->setStretchLastSection(false);
    lvwVendite->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    InfoEditorialiShow(false);
    TotaliVenditaShow();
}

void VenditaPanel::ItemSelect(QTreeWidgetItem* item)
{
    const bool scelta = item != nullptr;
    for (QPushButton* b : {CmdElimina, cmdModify, cmdResto, cmdRegistratore})
        b->setEnabled(scelta);
    IDRigaSelezionata = scelta ? item->data(0, Qt::UserRole).toString().mid(1).toInt() : 0;
}

void VenditaPanel::DocumentoRigaModify()
{
    QWidget* riga = Finestre::PreparaSegnalando("DocumentoRigaModify", kFinestraRiga, {{"IDDocumentoRiga", IDRigaSelezionata}});
    if (!Finestre::ModaleRet(riga))
        return;
    DocumentiSetTotali(IDDocumento);
    DocumentoRigheLoad();
}

void VenditaPanel::Rigabarcode()
{
    // The barcode assignment is another subsystem's window: without it nothing opens.
    if (!WindowRegistry::has(kFinestraBarcode) || lvwVendite->topLevelItemCount() == 0 || IDRigaSelezionata == 0)
        return;
    Procedura("Rigabarcode", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QVariant uscita = ScalarOrThrow(cn, QStringLiteral("SELECT IDUscita FROM DocumentiRighe WHERE IDDocumento = ? AND IDDocumentoRiga = ?"),
                                              {IDDocumento, IDRigaSelezionata});
        Finestre::ModaleRet(Finestre::PreparaSegnalando("Rigabarcode", kFinestraBarcode, {{"IDUscita", ColonnaIntero(uscita)}}));
    });
}

void VenditaPanel::cmdModify_Click()
{
    if (lvwVendite->topLevelItemCount() > 0)
        DocumentoRigaModify();
    else
        MsgBox(QStringLiteral("Riga Selezionata Vuota"), vbExclamation);
    txtBarcode->setFocus();
}

void VenditaPanel::cmdResto_Click()
{
    Currency totale;
    if (Currency::parse(lblTotale->text(), &totale)) {
        QWidget* resto = Finestre::PreparaSegnalando("cmdResto_Click", kFinestraResto);
        if (resto) {
            if (auto* b = resto->findChild<QPushButton*>(QStringLiteral("cmdRegistratore")))
                b->setVisible(ControlloRegistratori());
            if (auto* t = resto->findChild<QLineEdit*>(QStringLiteral("txtTotale")))
                t->setText(lblTotale->text());
            Finestre::ModaleMostra(resto);
        }
    }
    txtBarcode->setFocus();
}

void VenditaPanel::cmdDocumentoVendita_Click()
{
    // The customer documents are another subsystem's window: without it nothing opens.
    if (!WindowRegistry::has(kFinestraDocumento))
        return;
    ItemSelect(lvwVendite->topLevelItem(0));
    // The customer recorded on the list's first row, if any.
    const int cliente = Procedura("DocumentoRigaClienteGet", 0, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return DocumentoRigaClienteGet(cn, IDRigaSelezionata);
    });
    QWidget* documento = Finestre::PreparaSegnalando("cmdDocumentoVendita_Click", kFinestraDocumento,
                                                     {{"IDDocumento", IDDocumento}, {"IDCliente", cliente}});
    if (Finestre::ModaleRet(documento)) {
        VenditaChiudi();
        txtBarcode->setFocus();
    }
}

void VenditaPanel::cmdVenditaClose_Click()
{
    VenditaChiudi();
    txtBarcode->setFocus();
}

void VenditaPanel::CmdCleanArticolo_Click()
{
    MascheraVenditaClear(true);
    txtBarcode->setEnabled(true);
    txtBarcode->setFocus();
}

// ---- The title search ----

void VenditaPanel::TitoloSearch()
{
    txtComboBox->setFocus();
}

void VenditaPanel::BarcodeSearch()
{
    txtBarcode->setFocus();
}

void VenditaPanel::TestateLoadEx(QListWidget* lista, const QString& testo)
{
    QList<TitoloTrovato> titoli;
    Procedura("TestateLoadEx", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        titoli = TestateCerca(cn, testo);
    });
    lista->clear();
    for (const TitoloTrovato& t : titoli) {
        auto* item = new QListWidgetItem(t.Testata, lista);
        item->setData(Qt::UserRole, t.IDProd);
    }
    if (lista->count() > 0)
        lista->setCurrentRow(0);
}

void VenditaPanel::txtComboBox_KeyUp(int tasto)
{
    lstComboBox->setVisible(true);
    switch (tasto) {
    case Qt::Key_Down:
        lstComboBox->setFocus();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (lstComboBox->count() > 0)
            titoloPrendi(false);
        break;
    case Qt::Key_Escape:
        MascheraVenditaClear(true);
        break;
    default:
        if (!txtComboBox->text().isEmpty()) {
            TestateLoadEx(lstComboBox, txtComboBox->text());
        } else {
            IDProdMaschera = 0;
            lstComboBox->clear();
        }
    }
}

void VenditaPanel::titoloPrendi(bool doppioClic)
{
    QListWidgetItem* item = lstComboBox->currentItem();
    if (!item)
        item = lstComboBox->item(0);
    if (!item)
        return;
    if (doppioClic)
        DebugLog(QStringLiteral("lstComboBox_DblClick"));
    txtComboBox->setText(doppioClic ? item->text().trimmed() : item->text());
    // Hiding the list while it has the focus would hand the focus to the title box, which
    // starts a new search.
    if (lstComboBox->hasFocus())
        cboUscite->setFocus();
    lstComboBox->hide();
    IDProdMaschera = item->data(Qt::UserRole).toInt();
    UsciteLoadControlloData(cboUscite, IDProdMaschera);
}
