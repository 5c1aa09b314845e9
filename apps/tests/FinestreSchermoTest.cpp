#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDateTimeEdit>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <functional>

#include "apps/FinestreTutte.h"
#include "core/CNevari.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"

namespace {

// The letter a caption marks with "&"; 0 when none.
QChar Lettera(const QString& testo)
{
    for (int i = 0; i + 1 < testo.size(); ++i) {
        if (testo[i] != QLatin1Char('&'))
            continue;
        if (testo[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return testo[i + 1].toUpper();
    }
    return QChar();
}

// Captions of one letter that the windows' own texts give (the window, its captions in
// alphabetical order): the key moves between them, as it always did there. Any other pair fails.
bool DoppiaDataDallaFinestra(const QString& finestra, const QStringList& testi)
{
    static const QList<std::pair<QString, QStringList>> date = {
        {QStringLiteral("frmTipoPagamento"), {QStringLiteral("Salva"), QStringLiteral("Stampa")}},
        {QStringLiteral("frmMessaggio"), {QStringLiteral("Salva"), QStringLiteral("Stampa")}},
        {QStringLiteral("frmRilevamenti"), {QStringLiteral("Salva"), QStringLiteral("Stampa")}},
        {QStringLiteral("frmProdotto"), {QStringLiteral("Inserimento..."), QStringLiteral("Ricalcola da prezzo ivato")}},
        {QStringLiteral("frmProdotti"), {QStringLiteral("Cerca"), QStringLiteral("Copia")}},
        {QStringLiteral("frmPrenotazioniValorizzate"), {QStringLiteral("Elimina"), QStringLiteral("Vendi")}},
        {QStringLiteral("frmDocumento"), {QStringLiteral("Pagamento..."), QStringLiteral("Prodotto...")}},
        {QStringLiteral("frmDocumentoVendita"), {QStringLiteral("Documento..."), QStringLiteral("Stampa documenti")}},
        {QStringLiteral("frmControlloBolla"), {QStringLiteral("Conferma Resa"), QStringLiteral("Registra Bolla")}},
        {QStringLiteral("frmControlloBolla"), {QStringLiteral("Dettaglio Titolo..."), QStringLiteral("Titoli con fornito uguale a zero")}},
        {QStringLiteral("frmControlloBolla"), {QStringLiteral("Manc.\\Ecc."), QStringLiteral("Messaggi")}},
        {QStringLiteral("frmControlloBolla"), {QStringLiteral("Note Edicola ..."), QStringLiteral("Nuovo Uscita")}},
        {QStringLiteral("frmTitoliStampa"), {QStringLiteral("Stampa"), QStringLiteral("Stampa Titoli Scaduti")}},
        {QStringLiteral("frmSearchProdottiSottoScorta"), {QStringLiteral("Cerca"), QStringLiteral("Conferma")}},
    };
    QStringList ordinati = testi;
    ordinati.sort();
    return date.contains(std::pair<QString, QStringList>(finestra, ordinati));
}

// A shop counter's screen, less its task bar: the whole frame must fit it, so a window's own
// height leaves room for the title bar the window manager adds above it, and its width for the
// border on each side.
constexpr int kLarghezza = 1024;
constexpr int kAltezza = 740;
constexpr int kBarraTitolo = 32;
constexpr int kBordo = 4;

// The least a window can be made: what its constructor fixed, or what its layout needs.
QSize Minima(QWidget* w)
{
    QSize m = w->minimumSize();
    if (QLayout* l = w->layout(); l && l->sizeConstraint() != QLayout::SetNoConstraint)
        m = m.expandedTo(l->totalMinimumSize());
    return m;
}

// The heading of a list's or a grid's columns, when it has one.
QHeaderView* Intestazione(QAbstractItemView* v)
{
    if (auto* t = qobject_cast<QTreeView*>(v))
        return t->header();
    if (auto* t = qobject_cast<QTableView*>(v))
        return t->horizontalHeader();
    return nullptr;
}

QString TestoIntestazione(const QHeaderView* h, int sezione)
{
    return h->model()->headerData(sezione, Qt::Horizontal, Qt::DisplayRole).toString();
}

// The width a heading's text asks for, as the heading itself measures it.
int LarghezzaIntestazione(const QHeaderView* h, int sezione)
{
    QStyleOptionHeader opt;
    opt.initFrom(h);
    opt.orientation = Qt::Horizontal;
    opt.section = sezione;
    opt.text = TestoIntestazione(h, sezione);
    opt.textAlignment = h->defaultAlignment();
    opt.fontMetrics = h->fontMetrics();
    if (h->isSortIndicatorShown())
        opt.sortIndicator = QStyleOptionHeader::SortDown;
    return h->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), h).width();
}

class FinestreSchermoTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        FinestreTutteRegistra();
        MsgBoxScript::install();
    }
    void TearDown() override
    {
        WindowRegistry::clear();  // the main window asks before it closes
        MsgBoxScript::uninstall();
        AlLavoroTest::TearDown();
    }
    // Shows every registered window in turn, for the check, and hides it again. A window that
    // a load, or a timer of a window shown before, opens modally is closed: the check goes on.
    void OgniFinestra(const std::function<void(const QString&, QWidget*)>& controlla)
    {
        // The window being checked is never the one closed: on a busy machine its own load can
        // let the timer run before the check, and a window closed half laid out measures wrong.
        QPointer<QWidget> corrente;
        QTimer chiudi;
        QObject::connect(&chiudi, &QTimer::timeout, [&corrente] {
            QWidget* m = QApplication::activeModalWidget();
            if (m && m != corrente)
                m->close();
        });
        chiudi.start(200);
        const QStringList nomi = WindowRegistry::names();
        ASSERT_GT(nomi.size(), 50);
        for (const QString& nome : nomi) {
            QWidget* w = WindowRegistry::get(nome);
            ASSERT_NE(w, nullptr) << nome.toStdString();
            corrente = w;
            w->show();
            // Whatever the load changed is laid out before the check, however late the
            // machine got to the layout's own request.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (QLayout* l = w->layout())
                l->activate();
            controlla(nome, w);
            w->hide();
            corrente = nullptr;
            // No window's load moves the program to another database.
            ASSERT_EQ(gApp->Name, db->name()) << nome.toStdString();
        }
    }
};

}  // namespace

