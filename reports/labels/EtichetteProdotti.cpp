/*
 * Searches products for labels, reads their texts, fills the staging tables and draws label
 * sheets. In the drawing, FoglioEtichetteCorri drives the run through the callbacks of a
 * CorsaFoglio: opening a page sets its number and pixel size, each label adds a position with its
 * texts, and closing the page hands the whole batch to the caller's Disegna. The drawing itself
 * therefore happens inside a function object that may run later and owns what it needs.
 */
#include "reports/labels/EtichetteProdotti.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QScopeGuard>
#include <QStringBuilder>
#include <cmath>
#include <memory>

#include "catalogue/products/CBarcode.h"
#include "core/Comando.h"
#include "core/Contatori.h"
#include "core/FormHelpers.h"
#include "platform/ChiaviArray.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"
#include "platform/report/CaratteriPagina.h"
#include "platform/report/ReportPages.h"
#include "reports/labels/FoglioEtichette.h"

namespace {

// A time of exactly midnight counts as a date without a time and prints the day alone; an invalid
// date gives an empty text.
QString DataTesto(const QDateTime& d)
{
    if (!d.isValid())
        return QString();
    return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy")) : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void GuideDisegna(QPainter* p, double larghezza, double altezza, QSize pagina)
{
    // Width 0 is Qt's cosmetic pen: one pixel wide whatever the painter's scale.
    p->setPen(QPen(Qt::black, 0));
    const int W = int(std::nearbyint(larghezza));
    p->drawLine(W, 0, W, pagina.height());
    for (int i = 1; i <= 10; ++i) {
        // Each line is rounded from its own multiple, so the error does not add up: at a height of
        // 100.4 the fifth line falls at 502, not at 500.
        const int y = int(std::nearbyint(i * altezza));
        p->drawLine(0, y, pagina.width(), y);
    }
}

}  // namespace

void EtichetteCerca(Connection& cn, const EtichetteFiltro& filtro, const std::function<void(const EtichettaProdotto&)>& riga)
{
    // COALESCE drops a null barcode as well as an empty one. The conditions below are appended
    // with AND, and their values must join valori in the same order as the question marks.
    QString sql = QStringLiteral("SELECT IDUscita, BarcodeAddon, Testata, PrezzoCopertinaEuroDistributore, DataUltimaModifica "
                                 "FROM vProdottiIVA WHERE IDIVA > 1 AND COALESCE(BarcodeAddon, '') <> ''");
    QVariantList valori;
    if (filtro.IDTipoProdotto != 0) {
        sql += QStringLiteral(" AND IDTipoProdotto = ?");
        valori << filtro.IDTipoProdotto;
    }
    if (filtro.perData) {
        // The whole last day, to the midnight after it.
        sql += QStringLiteral(" AND DataUltimaModifica >= ? AND DataUltimaModifica < ?");
        valori << filtro.dal << QDateTime(filtro.al.addDays(1), QTime(0, 0));
    }
    // The supplier is matched against IDEditore. Zero and negative values both leave the filter
    // out, while the product type above is skipped only at 0.
    if (filtro.IDFornitore > 0) {
        sql += QStringLiteral(" AND IDEditore = ?");
        valori << filtro.IDFornitore;
    }
    // The view's own order is the order of its issues.
    sql += QStringLiteral(" ORDER BY IDUscita");
    Query q(cn, sql, valori);
    q.execOrThrow();
    while (q.next()) {
        EtichettaProdotto e;
        e.IDUscita = ColonnaIntero(q.value(0));
        e.BarcodeAddon = ColonnaTesto(q.value(1));
        e.Testata = ColonnaTesto(q.value(2));
        e.Prezzo = FormatImporto(ColonnaImporto(q.value(3)));
        e.DataUltimaModifica = DataTesto(ColonnaData(q.value(4)));
        riga(e);
    }
}

namespace {

// The date comes as its label prints it ("ddMMyy"; none when it has none): a timestamp
// read and formatted again for every label costs a sheet more than its texts' other columns.
const QString kTestiSelect = QStringLiteral(
    "SELECT IDFornitore, to_char(DataUscita, 'DDMMYY'), Testata, IDUscita, PrezzoCopertinaEuroDistributore FROM vProdottiIVA ");

// The two lines of a row of kTestiSelect.
template <class Riga>
TestiEtichetta testiDi(const Riga& q, bool frontalino)
{
    // A template because it serves both the Comando of a single read and the Query of a whole run.
    // The indexes follow the columns of kTestiSelect, so a change there must be made here too.
    TestiEtichetta testi;
    const QString prezzo = FormatImporto(ColonnaImporto(q.value(4)));
    if (frontalino) {
        testi.LabelText1 = ColonnaTesto(q.value(2)).trimmed();
        testi.LabelText2 = QStringLiteral("€  ") + prezzo;
    } else {
        // Each line built in one piece (eight blanks before "Euro", six after).
        testi.LabelText1 = ColonnaTesto(q.value(0)) % u"  " % ColonnaTesto(q.value(1)) % u"  " % ColonnaTesto(q.value(2));
        testi.LabelText2 = QString::number(ColonnaIntero(q.value(3))) % u"        Euro      " % prezzo;
    }
    return testi;
}

}  // namespace

bool EtichettaTestiLeggi(Connection& cn, int IDUscita, bool frontalino, TestiEtichetta& testi)
{
    // Run once per label when a sheet's texts could not be read at once: kept prepared.
    Comando q(cn, kTestiSelect + QStringLiteral("WHERE IDUscita = ?"), Comando::PerConnessione);
    q.esegui({IDUscita});
    if (!q.next())
        return false;
    testi = testiDi(q, frontalino);
    return true;
}

QHash<int, TestiEtichetta> EtichetteTestiLeggi(Connection& cn, const QList<EtichettaDaStampare>& etichette, bool frontalino)
{
    // One array parameter carries all the keys. An issue listed several times still gets a single
    // entry, since ANY tests each row once and the hash is keyed by issue.
    QList<int> chiavi;
    chiavi.reserve(etichette.size());
    for (const EtichettaDaStampare& e : etichette)
        chiavi.append(e.IDUscita);
    Query q(cn, kTestiSelect + QStringLiteral("WHERE IDUscita = ANY(CAST(? AS integer[]))"), {ChiaviArray(chiavi)});
    q.execOrThrow();
    QHash<int, TestiEtichetta> testi;
    while (q.next())
        testi.insert(ColonnaIntero(q.value(3)), testiDi(q, frontalino));
    return testi;
}

void BarcodeWrite(Connection& cn)
{
    // The delete and the 50 inserts share one transaction, so a failure halfway does not leave the
    // table emptied or half filled.
    InTransazione(cn, [&] {
        Query(cn, QStringLiteral("DELETE FROM Labels")).execOrThrow();
        Comando aggiungi(cn, QStringLiteral("INSERT INTO Labels (IDLabel, BarCode) VALUES (?, ?)"));
        for (int n = 1; n <= 50; ++n) {
            const QString numero = QString::number(n - 1);
            // A 9 followed by the number padded to 12 digits, 13 in all: the first code is
            // 9000000000000, the last 9000000000049.
            const QString codice = QStringLiteral("9") + QString(12 - numero.size(), QLatin1Char('0')) + numero;
            aggiungi.esegui({ContatoreNextOrThrow(cn, QStringLiteral("IDLabel")), codice});
        }
    });
}

void SaveBarcode(Connection& cn, const QString& codice)
{
    // Adds to Barcode without clearing it, with a key from the same counter that BarcodeWrite uses
    // for Labels.
    Comando aggiungi(cn, QStringLiteral("INSERT INTO Barcode (IDLabel, BarCode) VALUES (?, ?)"));
    aggiungi.esegui({ContatoreNextOrThrow(cn, QStringLiteral("IDLabel")), codice});
}

QString SelectBarcode(Connection& cn)
{
    Query q(cn, QStringLiteral("SELECT BarCode FROM Barcode WHERE IDLabel = 1"));
    q.execOrThrow();
    return q.next() ? ColonnaTesto(q.value(0)) : QString();
}

int LarghezzaStimata(const QString& testo, double pxMmX)
{
    // The font size plays no part: 20 characters at 4 pixels per millimetre give 80, for a title
    // and a price alike.
    return int(std::nearbyint(testo.trimmed().size() * pxMmX));
}

int FrontalinoTitoloX(int x, int margineSinistro, int Xpos, double larghezza, const QString& titolo, double pxMmX)
{
    if (titolo.trimmed().size() > 30)
        return x;
    // Taking off the margin and Xpos leaves the strip's place without the sheet's offset; the
    // title's middle then falls a third of the width further on. With x 40, margin 30, Xpos 10,
    // width 300 and 20 characters at 4 pixels per millimetre: 0 + 100 - 40 = 60.
    return int(std::nearbyint(x - (margineSinistro + Xpos) + larghezza / 3 - LarghezzaStimata(titolo, pxMmX) / 2.0));
}

void EtichetteFoglioDisegna(const FormatoFoglio& formato, const QList<EtichettaDaStampare>& etichette, const QList<bool>& colonne,
                            int Xpos, int Ypos, const FoglioStampa& f)
{
    const double mm = ReportPage::pixelsPerMm();
    FoglioEtichette foglio(formato, mm, mm, Xpos, Ypos, colonne);
    // The format's guides flag also selects the strip layout: its texts, positions and font sizes.
    const bool frontalino = formato.guide;
    // Each page keeps its guides and its labels as one drawing, drawn where the page ends up,
    // once: straight into the PDF file or on the printer, in the preview from its picture.
    struct Posta {
        QString codice;
        TestiEtichetta testi;
        int x, y, xTitolo, xPrezzo;
    };
    // Shared by the drawings of all pages, which hold it by value because they may run after this
    // function has returned.
    const auto caratteri = std::make_shared<Caratteri>();
    int Page = 0;
    QList<Posta> poste;
    QSize px;
    bool aperta = false;
    // Hands over the open page once. aperta makes a second call harmless, as when Continua has
    // closed the page, the answer is no and the scope guard calls again.
    auto chiudi = [&] {
        if (!aperta)
            return;
        aperta = false;
        f.Disegna(Page, [caratteri, guide = formato.guide, px, larghezza = foglio.Larghezza(), altezza = foglio.Altezza(), frontalino,
                         poste = std::move(poste)](QPainter* p) {
            if (guide) {
                // Their hairline pen is not the bars'.
                p->save();
                GuideDisegna(p, larghezza, altezza, px);
                p->restore();
            }
            p->setRenderHint(QPainter::Antialiasing, false);
            for (const Posta& e : poste) {
                CBarcode b;
                b.setValue(e.codice);
                b.setCanvas(p);
                b.MyPrint(e.x, e.y);
                // The bars keep their top 20 pixels; the band below takes the digits.
                p->fillRect(QRect(QPoint(e.x, e.y + 20), QPoint(e.x + 200, e.y + 50)), Qt::white);
                // The texts must follow the white band, which would otherwise cover the digits:
                // they start at y + 30 on a label and y + 20 on a strip, both inside it.
                if (!frontalino) {
                    caratteri->Testo(p, e.x + 10, e.y + 30, e.codice, 10);
                    caratteri->Testo(p, e.x, e.y - 20, e.testi.LabelText1, 7);
                    caratteri->Testo(p, e.x, e.y + 50, e.testi.LabelText2, 8);
                } else {
                    caratteri->Testo(p, e.x + 10, e.y + 20, e.codice, 8);
                    caratteri->Testo(p, e.xTitolo, e.y - 30, e.testi.LabelText1, 16, true);
                    caratteri->Testo(p, e.xPrezzo, e.y + 30, e.testi.LabelText2, 18, true);
                }
            }
        });
        // The list was moved into the drawing; this makes it a known empty list for the next page.
        poste = {};
    };
    // Page must already hold the new number, because the size is asked for that page. The guides
    // and the price position depend on it.
    auto apri = [&] {
        px = f.PaginaPixel(Page);
        aperta = true;
    };
    // The labels placed so far stay on their page whatever ends the run.
    auto fine = qScopeGuard(chiudi);
    CorsaFoglio corsa;
    corsa.PrintPreviewClear = [&](int& pg) {
        f.PrintPreviewClear(pg);
        Page = pg;
        apri();
    };
    // Expects the previous page to have been closed by Continua: nothing is drawn or emptied here,
    // so pending labels would pass to the new page.
    corsa.PrintPreviewNewPage = [&](int& pg, int W, int H) {
        f.PrintPreviewNewPage(pg, W, H);
        Page = pg;
        apri();
    };
    // The full page is drawn before the question.
    corsa.Continua = [&](int capacita) {
        chiudi();
        return f.Continua(capacita);
    };
    // Only Selezionata is tested for being empty; the caller must supply the other functions.
    // Positions are worked out now, while px and the texts are at hand, and drawn when the page
    // is.
    corsa.Etichetta = [&](int i, const CellaEtichetta& c) {
        const EtichettaDaStampare& e = etichette.at(i);
        if (f.Selezionata)
            f.Selezionata(e.IDUscita);
        const int x = c.x, y = c.y;
        const TestiEtichetta t = f.Testi(e.IDUscita);
        const int xTitolo = frontalino ? FrontalinoTitoloX(x, foglio.MargineSinistro(), Xpos, foglio.Larghezza(), t.LabelText1, mm) : 0;
        // Centres the price in a band one third of the page wide, starting at x. With a page of
        // 600 pixels and 10 characters at 4 pixels per millimetre: (200 - 40) / 2 = 80 past x.
        // Labels leave both values at 0 and do not use them.
        const int xPrezzo = frontalino ? int(std::nearbyint(x + (px.width() / 3.0 - LarghezzaStimata(t.LabelText2, mm)) / 2)) : 0;
        poste.append({e.BarCode, t, x, y, xTitolo, xPrezzo});
    };
    FoglioEtichetteCorri(foglio, int(etichette.size()), corsa);
}
