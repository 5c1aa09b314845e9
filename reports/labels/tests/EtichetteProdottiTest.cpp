/*
 * Drives the product label window from search to printed page against a test database. The fixture
 * creates products with known codes, prices and dates, answers message boxes from a script and
 * pretends a printer exists. Printing goes through the real preview, whose pages are written to a
 * PDF while it is open; the tests then read that file back as text, as word boxes or as a rendered
 * picture whose bars are sampled and decoded. Answers have to be scripted before printing starts,
 * because the click returns only once the preview is closed.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cmath>

#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportPages.h"
#include "reports/ReportsWindows.h"
#include "reports/frmPrintPreview.h"
#include "reports/labels/EtichetteProdotti.h"
#include "reports/labels/LabelsWindows.h"
#include "reports/labels/frmEtichetteProdotti.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PdfTesto.h"
#include "tests/support/QtPrint.h"

using namespace DatiProva;

namespace {

// "200" and the key on nine digits, with the EAN-13 check digit.
QString Ean(int k)
{
    // For key 1 the base is 200000000001. Digits at odd indexes weigh 3, so the sum is 2 + 3 = 5
    // and the check digit 5, giving 2000000000015. The outer % 10 turns a result of 10 into 0 when
    // the sum is a multiple of ten.
    const QString base = QStringLiteral("200") + QStringLiteral("%1").arg(k, 9, 10, QLatin1Char('0'));
    int somma = 0;
    for (int i = 0; i < 12; ++i)
        somma += (base.at(i).unicode() - '0') * (i % 2 ? 3 : 1);
    return base + QString::number((10 - somma % 10) % 10);
}

class EtichetteProdottiTest : public AlLavoroTest {
protected:
    // The base fixture comes first because the inserts below need its database, and the windows
    // must be registered before apri or stampa asks for them by name.
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        ReportsWindowsRegister();
        LabelsWindowsRegister();
        esegui("INSERT INTO TipiProdotto (IDTipoProdotto, Descrizione) VALUES (10, 'Cartoleria') ON CONFLICT DO NOTHING");
        // Party 50 is the publisher of the test products; its key is the "50" that opens a label's
        // first line.
        Soggetto(*admin, 50, "FO", "Fornitore Penne");
        MsgBoxScript::install();
        // The function is static and outlives a test, so setting it here also undoes the "no
        // printer" of another test.
        frmEtichetteProdotti::StampanteDisponibile = [] { return true; };
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        // Windows go before the base fixture's own tear-down, the reverse of their set-up.
        WindowRegistry::unloadAll();
        AlLavoroTest::TearDown();
    }

    // Product k: one issue of key k with its code, price k euro and the last change given.
    void Prodotto(int k, const QString& testata, const QDateTime& modifica = QDateTime(QDate(2024, 6, 1), QTime(9, 0)))
    {
        // Product and issue share the key k, so a row can be checked by one number. The issue date
        // of 31 May 2024 is what labels print as 310524.
        Titolo(*admin, k, testata, 10);
        Uscita(*admin, k, k, "1", QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
        esegui("UPDATE Uscite SET BarcodeAddon = ?, IDIva = 2, PrezzoCopertinaEuroDistributore = ?, DataUltimaModifica = ?, "
               "IDEditore = 50 WHERE IDUscita = ?",
               {Ean(k), k, modifica, k});
    }

    frmEtichetteProdotti* apri()
    {
        auto* w = WindowRegistry::get<frmEtichetteProdotti>("frmEtichetteProdotti");
        w->show();
        return w;
    }
    static void spuntaTutti(frmEtichetteProdotti* w) { w->cmdBarcodeSelectAll->click(); }
    static QStringList messaggi()
    {
        // Gives "text | title" per message and empties the record, so the next call sees only what
        // came after it.
        QStringList r;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            r << m.text + " | " + m.title;
        MsgBoxScript::clearShown();
        return r;
    }

    // Prints through the preview; its pages written to a PDF file, which is returned.
    QString stampa(frmEtichetteProdotti* w, int* pagine = nullptr)
    {
        auto* anteprima = WindowRegistry::get<frmPrintPreview>("frmPrintPreview");
        const QString pdf = folder() + "/etichette.pdf";
        // Removes the file of an earlier run, which could otherwise pass for the output of one
        // that wrote nothing.
        QFile::remove(pdf);
        // Must be arranged before the click, which blocks in the modal preview. The pages are
        // counted and written while it is open, and reject() then closes it so that the click
        // returns.
        quandoVisibile(anteprima, [&] {
            if (pagine)
                *pagine = anteprima->picbarcode.count();
            EXPECT_TRUE(anteprima->picbarcode.writePdf(pdf, "Etichette"));
            anteprima->reject();
        });
        w->cmdPrint->click();
        return pdf;
    }
};

TEST_F(EtichetteProdottiTest, TheSearchTakesTheLastDayUntilItsEndAndCountsWhatItFinds)
{
    // Product 1 changed at 18:00 on the last day searched and must be found; product 2 changed at
    // midnight, the first moment of the next day, and must not. Product 3 loses its code and stays
    // out of both searches.
    Prodotto(1, "Penna Rossa", QDateTime(QDate(2024, 6, 10), QTime(18, 0)));
    Prodotto(2, "Penna Blu", QDateTime(QDate(2024, 6, 11), QTime(0, 0)));
    Prodotto(3, "Senza Codice");
    esegui("UPDATE Uscite SET BarcodeAddon = '' WHERE IDUscita = 3");
    frmEtichetteProdotti* w = apri();
    EXPECT_EQ(w->SelectedIDUscita, 0);
    w->cmdCerca->click();
    EXPECT_EQ(w->lvwEtichette->topLevelItemCount(), 2);
    EXPECT_EQ(w->LblCount->text(), "Totale Record Trovati: 2");
    EXPECT_EQ(w->lvwEtichette->topLevelItem(0)->text(2), "1,00");
    // The row's key has one character before the number, dropped by mid(1).
    EXPECT_EQ(w->SelectedIDUscita, w->lvwEtichette->topLevelItem(0)->data(0, Qt::UserRole).toString().mid(1).toInt());

    w->chkData->setChecked(true);
    w->dtpDal->setDateTime(QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    // Sets the date alone; the search has to reach the end of that day by itself.
    w->dtpAl->setDate(QDate(2024, 6, 10));
    w->cmdCerca->click();
    ASSERT_EQ(w->lvwEtichette->topLevelItemCount(), 1);
    EXPECT_EQ(w->lvwEtichette->topLevelItem(0)->text(1), "Penna Rossa");
    EXPECT_EQ(w->SelectedBarcode, Ean(1));

    // From 12 June to 10 June is an empty range: the count falls to 0 and the earlier selection
    // must be dropped, not kept.
    w->dtpDal->setDateTime(QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
    w->cmdCerca->click();
    EXPECT_EQ(w->lvwEtichette->topLevelItemCount(), 0);
    EXPECT_EQ(w->LblCount->text(), "Totale Record Trovati: 0");
    EXPECT_EQ(w->SelectedIDUscita, 0);
    EXPECT_EQ(ErrorLogCount(), 0);
}

TEST_F(EtichetteProdottiTest, PrintingNeedsACheckedProductAndAPrinter)
{
    Prodotto(1, "Penna Rossa");
    frmEtichetteProdotti* w = apri();
    w->cmdCerca->click();
    // Rows are listed but none is ticked.
    w->cmdPrint->click();
    EXPECT_EQ(messaggi(), QStringList{"E' necessario selezionare almeno un Barcode da stampare | Nevari"});
    spuntaTutti(w);
    frmEtichetteProdotti::StampanteDisponibile = [] { return false; };
    w->cmdPrint->click();
    EXPECT_EQ(messaggi(), QStringList{"E' necessario che nel sistema sia configurata almeno una stampante. | Nevari"});
}

TEST_F(EtichetteProdottiTest, ASheetOfLabelsPutsBarsTextsAndCodesInEveryCell)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    ASSERT_FALSE(zbarimg.isEmpty()) << "zbarimg (zbar-tools) is needed: scripts/deps.sh test";
    // Three columns of seven rows hold 21 labels, so the 22nd brings the question and a second
    // page.
    for (int k = 1; k <= 22; ++k)
        Prodotto(k, QStringLiteral("Prodotto %1").arg(k));
    frmEtichetteProdotti* w = apri();
    w->cmdCerca->click();
    spuntaTutti(w);
    MsgBoxScript::install({vbYes});
    int pagine = 0;
    const QString pdf = stampa(w, &pagine);
    EXPECT_EQ(messaggi(), QStringList{"Le Etichette stampabili per questo foglio sono: 21,Continuare ? | Stampa Etichette "});
    ASSERT_EQ(pagine, 2);
    // Blanks are reduced to one and one is added at the end, so that a search for "Prodotto 2 "
    // cannot be met by "Prodotto 22".
    const QString testo = PdfTesto(pdf).simplified() + ' ';
    for (int k = 1; k <= 22; ++k) {
        EXPECT_TRUE(testo.contains(QStringLiteral("50 310524 Prodotto %1 ").arg(k))) << k;
        EXPECT_TRUE(testo.contains(QStringLiteral(" %1 Euro %1,00 ").arg(k))) << k;
        EXPECT_TRUE(testo.contains(Ean(k))) << k;
    }

    // Page 1 at four PNG pixels a page pixel.
    QTemporaryDir dir;
    const int scala = 4;
    // pixelsPerMm * 25.4 is page pixels per inch; times 4, the PNG pixel at (4x, 4y) stands for
    // page pixel (x, y).
    const double dpi = ReportPage::pixelsPerMm() * 25.4 * scala;
    QProcess p;
    p.start("pdftoppm", {"-r", QString::number(dpi), "-f", "1", "-l", "1", "-png", "-singlefile", pdf, dir.filePath("pagina")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QImage img(dir.filePath("pagina.png"));
    ASSERT_FALSE(img.isNull());
    const double mm = ReportPage::pixelsPerMm();
    // A line of the page lies centred on its pixel's coordinate in the PDF.
    auto nero = [&](int x, int y) { return qGray(img.pixel(x * scala, y * scala)) < 96; };
    // Left margin of 2 mm and top margin of 11 mm, each rounded, plus the offsets 30 and 40 that
    // the print run adds.
    int x = int(std::nearbyint(2 * mm)) + 30;
    for (int colonna = 0; colonna < 3; ++colonna) {
        int y = int(std::nearbyint(11 * mm)) + 40;
        for (int riga = 0; riga < 7; ++riga) {
            // The start guard "101" from x + 1, bars above y + 20, white below down to the digits.
            EXPECT_FALSE(nero(x, y + 10)) << colonna << riga;
            EXPECT_TRUE(nero(x + 1, y + 10)) << colonna << riga;
            EXPECT_FALSE(nero(x + 2, y + 10)) << colonna << riga;
            EXPECT_TRUE(nero(x + 3, y + 10)) << colonna << riga;
            EXPECT_TRUE(nero(x + 1, y + 19)) << colonna << riga;
            for (int b = y + 21; b < y + 29; ++b)
                EXPECT_FALSE(nero(x + 1, b)) << colonna << riga << b;
            // Rounded at each step from the last rounded position, not once from the sheet's top;
            // the two ways can differ by a pixel, which is as wide as the bar sampled.
            y = int(std::nearbyint(y + 38.1 * mm));
        }
        x = int(std::nearbyint(x + 63.8 * mm));
    }
    // Switches off the other symbologies, so a code counts only if it reads as EAN-13.
    p.start(zbarimg, {"--quiet", "--raw", "-Sdisable", "-Sean13.enable", dir.filePath("pagina.png")});
    ASSERT_TRUE(p.waitForFinished(60000));
    QStringList letti = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Both lists are sorted because the order in which codes are found in the picture does not
    // matter.
    letti.sort();
    QStringList attesi;
    // Label 22 is on page 2, which was not rendered.
    for (int k = 1; k <= 21; ++k)
        attesi << Ean(k);
    attesi.sort();
    EXPECT_EQ(letti, attesi);
}

TEST_F(EtichetteProdottiTest, StripsTakeTwoColumnsAndNoStopsTheRun)
{
    // Two columns of nine strips make 18 to a sheet; the 19th needs the second page.
    for (int k = 1; k <= 19; ++k)
        Prodotto(k, QStringLiteral("Striscia %1").arg(k));
    frmEtichetteProdotti* w = apri();
    w->cmdCerca->click();
    spuntaTutti(w);
    // Choosing strips must also untick the third column, checked below.
    w->CheckFrontalino->setChecked(true);
    MsgBoxScript::install({vbYes});
    int pagine = 0;
    const QString pdf = stampa(w, &pagine);
    EXPECT_EQ(messaggi(), QStringList{"Le Etichette stampabili per questo foglio sono: 18,Continuare ? | Stampa Etichette "});
    EXPECT_EQ(pagine, 2);
    EXPECT_FALSE(w->chkCol3->isChecked());
    const QString testo = PdfTesto(pdf);
    EXPECT_TRUE(testo.contains("Striscia 19"));
    EXPECT_TRUE(testo.simplified().contains("€ 19,00"));

    // Page 1 at four PNG pixels a page pixel: the guides and, in every strip, the start guard
    // "101" of one page pixel a module (the guides' hairline pen is not the bars').
    {
        QTemporaryDir dir;
        const int scala = 4;
        QProcess p;
        p.start("pdftoppm", {"-r", QString::number(ReportPage::pixelsPerMm() * 25.4 * scala), "-f", "1", "-l", "1", "-png", "-singlefile",
                             pdf, dir.filePath("pagina")});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QImage img(dir.filePath("pagina.png"));
        ASSERT_FALSE(img.isNull());
        // Takes fractions of a page pixel, unlike the whole-pixel test for labels: a bar centred
        // on x + 1 covers x + 0.5 to x + 1.5, so 0.4 must be white and 0.6 black.
        auto nero = [&](double x, double y) { return qGray(img.pixel(int(x * scala), int(y * scala))) < 96; };
        const double mm = ReportPage::pixelsPerMm();
        const int guida = int(std::nearbyint(30 * mm));
        // The guide is so thin that it may fall on either side of its coordinate; one black sample
        // of the two is enough.
        EXPECT_TRUE(nero(5, guida - 0.2) || nero(5, guida + 0.1));
        EXPECT_FALSE(nero(5, guida + 2));
        int x = int(std::nearbyint(2 * mm)) + 30;
        for (int colonna = 0; colonna < 2; ++colonna) {
            int y = int(std::nearbyint(2 * mm)) + 40;
            for (int riga = 0; riga < 9; ++riga) {
                EXPECT_FALSE(nero(x + 0.4, y + 10)) << colonna << riga;
                EXPECT_TRUE(nero(x + 0.6, y + 10)) << colonna << riga;
                EXPECT_TRUE(nero(x + 1.4, y + 10)) << colonna << riga;
                EXPECT_FALSE(nero(x + 1.6, y + 10)) << colonna << riga;
                EXPECT_TRUE(nero(x + 3, y + 10)) << colonna << riga;
                EXPECT_FALSE(nero(x + 1, y + 25)) << colonna << riga;
                y = int(std::nearbyint(y + 30 * mm));
            }
            x = int(std::nearbyint(x + 102.3 * mm));
        }
    }

    // A title of 31 characters starts at the strip's edge, one of 30 is centred in the strip's
    // first third: read back from the words' boxes in the PDF.
    const QString lungo(31, QLatin1Char('L')), corto(30, QLatin1Char('C'));
    esegui("UPDATE Prodotti SET Testata = ? WHERE IDProd = 1", {lungo});
    esegui("UPDATE Prodotti SET Testata = ? WHERE IDProd = 2", {corto});
    // Answering No ends the run after page 1, the page whose boxes are read next.
    MsgBoxScript::install({vbNo});
    stampa(w);
    QProcess p;
    p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString box = QString::fromUtf8(p.readAllStandardOutput());
    auto sinistra = [&](const QString& parola) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("xMin=\"([0-9.]+)\"[^>]*>%1<").arg(parola)).match(box);
        // PDF points, 72 to an inch, turned into page pixels. A word not found gives -1, which
        // fails the comparisons below.
        return m.hasMatch() ? m.captured(1).toDouble() / 72 * 25.4 * ReportPage::pixelsPerMm() : -1.0;
    };
    const double mm = ReportPage::pixelsPerMm();
    const int x = int(std::nearbyint(2 * mm)) + 30;
    EXPECT_NEAR(sinistra(lungo), x, 2.5);
    EXPECT_NEAR(sinistra(corto), x - x + 102 * mm / 3 - std::nearbyint(30 * mm) / 2, 2.5);

    // No: the pages drawn so far stay.
    MsgBoxScript::install({vbNo});
    // pagine still held 2 from the first run; it must now be 1, with strip 19 missing.
    stampa(w, &pagine);
    EXPECT_EQ(pagine, 1);
    EXPECT_FALSE(PdfTesto(pdf).contains("Striscia 19"));
}

TEST_F(EtichetteProdottiTest, AProductGoneGetsEmptyTextsAndAFailedReadIsReported)
{
    Prodotto(1, "Penna Rossa");
    Prodotto(2, "Penna Blu");
    frmEtichetteProdotti* w = apri();
    w->cmdCerca->click();
    spuntaTutti(w);
    // Deleted after the search, so row 2 is still listed and ticked when the print run looks for
    // its texts.
    esegui("DELETE FROM Uscite WHERE IDUscita = 2");
    EXPECT_EQ(EtichetteTestiLeggi(*admin, {{1, Ean(1)}}, false).value(1).LabelText1, "50  310524  Penna Rossa");
    esegui("UPDATE Uscite SET DataUscita = NULL WHERE IDUscita = 1");  // an issue without a date prints none
    QString testo = PdfTesto(stampa(w));
    EXPECT_TRUE(testo.simplified().contains("50 Penna Rossa")) << testo.toStdString();
    EXPECT_EQ(testo.count("Penna Rossa"), 1);
    // The lines to the letter, blanks included, for a label and for a strip.
    for (const bool frontalino : {false, true}) {
        const QHash<int, TestiEtichetta> t = EtichetteTestiLeggi(*admin, {{1, Ean(1)}, {2, Ean(2)}}, frontalino);
        // A product no longer there has no entry at all, rather than an entry with empty texts.
        ASSERT_EQ(t.size(), 1);
        // With a date the line is "50  310524  Penna Rossa", two blanks on both sides. Without it
        // both pairs stay, which makes the four blanks expected here.
        EXPECT_EQ(t.value(1).LabelText1, frontalino ? "Penna Rossa" : "50    Penna Rossa");
        EXPECT_EQ(t.value(1).LabelText2, frontalino ? "€  1,00" : "1        Euro      1,00");
    }
    EXPECT_EQ(testo.count("Euro"), 1);
    EXPECT_TRUE(testo.contains(Ean(2)));  // its label is drawn, its bars and code only

    // Renaming the view makes the text query fail. It is put back straight after printing, before
    // any check, so a failed expectation cannot leave the database without it.
    Rinomina(*admin, "vProdottiIVA");
    testo = PdfTesto(stampa(w));
    Ripristina(*admin, "vProdottiIVA");
    EXPECT_FALSE(testo.contains("Penna"));
    // The code is printed although the texts could not be read.
    EXPECT_TRUE(testo.contains(Ean(1)));
    EXPECT_EQ(ErrorLogCount(), 2);
    EXPECT_TRUE(ErrorLogLast().contains("LabelDatiLoad"));
}

TEST_F(EtichetteProdottiTest, TheStagingTablesTakeKeysFromTheLabelCounter)
{
    frmEtichetteProdotti* w = apri();
    EXPECT_EQ(w->SelectBarcode(), "");
    // The second write replaces the first: 50 rows remain, but their keys go on from the counter
    // and start at 51. Codes count from 0 within a write, so the last two rows, reached by OFFSET
    // 48, end in 48 and 49.
    w->BarcodeWrite();
    w->BarcodeWrite();
    EXPECT_EQ(valore("SELECT count(*) FROM Labels").toInt(), 50);
    EXPECT_EQ(testo("SELECT string_agg(BarCode::text, ',' ORDER BY IDLabel) FROM (SELECT * FROM Labels ORDER BY IDLabel LIMIT 2 "
                    "OFFSET 48) x"),
              "9000000000048,9000000000049");
    EXPECT_EQ(valore("SELECT min(IDLabel) FROM Labels").toInt(), 51);
    // The counter is set back before SaveBarcode, whose code SelectBarcode must then return in
    // place of those written above.
    esegui("SELECT contatore_imposta('IDLabel', 0)");
    w->SaveBarcode("8001234567897");
    EXPECT_EQ(w->SelectBarcode(), "8001234567897");
    EXPECT_EQ(ErrorLogCount(), 0);
}

}  // namespace
