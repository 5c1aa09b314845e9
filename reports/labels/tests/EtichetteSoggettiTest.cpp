/*
 * Tests the windows for address labels and for cards, which share one base, by printing through
 * their previews and measuring the PDF. Test parties have keys above 100, to tell them from the
 * parties the database already holds. The words of the PDF are turned into page pixels and
 * compared with Cella, which works out on its own where the nth label of a run belongs. Cards are
 * also rendered to a picture, where the bars are sampled and decoded. Scripted answers are
 * installed before each print, since the click blocks until the preview closes.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cmath>

#include "core/WindowRegistry.h"
#include "parties/BadgeCodice.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportPages.h"
#include "reports/ReportsWindows.h"
#include "reports/frmPrintPreview.h"
#include "reports/labels/EtichetteSoggetti.h"
#include "reports/labels/LabelsWindows.h"
#include "reports/labels/frmEtichetteIndirizzi.h"
#include "reports/labels/frmStampaTesserino.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PdfTesto.h"
#include "tests/support/QtPrint.h"

using namespace DatiProva;

namespace {

// A card code: "479", the key on nine digits and the EAN-13 check digit, as the cards have them.
QString Ean(int k)
{
    // For key 1 the base is 479000000001; the weighted sum 4 + 21 + 9 + 3 = 37 gives check digit 3
    // and the code 4790000000013.
    const QString base = QStringLiteral("479") + QStringLiteral("%1").arg(k, 9, 10, QLatin1Char('0'));
    return base + QString::number(EAN13CifraControllo(base));
}

// A word of a PDF page read back in page pixels, with its height in points.
struct Parola {
    // Counted from 0, as in Attesa, so the two compare directly.
    int pagina = 0;
    double x = 0, y = 0, altezza = 0;
};

int Arrotonda(double v)
{
    // nearbyint takes halves to the even number by default, so 2.5 gives 2 where std::round would
    // give 3.
    return int(std::nearbyint(v));
}

class EtichetteSoggettiTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        ReportsWindowsRegister();
        LabelsWindowsRegister();
        MsgBoxScript::install();
        // Static and shared by both windows, so one assignment serves the whole fixture.
        frmEtichetteSoggetti::StampanteDisponibile = [] { return true; };
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        WindowRegistry::unloadAll();
        AlLavoroTest::TearDown();
    }

    // Party k of type CL named as given, with its address.
    void Cliente(int k, const QString& nome, const QString& tipo = "CL")
    {
        Soggetto(*admin, k, tipo, nome);
        // "Via101" is written without a blank so that pdftotext reports it as one word, which
        // parole can look up.
        esegui("UPDATE Soggetti SET Indirizzo = ?, CAP = '20100', Citta = 'Milano', Prov = 'MI' WHERE IDSoggetto = ?",
               {QStringLiteral("Via%1").arg(k), k});
    }
    template <class W>
    W* apri(const char* nome)
    {
        // Returns the window with its search already run and its rows unticked.
        auto* w = WindowRegistry::get<W>(nome);
        w->show();
        w->cmdCerca->click();
        return w;
    }
    // Ticks the first quante rows of the fixture's parties (keys above 100; the database's own
    // parties stay unticked), every one of them for -1.
    static void spunta(frmEtichetteSoggetti* w, int quante = -1)
    {
        int n = 0;
        for (int i = 0; i < w->lvwEtichette->topLevelItemCount(); ++i) {
            QTreeWidgetItem* r = w->lvwEtichette->topLevelItem(i);
            // The party's key is in the first column of the address list but in the second of the
            // card list, where a 13-digit code comes first. The length of the first cell tells
            // them apart.
            const bool nostro = r->text(r->text(0).size() == 13 ? 1 : 0).toInt() > 100;
            // The other rows are unticked explicitly, so a call also undoes the ticks of an
            // earlier one. n counts test parties alone: the database's own rows do not use up
            // quante.
            r->setCheckState(0, nostro && (quante < 0 || n < quante) ? Qt::Checked : Qt::Unchecked);
            n += nostro ? 1 : 0;
        }
    }
    static QStringList messaggi()
    {
        QStringList r;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            r << m.text + " | " + m.title;
        MsgBoxScript::clearShown();
        return r;
    }
    // Prints through the preview; its pages written to a PDF file, which is returned.
    QString stampa(frmEtichetteSoggetti* w, const char* anteprima, int* pagine = nullptr)
    {
        auto* a = WindowRegistry::get<frmPrintPreview>(anteprima);
        const QString pdf = folder() + "/etichette.pdf";
        // No file of an earlier run may be left to be read as this one's.
        QFile::remove(pdf);
        // Arranged before the click, which does not return until reject() closes the preview.
        quandoVisibile(a, [&] {
            if (pagine)
                *pagine = a->picbarcode.count();
            EXPECT_TRUE(a->picbarcode.writePdf(pdf, "Etichette"));
            a->reject();
        });
        w->cmdPrint->click();
        return pdf;
    }
    // Every word of the PDF by its text.
    static QMultiMap<QString, Parola> parole(const QString& pdf)
    {
        QProcess p;
        p.start("pdftotext", {"-bbox", pdf, "-"});
        EXPECT_TRUE(p.waitForFinished(30000));
        const QString box = QString::fromUtf8(p.readAllStandardOutput());
        // Points to page pixels: 72 points are 25.4 mm. Positions are converted; the height stays
        // in points, to compare with font sizes.
        const double k = 25.4 * ReportPage::pixelsPerMm() / 72;
        QMultiMap<QString, Parola> r;
        // The first page tag raises it to 0.
        int pagina = -1;
        // Matches either a page tag or a word with its box, in document order, so that a word
        // belongs to the last page tag seen. The groups are xMin, yMin, yMax and the text; xMax is
        // skipped.
        static const QRegularExpression re(
            QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)<"));
        for (auto it = re.globalMatch(box); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(0) == QLatin1String("<page ")) {
                ++pagina;
                continue;
            }
            const double y0 = m.captured(2).toDouble(), y1 = m.captured(3).toDouble();
            r.insert(m.captured(4), {pagina, m.captured(1).toDouble() * k, y0 * k, y1 - y0});
        }
        return r;
    }
};

// The cell of label n (from 1) of a run: the used columns fill one after the other, each from
// its top; a full sheet goes on to the next page.
struct Attesa {
    int pagina, x, y;
};
Attesa Cella(int n, const QList<int>& colonne, int righe, double W, double H, double G, double MT, double ML)
{
    const double mm = ReportPage::pixelsPerMm();
    // With columns {1, 3} of 7 rows, 14 labels fill a sheet. Label 9 has i = 8: 8 / 7 picks the
    // second used column, which is column 3, and 8 % 7 the second row. Label 15 has i = 0 on page
    // 1, the second sheet.
    const int perFoglio = int(colonne.size()) * righe;
    const int pagina = (n - 1) / perFoglio;
    const int i = (n - 1) % perFoglio;
    int x = Arrotonda(ML * mm) + 30;
    // Steps over unused columns too: column 3 lies two widths and two gaps to the right even when
    // column 2 is off. Rounding at each step follows the sheet's own way of advancing.
    for (int c = 1; c < colonne.at(i / righe); ++c)
        x = Arrotonda(x + W * mm + G * mm);
    int y = Arrotonda(MT * mm) + 40;
    for (int r = 0; r < i % righe; ++r)
        y = Arrotonda(y + H * mm);
    return {pagina, x, y};
}

TEST_F(EtichetteSoggettiTest, AddressLabelsFillTheChosenColumnsSheetAfterSheet)
{
    for (int k = 1; k <= 22; ++k)
        Cliente(100 + k, QStringLiteral("Cliente%1").arg(k));
    struct Caso {
        bool col1, col2, col3;
        int stampate;
        QList<int> colonne;
        QList<MsgBoxResult> risposte;
        int pagine;
    };
    // The counts are one more than a sheet holds, 21 + 1 or 14 + 1, so that each case meets the
    // question once. The last repeats the first with the answer No and must stop at one page.
    const Caso casi[] = {
        {true, true, true, 22, {1, 2, 3}, {vbYes}, 2},
        {true, false, true, 15, {1, 3}, {vbYes}, 2},
        {false, true, true, 15, {2, 3}, {vbYes}, 2},
        {true, true, true, 22, {1, 2, 3}, {vbNo}, 1},
    };
    auto* w = apri<frmEtichetteIndirizzi>("frmEtichetteIndirizzi");
    // The database's own parties are found by the search as well, so they count in the total
    // though they are not ticked.
    const int altri = valore("SELECT count(*) FROM Soggetti WHERE IDSoggetto <= 100").toInt();
    EXPECT_EQ(w->LblCount->text(), QStringLiteral("Totale Record Trovati: %1").arg(22 + altri));
    for (const Caso& c : casi) {
        w->chkCol1->setChecked(c.col1);
        w->chkCol2->setChecked(c.col2);
        w->chkCol3->setChecked(c.col3);
        spunta(w, c.stampate);
        MsgBoxScript::install(c.risposte);
        int pagine = 0;
        const auto p = parole(stampa(w, "frmPrintPreview", &pagine));
        const int perFoglio = int(c.colonne.size()) * 7;
        EXPECT_EQ(messaggi(), QStringList{QStringLiteral("Le Etichette stampabili per questo foglio sono: %1,Continuare ? | Stampa Etichette ")
                                              .arg(perFoglio)});
        EXPECT_EQ(pagine, c.pagine);
        // After No only the first sheet was printed, and the names beyond it must be missing.
        const int attese = c.risposte.first() == vbYes ? c.stampate : perFoglio;
        for (int n = 1; n <= c.stampate; ++n) {
            const QString nome = QStringLiteral("Cliente%1").arg(n);
            if (n > attese) {
                EXPECT_FALSE(p.contains(nome)) << n;
                continue;
            }
            ASSERT_TRUE(p.contains(nome)) << n;
            const Parola parola = p.value(nome);
            // Seven rows of labels 63.5 by 38.1 mm, 0.25 mm between columns, margins of 11 mm at
            // the top and 2 mm at the left.
            const Attesa a = Cella(n, c.colonne, 7, 63.5, 38.1, 0.25, 11, 2);
            EXPECT_EQ(parola.pagina, a.pagina) << n;
            EXPECT_NEAR(parola.x, a.x, 2.5) << n;
            EXPECT_NEAR(parola.y, a.y, 3.5) << n;
        }
    }
    // No column: refused before the preview opens.
    w->chkCol1->setChecked(false);
    w->chkCol2->setChecked(false);
    w->chkCol3->setChecked(false);
    // The rows are still ticked from the last case, so it is the column check that answers.
    w->cmdPrint->click();
    EXPECT_EQ(messaggi(), QStringList{"E' necessario selezionare almeno una colonna da stampare | Nevari"});
}

TEST_F(EtichetteSoggettiTest, AnAddressLabelsLinesAndTheirSizes)
{
    Cliente(101, QString(23, 'A'));  // 25 with its two blanks
    // One character over the limit: with its two blanks this name has 26 and must be set smaller.
    Cliente(102, QString(24, 'B'));
    Cliente(103, "Senza", "FO");
    // The empty city line must disappear altogether, without its dash and brackets.
    esegui("UPDATE Soggetti SET CAP = NULL, Citta = NULL, Prov = NULL WHERE IDSoggetto = 103");
    Cliente(104, "Sparito");
    auto* w = apri<frmEtichetteIndirizzi>("frmEtichetteIndirizzi");
    const int altri = valore("SELECT count(*) FROM Soggetti WHERE IDSoggetto <= 100").toInt();
    ASSERT_EQ(w->lvwEtichette->topLevelItemCount(), 4 + altri);
    // The database's own parties have lower keys and come first, so index altri is the first test
    // party.
    EXPECT_EQ(w->lvwEtichette->topLevelItem(altri)->text(0), "101");
    EXPECT_EQ(w->lvwEtichette->topLevelItem(altri)->text(2), "Milano");
    EXPECT_TRUE(w->chkCol3->isChecked());
    // Nothing ticked: the first message.
    w->cmdPrint->click();
    EXPECT_EQ(messaggi(), QStringList{"E' necessario selezionare almeno un Barcode da stampare | Nevari"});

    spunta(w);
    // Removed after the search and the ticking, so the run still asks for its texts.
    esegui("DELETE FROM Soggetti WHERE IDSoggetto = 104");
    const QString pdf = stampa(w, "frmPrintPreview");
    const auto p = parole(pdf);
    const double a11 = p.value(QString(23, 'A')).altezza, b8 = p.value(QString(24, 'B')).altezza;
    // Ratios are compared because a word's box is taller than its font size by a factor that
    // cancels out: 11 points for the short name against 8 for the long.
    EXPECT_NEAR(a11 / b8, 11.0 / 8, 0.1) << a11 << " " << b8;
    // The long name also makes its address line smaller, 9 points instead of 11.
    EXPECT_NEAR(p.value("Via101").altezza / p.value("Via102").altezza, 11.0 / 9, 0.1);
    EXPECT_TRUE(p.contains("Via103"));
    EXPECT_FALSE(p.contains("(") || PdfTesto(pdf).contains("-    ()"));
    // Parties 101 and 102; 103 has no city and 104 is gone.
    EXPECT_EQ(p.values("Milano").size(), 2);
    // The party gone: an empty label, never the one before it; the failure in the log.
    EXPECT_EQ(p.values("Via103").size(), 1);
    EXPECT_FALSE(p.contains("Sparito"));
    EXPECT_TRUE(ErrorLogLast().contains("Soggetto non trovato: 104")) << ErrorLogLast().toStdString();

    // A type chosen: only its parties.
    w->cboTipoSoggetto->setCurrentIndex(w->cboTipoSoggetto->findText(testo("SELECT trim(Descrizione) FROM TipiSoggetto WHERE IDTipoSoggetto = 'FO'")));
    // Choosing a type does not reload the list by itself; the search has to be run again.
    w->cmdCerca->click();
    ASSERT_EQ(w->lvwEtichette->topLevelItemCount(), 1);
    EXPECT_EQ(w->lvwEtichette->topLevelItem(0)->text(1), "Senza");
}

TEST_F(EtichetteSoggettiTest, CardsTakeTwoColumnsTheirBarsAndTheHoldersName)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    ASSERT_FALSE(zbarimg.isEmpty()) << "zbarimg (zbar-tools) is needed: scripts/deps.sh test";
    // Names of 10, 30 and 40 characters, one for each way a name is treated: placed by its length,
    // at the fixed start, and cut.
    const QString nomi[3] = {QString("Dieci%1").arg(QString(5, 'x')), QString(30, 'T'), QString("Q") + QString(39, 'q')};
    for (int k = 1; k <= 11; ++k) {
        Cliente(100 + k, k <= 3 ? nomi[k - 1] : QStringLiteral("Titolare%1").arg(k));
        esegui("INSERT INTO Badge (codbadge, idcliente) VALUES (?, ?)", {Ean(k), 100 + k});
    }
    auto* w = apri<frmStampaTesserino>("frmStampaTesserino");
    EXPECT_EQ(w->windowTitle(), "StampaTesserino Badge");
    EXPECT_FALSE(w->chkCol3->isVisibleTo(w));
    EXPECT_FALSE(w->chkCol3->isChecked());
    // altri is not added here: the list goes by cards, and the eleven inserted are the ones it
    // finds.
    ASSERT_EQ(w->lvwEtichette->topLevelItemCount(), 11);
    EXPECT_EQ(w->lvwEtichette->topLevelItem(0)->text(0), Ean(1));
    spunta(w);
    MsgBoxScript::install({vbYes});
    int pagine = 0;
    const QString pdf = stampa(w, "frmPrintPreviewBadge", &pagine);
    EXPECT_EQ(messaggi(), QStringList{"Le Tessere stampabili per questo foglio sono: 10,Continuare ? | Stampa Etichette "});
    EXPECT_EQ(pagine, 2);
    const auto p = parole(pdf);
    // The first three cards carry the names in nomi and are checked separately below.
    for (int n = 4; n <= 11; ++n) {
        const Parola parola = p.value(QStringLiteral("Titolare%1").arg(n));
        // Two columns of five cards of 85 by 54.1 mm, 10 mm apart, with margins of 14 mm.
        const Attesa a = Cella(n, {1, 2}, 5, 85, 54.1, 10, 14, 14);
        EXPECT_EQ(parola.pagina, a.pagina) << n;
        // The start moves left by one pixel a character: "Titolare4" has 9 and starts at 61,
        // "Titolare10" has 10 and starts at 60.
        EXPECT_NEAR(parola.x, a.x + 70 - QStringLiteral("Titolare%1").arg(n).size(), 2.5) << n;
        EXPECT_NEAR(parola.y, a.y + 20, 3.5) << n;
    }
    const Attesa prima = Cella(1, {1, 2}, 5, 85, 54.1, 10, 14, 14);
    EXPECT_NEAR(p.value(nomi[0]).x, prima.x + 60, 2.5);
    const Attesa seconda = Cella(2, {1, 2}, 5, 85, 54.1, 10, 14, 14);
    EXPECT_NEAR(p.value(nomi[1]).x, seconda.x + 14, 2.5);
    // The name of 40 characters is printed as its first 35.
    EXPECT_TRUE(p.contains(nomi[2].left(35)));
    EXPECT_FALSE(p.contains(nomi[2]));

    // Page 1 as a PNG at four pixels a page pixel: the bars start at X + 60 and decode.
    QTemporaryDir dir;
    const int scala = 4;
    QProcess proc;
    proc.start("pdftoppm", {"-r", QString::number(ReportPage::pixelsPerMm() * 25.4 * scala), "-f", "1", "-l", "1", "-png",
                            "-singlefile", pdf, dir.filePath("pagina")});
    ASSERT_TRUE(proc.waitForFinished(60000));
    const QImage img(dir.filePath("pagina.png"));
    ASSERT_FALSE(img.isNull());
    auto nero = [&](int x, int y) { return qGray(img.pixel(x * scala, y * scala)) < 96; };
    for (int n = 1; n <= 10; ++n) {
        const Attesa a = Cella(n, {1, 2}, 5, 85, 54.1, 10, 14, 14);
        // Module i at X + 60 + i: the start guard "101" from X + 61, below the white band.
        EXPECT_FALSE(nero(a.x + 60, a.y + 60)) << n;
        EXPECT_TRUE(nero(a.x + 61, a.y + 60)) << n;
        EXPECT_FALSE(nero(a.x + 62, a.y + 60)) << n;
        EXPECT_TRUE(nero(a.x + 63, a.y + 60)) << n;
        EXPECT_TRUE(nero(a.x + 61, a.y + 69)) << n;   // 50 pixels high from Y + 20
        EXPECT_FALSE(nero(a.x + 61, a.y + 72)) << n;
        EXPECT_FALSE(nero(a.x + 61, a.y + 45)) << n;  // under the band
    }
    proc.start(zbarimg, {"--quiet", "--raw", "-Sdisable", "-Sean13.enable", dir.filePath("pagina.png")});
    ASSERT_TRUE(proc.waitForFinished(60000));
    QStringList letti = QString::fromUtf8(proc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    letti.sort();
    QStringList attesi;
    // The eleventh card is on the second page, which was not rendered.
    for (int k = 1; k <= 10; ++k)
        attesi << Ean(k);
    attesi.sort();
    EXPECT_EQ(letti, attesi);

    // Only "Colonna 2": five cards a sheet, all in the second column.
    w->chkCol1->setChecked(false);
    // One more than the five of a single column, to bring the question and a second page.
    spunta(w, 6);
    MsgBoxScript::install({vbYes});
    const auto q = parole(stampa(w, "frmPrintPreviewBadge", &pagine));
    EXPECT_EQ(messaggi(), QStringList{"Le Tessere stampabili per questo foglio sono: 5,Continuare ? | Stampa Etichette "});
    EXPECT_EQ(pagine, 2);
    // Card 6 is the first of page 2; cards 1 to 3 have names of their own and are left out.
    for (int n = 4; n <= 6; ++n) {
        const Parola parola = q.value(QStringLiteral("Titolare%1").arg(n));
        const Attesa a = Cella(n, {2}, 5, 85, 54.1, 10, 14, 14);
        EXPECT_EQ(parola.pagina, a.pagina) << n;
        EXPECT_NEAR(parola.x, a.x + 70 - 9, 2.5) << n;
        EXPECT_NEAR(parola.y, a.y + 20, 3.5) << n;
    }
}

TEST_F(EtichetteSoggettiTest, TheHoldersNameStartsByItsLength)
{
    struct Caso {
        int lunghezza, dx;
    };
    // Below 30 characters the offset is 70 less the length, so 29 gives 41; from 30 on it is 14.
    // The two blanks added to each name must not count, or 29 would already be treated as 31.
    for (const Caso& c : {Caso{10, 60}, Caso{29, 41}, Caso{30, 14}, Caso{40, 14}})
        EXPECT_EQ(TitolareX(100, QString(c.lunghezza, 'n') + "  "), 100 + c.dx) << c.lunghezza;
}

}  // namespace