TEST_F(FinestreSchermoTest, EveryRegisteredWindowFitsACounterScreenAtItsMinimumSize)
{
    QStringList fuori;
    OgniFinestra([&](const QString& nome, QWidget* w) {
        const QSize m = Minima(w);
        const int larga = kLarghezza - 2 * kBordo;
        const int alta = kAltezza - kBarraTitolo - kBordo;
        if (m.width() > larga || m.height() > alta || w->width() > larga || w->height() > alta)
            fuori << QStringLiteral("%1: minima %2 x %3, aperta %4 x %5")
                         .arg(nome).arg(m.width()).arg(m.height()).arg(w->width()).arg(w->height());
    });
    EXPECT_TRUE(fuori.isEmpty()) << "Finestre oltre " << kLarghezza << " x " << kAltezza << ":\n"
                                 << fuori.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FinestreSchermoTest, NoTwoControlsOfAWindowShowTheSameUnderlinedLetter)
{
    QStringList doppie;
    OgniFinestra([&](const QString& nome, QWidget* w) {
        QHash<QChar, QStringList> lettere;
        const auto nota = [&](QWidget* c, const QString& testo) {
            const QChar l = Lettera(testo);
            if (!l.isNull() && c->isVisibleTo(w))
                lettere[l] << QString(testo).remove(QLatin1Char('&'));
        };
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            nota(b, b->text());
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->buddy())
                nota(l, l->text());
        for (QGroupBox* g : w->findChildren<QGroupBox*>())
            nota(g, g->title());
        for (auto it = lettere.cbegin(); it != lettere.cend(); ++it)
            if (it.value().size() > 1 && !DoppiaDataDallaFinestra(nome, it.value()))
                doppie << QStringLiteral("%1: Alt+%2 per %3").arg(nome, it.key(), it.value().join(QStringLiteral(", ")));
    });
    EXPECT_TRUE(doppie.isEmpty()) << doppie.join(QLatin1Char('\n')).toStdString();
}

// The windows whose own texts give Escape another meaning: the statement window keeps it for
// nothing, the pickers empty their search with it, the main window leaves it to the sale.
const QStringList kEscAltro = {QStringLiteral("frmEstrattoContoContabileCliente"), QStringLiteral("frmTitoloSearch"),
                               QStringLiteral("frmSoggettoSearch"), QStringLiteral("frmSottoTitoloSearch"),
                               QStringLiteral("frmNevariMain")};

