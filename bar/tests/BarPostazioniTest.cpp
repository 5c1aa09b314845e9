#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <algorithm>
#include <functional>

#include "bar/BarConto.h"
#include "bar/tests/BarProva.h"
#include "platform/Currency.h"
#include "tests/support/DatiProva.h"

namespace {

const QString kCard = QStringLiteral("4790000000017");
const QString kAncora = QStringLiteral("Il conto è già stato addebitato su una tessera. Addebitarlo di nuovo?");

// Two tills on the counter: two bar windows, each acting through its own connections. Every
// order of the two tills' steps is run, one step at a time; after each step the stored lines,
// the sales, the stock and the card are checked against what that till showed before it.
class BarPostazioniTest : public BarProvaTest {
protected:
    enum Passo { Aggiungi0, Aggiungi1, EliminaPrima, EliminaUltima, Conferma6, Chiudi, Tessera, Conferma1 };

    struct Linea {
        qint64 id = 0;
        int uscita = 0;
        Currency qta;
        Currency importo;
        bool operator==(const Linea&) const = default;
    };

    void SetUp() override
    {
        BarProvaTest::SetUp();
        DatiProva::Soggetto(*admin, 30, "CL", "Mario Rossi");
        esegui("INSERT INTO Badge (codbadge, idcliente, saldo) VALUES (?, 30, 0)", {kCard});
        esegui("UPDATE Uscite SET PrezzoNetto = 1 WHERE IDUscita IN (1000, 1010, 1030)");
        secondo = new frmNevariBar;
        for (frmNevariBar* w : {bar, secondo})
            w->show();
    }
    void TearDown() override
    {
        delete secondo;
        BarProvaTest::TearDown();
    }

    QList<Linea> salvate()
    {
        Query q(*admin, "SELECT IDRiga, IDProdotto, Qta, PrezzoRiga, NumeroRiga FROM BarTavoliOrdine WHERE IDTavolo = 0 "
                        "ORDER BY NumeroRiga, IDRiga");
        q.execOrThrow();
        QList<Linea> l;
        int numero = 0;
        while (q.next()) {
            l.append({q.value(0).toLongLong(), q.value(1).toInt(), Currency::fromVariant(q.value(2)), Currency::fromVariant(q.value(3))});
            // Whatever the steps, the lines stay numbered 0 to n-1.
            EXPECT_EQ(q.value(4).toInt(), numero++);
        }
        return l;
    }
    // The bill as a till shows it: its rows with their stored keys, quantities and amounts as shown.
    static QList<Linea> mostrate(frmNevariBar* w)
    {
        QList<Linea> l;
        for (int n = 0; n < w->MSFlexGrid1->rowCount(); ++n) {
            Linea r;
            r.id = w->MSFlexGrid1->item(n, 3)->data(Qt::UserRole).toLongLong();
            r.uscita = w->MSFlexGrid1->item(n, 3)->text().toInt();
            Currency::parse(w->MSFlexGrid1->item(n, 1)->text(), &r.qta);
            Currency::parse(w->MSFlexGrid1->item(n, 2)->text(), &r.importo);
            l.append(r);
        }
        return l;
    }
    // The sales: each document's rows as issue x quantity.
    QStringList vendite()
    {
        Query q(*admin, "SELECT string_agg(r.IDUscita || 'x' || trim_scale(r.Qta), ' ' ORDER BY r.NumeroRiga) FROM Documenti d "
                        "JOIN DocumentiRighe r ON r.IDDocumento = d.IDDocumento WHERE d.Descrizione = 'CASSA' "
                        "GROUP BY d.IDDocumento ORDER BY d.IDDocumento");
        q.execOrThrow();
        QStringList v;
        while (q.next())
            v << q.value(0).toString();
        return v;
    }
    QList<Currency> movimenti()
    {
        Query q(*admin, "SELECT ImportoMovimento FROM BadgeRighe WHERE codbadge = ? ORDER BY idmovimento", {kCard});
        q.execOrThrow();
        QList<Currency> m;
        while (q.next())
            m << Currency::fromVariant(q.value(0));
        return m;
    }
    QString giacenze() { return testo("SELECT string_agg(trim_scale(Giacenza)::text, ' ' ORDER BY IDUscita) FROM Uscite WHERE IDUscita IN (1000, 1010, 1030)"); }
    bool addebitato() { return valore("SELECT COALESCE(bool_or(IDDocumentoTessera IS NOT NULL), false) FROM BarTavoliOrdine WHERE IDTavolo = 0").toBool(); }
    static bool pagata(const QStringList& messaggi)
    {
        return !messaggi.filter(QRegularExpression(QStringLiteral("^Il conto è già stato addebitato su una tessera: "))).isEmpty();
    }