TEST_F(FinestreSchermoTest, AWindowWithChiudiOrEsciClosesOnEscape)
{
    QStringList aperte;
    OgniFinestra([&](const QString& nome, QWidget* w) {
        bool chiude = false;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            const QString t = b->text().remove(QLatin1Char('&')).trimmed();
            if ((t == QLatin1String("Chiudi") || t == QLatin1String("Esci")) && b->isVisibleTo(w) && b->isEnabled())
                chiude = true;
        }
        if (!chiude || kEscAltro.contains(nome) || !w->isVisible())
            return;
        // A window that cannot take the keyboard here (one its load closed) is not asked.
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w, 2000))
            return;
        QWidget* campo = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(campo, Qt::Key_Escape);
        if (w->isVisible())
            aperte << QStringLiteral("%1 (da %2)").arg(nome, campo->objectName());
    });
    EXPECT_TRUE(aperte.isEmpty()) << "Esc non chiude:\n" << aperte.join(QLatin1Char('\n')).toStdString();
}

// Pictures of the issue editor and of the change dialog as the screen shows them, for a look by
// eye: only when NEVARI_SCHERMATE names the folder (run under a real X server, xvfb-run).
TEST_F(FinestreSchermoTest, PicturesOfTheIssueEditorAndTheChangeDialog)
{
    const QString cartella = qEnvironmentVariable("NEVARI_SCHERMATE");
    if (cartella.isEmpty())
        GTEST_SKIP() << "NEVARI_SCHERMATE non impostata";
    QDir().mkpath(cartella);
    DatiProva::Soggetto(*admin, 10, "DL", "Distribuzione Nord", "0010");
    DatiProva::Titolo(*admin, 100, "Mensile Casa", 1, 10);
    DatiProva::Uscita(*admin, 500, 100, "7", QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    esegui("UPDATE Uscite SET CopieFornite = 10, Giacenza = 3, PrezzoCopertinaEuroDistributore = 3.5, PrezzoNetto = 2.8, "
           "BarcodeAddon = '9771234567003' WHERE IDUscita = 500");
    const auto foto = [&](QWidget* w, const QString& nome) {
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w)) << nome.toStdString();
        QTest::qWait(300);
        EXPECT_TRUE(w->grab().save(cartella + "/" + nome)) << nome.toStdString();
    };
    QWidget* uscita = WindowRegistry::get("frmUscita");
    uscita->setProperty("IDUscita", 500);
    uscita->setProperty("IDProd", 100);
    uscita->setProperty("Nuovo", true);
    foto(uscita, "frmUscita.png");
    if (auto* tab = uscita->findChild<QTabWidget*>()) {
        tab->setCurrentIndex(1);
        QTest::qWait(100);
        EXPECT_TRUE(uscita->grab().save(cartella + "/frmUscita_pagina2.png"));
    }
    uscita->hide();
    QWidget* resto = WindowRegistry::get("frmResto");
    resto->show();
    if (auto* totale = resto->findChild<QLineEdit*>("txtTotale"))
        totale->setText("7,50");
    foto(resto, "frmResto.png");
    if (auto* contante = resto->focusWidget()) {
        QTest::keyClicks(contante, "10");
        QTest::keyClick(contante, Qt::Key_Return);
    }
    QTest::qWait(100);
    EXPECT_TRUE(resto->grab().save(cartella + "/frmResto_resto.png"));
    resto->hide();
}

TEST_F(FinestreSchermoTest, EveryShownColumnOfAListIsAsWideAsItsHeading)
{
    QStringList tagliate;
    OgniFinestra([&](const QString& nome, QWidget* w) {
        for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>()) {
            QHeaderView* h = Intestazione(v);
            if (!h || h->isHidden() || !h->model())
                continue;
            for (int i = 0; i < h->count(); ++i) {
                if (h->isSectionHidden(i))
                    continue;
                const int serve = LarghezzaIntestazione(h, i);
                if (h->sectionSize(i) < serve)
                    tagliate << QStringLiteral("%1 %2 \"%3\": %4 < %5")
                                    .arg(nome, v->objectName(), TestoIntestazione(h, i))
                                    .arg(h->sectionSize(i))
                                    .arg(serve);
            }
        }
    });
    EXPECT_TRUE(tagliate.isEmpty()) << "Intestazioni tagliate:\n" << tagliate.join(QLatin1Char('\n')).toStdString();
}

// The columns that the lists keep for themselves (keys, flags read back on a click): never shown.
TEST_F(FinestreSchermoTest, TheListsKeepTheirKeyColumnsHidden)
{
    struct Caso {
        const char* finestra;
        const char* lista;
        QStringList colonne;
    };
    const Caso casi[] = {
        {"frmRifornimenti", "lvwRifornimenti", {"IDRichiesta", "IDUscita", "TipoRichiesta", "IDRichiestaRifornimento"}},
        {"frmPrenotazioni", "lvwPrenotazioni", {"Evase", "IDUscita"}},
        {"frmPrenotazioniValorizzate", "lvwPrenotazioni", {"Prezzo", "IDCliente", "IDUscita", "IDProd"}},
        {"frmSmsprenotazioni", "lvwPrenotazioni", {"Prezzo", "IDCliente", "IDUscita", "IDProd", "IDPRENOTAZIONEUSCITA"}},
        {"frmProdotti", "lvwPIVA", {"Barcode"}},
        {"frmControlloBolla", "grdRighe",
         {"IDUscita", "IDProd", "Barcode", "Prezzo Netto", "IDDocumentoRiga", "IDUscitaResa", "Sottotitolo"}},
        {"frmTitoli", "lvwTitoli", {"InfoRiv"}},
        {"frmUscite", "lvwUscite", {"Inforiv"}},
        {"frmBolle", "lvwBolle", {"IDDL"}},
        {"frmScaricaVenditaTerminale", "grdRighe", {"IDVenditaTerminale"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.finestra);
        QWidget* w = WindowRegistry::get(QString::fromLatin1(c.finestra));
        ASSERT_NE(w, nullptr);
        w->show();
        auto* v = w->findChild<QAbstractItemView*>(QString::fromLatin1(c.lista));
        QHeaderView* h = v ? Intestazione(v) : nullptr;
        ASSERT_NE(h, nullptr) << c.lista;
        for (const QString& colonna : c.colonne) {
            int trovata = -1;
            for (int i = 0; i < h->count() && trovata < 0; ++i)
                if (TestoIntestazione(h, i) == colonna)
                    trovata = i;
            ASSERT_GE(trovata, 0) << colonna.toStdString();
            EXPECT_TRUE(h->isSectionHidden(trovata)) << colonna.toStdString();
        }
        w->hide();
    }
}

// The photo windows place their controls from the window's outer size, title bar included: with
// no window manager (the tests) that is the inner size, and the title bar's share stays below.
const QStringList kMisuraEsterna = {QStringLiteral("frmFotoUltime"), QStringLiteral("FrmFotoAnteprima")};

// A window is as large as what it holds: every control inside it, and no more than a margin
// between its last controls and its right and bottom edges.
TEST_F(FinestreSchermoTest, EveryWindowHoldsItsControlsWithNoEmptyStripBesideThem)
{
    constexpr int kMargine = 20;
    QStringList fuori, strisce;
    OgniFinestra([&](const QString& nome, QWidget* w) {
        QRect occupato;
        for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!c->isVisibleTo(w) || c->isWindow())
                continue;
            if (!w->rect().contains(c->geometry()))
                fuori << QStringLiteral("%1 %2 %3").arg(nome, c->objectName(), QLatin1String(c->metaObject()->className()));
            occupato |= c->geometry();
        }
        const int destra = w->width() - occupato.right() - 1;
        const int sotto = w->height() - occupato.bottom() - 1;
        if ((destra > kMargine || sotto > kMargine) && !kMisuraEsterna.contains(nome))
            strisce << QStringLiteral("%1: %2 a destra, %3 sotto").arg(nome).arg(destra).arg(sotto);
    });
    EXPECT_TRUE(fuori.isEmpty()) << "Controlli oltre il bordo:\n" << fuori.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(strisce.isEmpty()) << "Spazio vuoto:\n" << strisce.join(QLatin1Char('\n')).toStdString();
}

// A date box that shows a time of day shows none while it holds the day's start, which is no
// time at all: "00.00.00" beside every date of a filter only hides the dates.
TEST_F(FinestreSchermoTest, NoDateBoxShowsAnEmptyTimeOfDay)
{
    QStringList vuote;
    OgniFinestra([&](const QString& nome, QWidget* w) {
        static const QRegularExpression oraVuota(QStringLiteral("00[.:]00([.:]00)?$"));
        for (QDateTimeEdit* d : w->findChildren<QDateTimeEdit*>()) {
            if (!d->isVisibleTo(w) || d->hasFocus() || !(d->displayedSections() & QDateTimeEdit::DateSections_Mask))
                continue;
            if (d->time() == QTime(0, 0) && d->text().contains(oraVuota))
                vuote << QStringLiteral("%1 %2: \"%3\"").arg(nome, d->objectName(), d->text());
        }
    });
    EXPECT_TRUE(vuote.isEmpty()) << "Ore vuote in vista:\n" << vuote.join(QLatin1Char('\n')).toStdString();
}