    static QString vendita(const QList<Linea>& righe)
    {
        QStringList v;
        for (const Linea& r : righe)
            v << QString::number(r.uscita) + "x" + QString::number(r.qta.toIntegerEven());
        return v.join(' ');
    }
    static Currency totale(const QList<Linea>& righe)
    {
        Currency t;
        for (const Linea& r : righe)
            t += r.importo;
        return t;
    }

    // One step of one till, and the check that it did exactly what the lines it showed allowed.
    void passo(frmNevariBar* w, Passo p, MsgBoxResult risposta)
    {
        const QList<Linea> prima = salvate();
        const QList<Linea> viste = mostrate(w);
        const QStringList venditePrima = vendite();
        const QList<Currency> movimentiPrima = movimenti();
        const bool giaAddebitato = addebitato();
        MsgBoxScript::install({risposta});
        MsgBoxScript::clearShown();
        switch (p) {
        case Aggiungi0:
        case Aggiungi1:
            w->primavolta = true;
            w->Grid1[0]->setCurrentCell(p == Aggiungi0 ? 0 : 1, 1);
            w->Grid1_Click(0);
            break;
        case EliminaPrima:
        case EliminaUltima:
            if (!viste.isEmpty())
                w->MSFlexGrid1->setCurrentCell(p == EliminaPrima ? 0 : viste.size() - 1, 0);
            w->CmdElimina_Click();
            break;
        case Conferma6:
        case Conferma1:
            w->TextPz->setText(p == Conferma6 ? "6" : "1");
            w->TextPrezzo->clear();
            w->cmdINVIO_Click();
            break;
        case Chiudi:
            w->CmdScontrino_Click();
            break;
        case Tessera:
            w->txtBarcode->setText(kCard);
            w->txtBarcode_KeyPress(13);
            break;
        }
        QStringList m;
        for (const MsgBoxShown& s : MsgBoxScript::shown())
            m << s.text;
        const QList<Linea> dopo = salvate();
        const bool rifiutato = m.contains(ContoCambiatoMessaggio());

        if (p == Aggiungi0 || p == Aggiungi1) {
            // An addition always goes in, after whatever the other till stored.
            EXPECT_TRUE(m.isEmpty()) << m.join('|').toStdString();
            ASSERT_EQ(dopo.size(), prima.size() + 1);
            EXPECT_EQ(dopo.mid(0, prima.size()), prima);
            EXPECT_EQ(dopo.last().uscita, p == Aggiungi0 ? 1000 : 1010);
            // A till that showed other lines reads them again: it shows what is stored.
            EXPECT_EQ(mostrate(w), dopo);
            EXPECT_EQ(vendite(), venditePrima);
            restaPagato(dopo);
            return;
        }
        if (viste.isEmpty()) {
            EXPECT_EQ(dopo, prima);
            EXPECT_EQ(vendite(), venditePrima);
            EXPECT_EQ(movimenti(), movimentiPrima);
            return;
        }
        const bool chiesto = m.contains(kAncora);
        if (viste != prima) {
            // A till that shows lines no longer stored, or stored otherwise, does nothing and says
            // so, unless the barman declined a second charge of a paid bill first.
            const bool declinato = p == Tessera && giaAddebitato && chiesto && risposta == vbNo;
            EXPECT_TRUE(rifiutato || declinato) << m.join('|').toStdString();
            EXPECT_EQ(dopo, prima);
            EXPECT_EQ(vendite(), venditePrima);
            EXPECT_EQ(movimenti(), movimentiPrima);
            if (rifiutato) {
                EXPECT_EQ(mostrate(w), dopo);
            }
            restaPagato(dopo);
            return;
        }
        EXPECT_FALSE(rifiutato);
        // A line the card paid is neither deleted nor lowered: the till says so and nothing changes.
        const Linea& bersaglio = p == EliminaPrima ? viste.first() : viste.last();
        const Currency nuova(p == Conferma6 ? 6 : 1);
        const bool abbassa = (p == Conferma6 || p == Conferma1) &&
                             (nuova < bersaglio.qta || (bersaglio.importo * nuova / bersaglio.qta).centesimi() < bersaglio.importo);
        if (pagate.contains(bersaglio.id) && (p == EliminaPrima || p == EliminaUltima || abbassa)) {
            EXPECT_TRUE(pagata(m)) << m.join('|').toStdString();
            EXPECT_EQ(dopo, prima);
            EXPECT_EQ(mostrate(w), dopo);
            EXPECT_EQ(vendite(), venditePrima);
            EXPECT_EQ(movimenti(), movimentiPrima);
            return;
        }
        EXPECT_FALSE(pagata(m)) << m.join('|').toStdString();
        QList<Linea> atteso = prima;
        QStringList venditeAttese = venditePrima;
        QList<Currency> movimentiAttesi = movimentiPrima;
        switch (p) {
        case EliminaPrima:
            atteso.removeFirst();
            break;
        case EliminaUltima:
            atteso.removeLast();
            break;
        case Conferma6:
        case Conferma1:
            // The amount follows the quantity at the line's unit price.
            atteso.last().importo = (atteso.last().importo * nuova / atteso.last().qta).centesimi();
            atteso.last().qta = nuova;
            break;
        case Chiudi:
            atteso.clear();
            venditeAttese << vendita(prima);
            pagate.clear();
            break;
        case Tessera:
            // A bill a card has paid is charged again only when the barman says so.
            EXPECT_EQ(chiesto, giaAddebitato);
            if (!giaAddebitato || risposta == vbYes) {
                movimentiAttesi << -totale(prima);
                for (const Linea& l : prima)
                    pagate[l.id] = l;
            }
            break;
        default:
            break;
        }
        EXPECT_EQ(dopo, atteso);
        EXPECT_EQ(vendite(), venditeAttese);
        EXPECT_EQ(movimenti(), movimentiAttesi);
        restaPagato(dopo);
        if (p != Chiudi)
            EXPECT_EQ(mostrate(w), dopo);
        else
            EXPECT_EQ(w->MSFlexGrid1->rowCount(), 0);
    }

    // Every merge of the two tills' steps, each till keeping its own order.
    static void ordini(const QList<Passo>& a, const QList<Passo>& b, QList<std::pair<bool, Passo>> fin,
                       const std::function<void(const QList<std::pair<bool, Passo>>&)>& f)
    {
        if (a.isEmpty() && b.isEmpty()) {
            f(fin);
            return;
        }
        if (!a.isEmpty()) {
            auto p = fin;
            p.append({true, a.first()});
            ordini(a.mid(1), b, p, f);
        }
        if (!b.isEmpty()) {
            auto p = fin;
            p.append({false, b.first()});
            ordini(a, b.mid(1), p, f);
        }
    }

    // What the card paid stays in the bill until it is closed: every line it paid, neither less
    // in quantity nor in amount.
    void restaPagato(const QList<Linea>& dopo)
    {
        for (const Linea& l : std::as_const(pagate)) {
            const auto t = std::find_if(dopo.begin(), dopo.end(), [&](const Linea& d) { return d.id == l.id; });
            ASSERT_NE(t, dopo.end()) << l.id;
            EXPECT_GE(t->qta, l.qta);
            EXPECT_GE(t->importo, l.importo);
        }
    }

    frmNevariBar* secondo = nullptr;
    QMap<qint64, Linea> pagate;  // the lines a card has paid, as they were then
};

TEST_F(BarPostazioniTest, TwoTillsOnOnePlaceSellEveryLineOnceOrSaySo)
{
    const char* nomi[] = {"+0", "+1", "x0", "xN", "=6", "S", "T", "=1"};
    const struct {
        const char* nome;
        QList<int> iniziali;  // the counter's stored lines, each one copy
        QList<Passo> a, b;
        MsgBoxResult rispostaA, rispostaB;
    } casi[] = {
        {"aggiunte", {}, {Aggiungi0, Aggiungi1, Chiudi}, {Aggiungi1, Aggiungi0, Chiudi}, vbNo, vbNo},
        {"aggiunta ed eliminazione", {1010, 1030}, {Aggiungi0, Aggiungi1, Chiudi}, {EliminaUltima, EliminaPrima, Chiudi}, vbNo, vbNo},
        {"eliminazioni da un conto vecchio", {1000, 1010, 1030}, {EliminaPrima, EliminaUltima, Chiudi}, {EliminaUltima, EliminaPrima, Chiudi}, vbNo, vbNo},
        {"conferma ed eliminazione", {1010, 1030}, {Conferma6, EliminaPrima, Chiudi}, {EliminaUltima, Conferma6, Chiudi}, vbNo, vbNo},
        {"chiusura con quantità cambiata", {1010, 1030}, {Conferma6, Aggiungi0, Conferma6}, {Chiudi, Aggiungi1, Chiudi}, vbNo, vbNo},
        {"tessere", {1010, 1030}, {Tessera, Aggiungi0, Tessera}, {Tessera, Tessera, Chiudi}, vbYes, vbNo},
        {"tessera e poi modifiche", {1010, 1030}, {Tessera, Conferma6, EliminaUltima, Conferma1}, {EliminaPrima, Aggiungi0, Conferma1}, vbNo, vbNo},
    };
    for (const auto& c : casi) {
        int volte = 0;
        ordini(c.a, c.b, {}, [&](const QList<std::pair<bool, Passo>>& ordine) {
            ++volte;
            QString traccia = QString::fromUtf8(c.nome) + ":";
            for (const auto& [primo, p] : ordine)
                traccia += QString(primo ? " A" : " B") + nomi[p];
            SCOPED_TRACE(traccia.toStdString());
            esegui("DELETE FROM BarTavoliOrdine");
            esegui("DELETE FROM DocumentiRighe");
            esegui("DELETE FROM Documenti");
            esegui("DELETE FROM BadgeRighe");
            esegui("UPDATE Badge SET saldo = 1000");
            esegui("UPDATE Uscite SET Giacenza = 50 WHERE IDUscita IN (1000, 1010, 1030)");
            pagate.clear();
            for (int n = 0; n < c.iniziali.size(); ++n)
                riga(0, c.iniziali[n], n, "1", c.iniziali[n] == 1000 ? "1" : c.iniziali[n] == 1010 ? "2.5" : "1.6");
            for (frmNevariBar* w : {bar, secondo})
                w->Option1_Click(0);
            for (const auto& [primo, p] : ordine)
                passo(primo ? bar : secondo, p, primo ? c.rispostaA : c.rispostaB);
            // Each till looks again and closes what is left: then every line was sold once.
            for (frmNevariBar* w : {bar, secondo}) {
                w->Option1_Click(0);
                passo(w, Chiudi, vbNo);
            }
            EXPECT_TRUE(salvate().isEmpty());
            QMap<int, int> venduti;
            for (const QString& v : vendite())
                for (const QString& r : v.split(' '))
                    venduti[r.section('x', 0, 0).toInt()] += r.section('x', 1).toInt();
            EXPECT_EQ(giacenze(), QStringLiteral("%1 %2 %3").arg(50 - venduti[1000]).arg(50 - venduti[1010]).arg(50 - venduti[1030]));
            Currency saldo(1000);
            for (const Currency& m : movimenti())
                saldo += m;
            EXPECT_EQ(Currency::fromVariant(valore("SELECT saldo FROM Badge WHERE codbadge = ?", {kCard})), saldo);
        });
        EXPECT_GE(volte, 20) << c.nome;
    }
}

// A bill of 1 x 5,00 and 2 x 2,50 paid by card on the first till: what the card paid is what the
// sale records, whichever till then deletes or lowers a line, and whether it read the bill before
// or after the charge; a line added later is recorded on top of it, and the card is not touched.
TEST_F(BarPostazioniTest, ABillPaidByCardRecordsWhatTheCardPaidFromEitherTill)
{
    enum Azione { EliminaPagata, MenoCopie, PrezzoPiuBasso, AggiuntaDopo };
    const struct {
        const char* nome;
        bool altra;        // the other till acts
        bool rilettoDopo;  // having read the bill after the charge
        Azione azione;
    } casi[] = {
        {"stessa: elimina", false, false, EliminaPagata},
        {"stessa: meno copie", false, false, MenoCopie},
        {"stessa: prezzo piu' basso", false, false, PrezzoPiuBasso},
        {"stessa: aggiunge", false, false, AggiuntaDopo},
        {"altra, letto prima: elimina", true, false, EliminaPagata},
        {"altra, letto prima: meno copie", true, false, MenoCopie},
        {"altra, letto dopo: elimina", true, true, EliminaPagata},
        {"altra, letto dopo: prezzo piu' basso", true, true, PrezzoPiuBasso},
        {"altra, letto dopo: aggiunge", true, true, AggiuntaDopo},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        esegui("DELETE FROM BarTavoliOrdine");
        esegui("DELETE FROM DocumentiRighe");
        esegui("DELETE FROM Documenti");
        esegui("DELETE FROM BadgeRighe");
        esegui("UPDATE Badge SET saldo = 100");
        riga(0, 1030, 0, "1", "5");
        riga(0, 1010, 1, "2", "2.5");
        for (frmNevariBar* w : {bar, secondo})
            w->Option1_Click(0);
        bar->txtBarcode->setFocus();
        bar->txtBarcode->setText(kCard);
        QTest::keyClick(bar->txtBarcode, Qt::Key_Return);
        ASSERT_EQ(movimenti(), QList<Currency>{Currency(-10)});
        MsgBoxScript::clearShown();
        frmNevariBar* w = c.altra ? secondo : bar;
        if (c.rilettoDopo)
            w->Option1_Click(0);
        const QList<Linea> prima = salvate();
        switch (c.azione) {
        case EliminaPagata:
            w->MSFlexGrid1->setCurrentCell(0, 0);
            w->CmdElimina->click();
            break;
        case MenoCopie:
            QTest::mouseClick(w->TextPz, Qt::LeftButton);
            w->CmdNum[1]->click();
            w->cmdINVIO->click();
            break;
        case PrezzoPiuBasso:
            w->CmdPrezzo->click();
            w->CmdNum[2]->click();
            w->cmdINVIO->click();
            break;
        case AggiuntaDopo:
            w->primavolta = true;
            w->Grid1[0]->setCurrentCell(0, 1);
            w->Grid1_Click(0);
            break;
        }
        const QStringList m = [] {
            QStringList t;
            for (const MsgBoxShown& s : MsgBoxScript::shown())
                t << s.text;
            return t;
        }();
        if (c.azione == AggiuntaDopo) {
            EXPECT_TRUE(m.isEmpty()) << m.join('|').toStdString();
            EXPECT_EQ(salvate().size(), 3);
        } else {
            EXPECT_EQ(m.size(), 1) << m.join('|').toStdString();
            EXPECT_TRUE(pagata(m)) << m.join('|').toStdString();
            EXPECT_EQ(salvate(), prima);
            EXPECT_EQ(mostrate(w), prima);
        }
        w->CmdScontrino->click();
        EXPECT_TRUE(salvate().isEmpty());
        // The sale: what the card paid, and a later line on top of it.
        const Currency aggiunto = c.azione == AggiuntaDopo ? Currency(1) : Currency();
        EXPECT_EQ(Currency::fromVariant(valore("SELECT SUM(r.Qta * r.PrezzoCopertina) FROM DocumentiRighe r JOIN Documenti d "
                                               "ON d.IDDocumento = r.IDDocumento WHERE d.Descrizione = 'CASSA'")),
                  Currency(10) + aggiunto);
        EXPECT_EQ(Currency::fromVariant(valore("SELECT SUM(TotaleBolla) FROM Documenti WHERE Descrizione = 'CASSA'")), Currency(10) + aggiunto);
        EXPECT_EQ(vendite(), QStringList{c.azione == AggiuntaDopo ? "1030x1 1010x2 1000x1" : "1030x1 1010x2"});
        EXPECT_EQ(movimenti(), QList<Currency>{Currency(-10)});
        EXPECT_EQ(Currency::fromVariant(valore("SELECT saldo FROM Badge WHERE codbadge = ?", {kCard})), Currency(90));
    }
}

}  // namespace
