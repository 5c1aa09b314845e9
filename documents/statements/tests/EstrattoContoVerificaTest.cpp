/*
 * Checks the grid that sets the lines of a statement beside the distributor's documents of those
 * days and colours its rows in groups. The first tests feed VerificaCalcola or
 * VerificaTipoPartecipa from plain values and need no database. The later ones store documents,
 * call EstrattoContoVerificaLoad for statement 1 of distributor 20 and inspect the same kind of
 * rows, including after a load that fails.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "documents/statements/EstrattoContoVerifica.h"
#include "documents/statements/tests/EstrattiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/QtPrint.h"

namespace {

const QDate kGiorno(2007, 3, 5);

// A grid row as "statement side | document side | colour": the side's text and day of March,
// the document's type and day, the colour's name.
QString descrivi(const VerificaRiga& r)
{
    // The dash needs both an empty text and no date; a line with a text but no date keeps the text
    // and gets no "@day", so "R0" of day 0 prints as plain "R0".
    QString lato = r.causale.isEmpty() && !r.data.isValid() ? QStringLiteral("-") : r.causale;
    if (r.data.isValid())
        lato += QLatin1Char('@') + QString::number(r.data.day());
    QString doc = QStringLiteral("-");
    if (r.documento)
        doc = QString::number(r.documento->tipo) + QLatin1Char('@') + QString::number(r.documento->data.day());
    // A colour outside the three constants prints as "nessuno", so a row left unpainted fails its
    // comparison.
    const QString colore = r.colore == kVerificaNero ? QStringLiteral("nero")
                           : r.colore == kVerificaBlu ? QStringLiteral("blu")
                           : r.colore == kVerificaMagenta ? QStringLiteral("magenta")
                                                          : QStringLiteral("nessuno");
    return lato + QStringLiteral(" | ") + doc + QStringLiteral(" | ") + colore;
}

struct Doc {
    int giorno;
    int tipo;
    int totale;
};

struct Caso {
    // Goes into SCOPED_TRACE, so that a failed comparison names its case.
    const char* nome;
    QList<std::pair<const char*, int>> righe;  // text and day of March (0: no movement date)
    QList<Doc> documenti;
    QStringList attese;
};

// Placing a document can push lines down: with lines on 5, 6 and 7 March and one document of the
// 7th, the second row becomes "- | 201@7" and the lines of the 6th and 7th move below it, four
// rows for three lines. With only two days and a document of the last, nothing moves and the
// document sits beside its line.
TEST(EstrattoContoVerifica, PlacesTheDocumentsBesideTheLinesAndColoursTheGroups)
{
    const QList<Caso> casi = {
        {"due righe di un giorno, un documento: mostrato una volta, sulla prima",
         {{"R1", 5}, {"R2", 5}}, {{5, 201, 30}},
         {"R1@5 | 201@5 | magenta", "R2@5 | - | magenta"}},
        {"due giorni, il documento dell'ultimo",
         {{"R1", 5}, {"R2", 6}}, {{6, 201, 30}},
         {"R1@5 | - | magenta", "R2@6 | 201@6 | nero"}},
        {"tre giorni, il documento dell'ultimo: un lato vuoto, le righe scendono",
         {{"R1", 5}, {"R2", 6}, {"R3", 7}}, {{7, 201, 30}},
         {"R1@5 | - | magenta", "- | 201@7 | magenta", "R2@6 | - | magenta", "R3@7 | - | magenta"}},
        {"due documenti del primo di due giorni: si va solo avanti",
         {{"R1", 5}, {"R2", 6}}, {{5, 201, 10}, {5, 203, 20}},
         {"R1@5 | 201@5 | blu", "R2@6 | 203@5 | blu"}},
        {"lo stesso documento due volte: mostrato una volta",
         {{"R1", 5}}, {{5, 201, 10}, {5, 201, 10}},
         {"R1@5 | 201@5 | magenta"}},
        {"i tipi che non partecipano non compaiono",
         {{"R1", 5}}, {{5, 1, 5}, {5, 6, 6}, {5, 202, 7}, {5, 213, 8}, {5, 211, 9}},
         {"R1@5 | 211@5 | magenta"}},
        {"gruppi alterni nero e blu",
         {{"R1", 5}, {"R2", 6}, {"R3", 7}}, {{5, 201, 1}, {6, 205, 2}, {7, 209, 3}},
         {"R1@5 | 201@5 | nero", "R2@6 | 205@6 | blu", "R3@7 | 209@7 | nero"}},
        {"più documenti che righe: la griglia cresce, tutto colorato",
         {{"R1", 5}}, {{5, 201, 1}, {5, 203, 2}, {5, 205, 3}},
         {"R1@5 | 201@5 | magenta", "- | 203@5 | magenta", "- | 205@5 | magenta"}},
        {"una riga senza data è un lato vuoto",
         {{"R0", 0}, {"R1", 5}}, {{5, 201, 1}},
         {"- | 201@5 | magenta", "R0 | - | magenta", "R1@5 | - | magenta"}},
        {"nessuna riga", {}, {{5, 201, 1}}, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // A day of 0 becomes an invalid QDate, the line without a movement date. The day doubles
        // as the amount, which descrivi() does not print.
        QList<VerificaRigaEstratto> righe;
        for (const auto& [testo, giorno] : c.righe)
            righe.append({QString::fromUtf8(testo), giorno ? QDate(2007, 3, giorno) : QDate(), Currency(giorno)});
        // Documents of one day keep the order of the table, and a day without documents gives an
        // empty list through value().
        QMap<QDate, QList<VerificaDocumento>> perGiorno;
        for (const Doc& d : c.documenti)
            perGiorno[QDate(2007, 3, d.giorno)].append({QStringLiteral("Tipo %1").arg(d.tipo), QDate(2007, 3, d.giorno), Currency(d.totale), d.tipo});
        QList<VerificaRiga> griglia;
        VerificaCalcola(righe, [&](const QDate& g) { return perGiorno.value(g); }, 6, griglia);
        QStringList viste;
        for (const VerificaRiga& r : griglia)
            viste << descrivi(r);
        EXPECT_EQ(viste, c.attese);
    }
}

TEST(EstrattoContoVerifica, WithSixOrTenTypesAbove200TheSameSixTakePart)
{
    for (int tipi : {6, 10}) {
        QList<int> partecipano;
        for (int t = 1; t <= 240; ++t)
            if (VerificaTipoPartecipa(t, tipi))
                partecipano << t;
        EXPECT_EQ(partecipano, (QList<int>{201, 203, 205, 207, 209, 211})) << tipi;
    }
}

// GoogleTest refuses TEST and TEST_F under one suite name, so the tests on the database need a
// fixture name of their own.
class EstrattoContoVerificaDbTest : public EstrattiProvaTest {};

TEST_F(EstrattoContoVerificaDbTest, ReadsTheLinesAndTheDistributorsDocumentsOfEachDay)
{
    // The six returns types of the starting data; an amount shows as a plain number.
    documento(900, 201, 20, "2007-03-06", "40.25");
    documento(901, 2, 20, "2007-03-05", "100");      // a delivery note never takes part
    // Type 203 does take part and the day is that of the third line, so only the distributor keeps
    // this document out of griglia[2].
    documento(902, 203, 21, "2007-03-07", "60.255"); // another distributor's
    QList<VerificaRiga> griglia;
    ASSERT_TRUE(EstrattoContoVerificaLoad(1, 20, griglia));
    ASSERT_EQ(griglia.size(), 3);
    // The grid keeps the spaces around the text, the decimals beyond two and the sign, where the
    // statement window shows "Bolla Uno", 100,00 and 40,25.
    EXPECT_EQ(griglia[0].causale, " Bolla Uno ");
    EXPECT_EQ(griglia[0].importo, "100,004");
    EXPECT_FALSE(griglia[0].documento);
    EXPECT_EQ(griglia[1].importo, "-40,25");
    ASSERT_TRUE(griglia[1].documento);
    EXPECT_EQ(griglia[1].documento->descrizione, "Reso Quotidiani");
    EXPECT_EQ(griglia[1].documento->tipo, 201);
    EXPECT_FALSE(griglia[2].documento);

    VerificaTestata t;
    ASSERT_TRUE(VerificaTestataLoad(1, t));
    EXPECT_EQ(t.dal, "05/03/2007");
    EXPECT_EQ(t.al, "11/03/2007");
    EXPECT_EQ(t.numero, "45");
    EXPECT_EQ(t.data, "12/03/2007");
    EXPECT_EQ(ErrorLogCount(), 0);
}

TEST_F(EstrattoContoVerificaDbTest, WithTenReturnsTypesOnlyTheSixOfThePatternTakePart)
{
    esegui("INSERT INTO TipiDocumento (IDTipoDocumento, Descrizione, IDTipiSoggetto) VALUES "
           "(207, 'Reso Sette', 'DL'), (208, 'Reso Otto', 'DL'), (211, 'Reso Undici', 'DL'), (213, 'Reso Tredici', 'DL')");
    ASSERT_EQ(valore("SELECT count(*) FROM TipiDocumento WHERE IDTipoDocumento > 200").toInt(), 10);
    // All of these fall on 7 March, the day of the last line, so the type alone decides: 207 and
    // 211 are shown, 208, 213, 5 and 1 are not.
    const struct { int id; int tipo; const char* totale; } documenti[] = {
        {920, 207, "1"}, {921, 211, "2"}, {922, 208, "3"}, {923, 213, "4"}, {924, 5, "5"}, {925, 1, "6"}};
    for (const auto& d : documenti)
        documento(d.id, d.tipo, 20, "2007-03-07", d.totale);
    QList<VerificaRiga> griglia;
    ASSERT_TRUE(EstrattoContoVerificaLoad(1, 20, griglia));
    QList<int> mostrati;
    for (const VerificaRiga& r : griglia)
        if (r.documento)
            mostrati << r.documento->tipo;
    EXPECT_EQ(mostrati, (QList<int>{207, 211}));
    EXPECT_EQ(griglia.size(), 4);  // a blank statement side took the first document
    for (const VerificaRiga& r : griglia)
        EXPECT_NE(r.colore, -1);
}

TEST_F(EstrattoContoVerificaDbTest, AFailureIsReportedAndLeavesTheGridUnpainted)
{
    // Without vDocumenti the statement's lines can still be read but not their documents, so the
    // load fails with the three lines already in the grid.
    DatiProva::Rinomina(*admin, "vDocumenti");
    QList<VerificaRiga> griglia;
    EXPECT_FALSE(EstrattoContoVerificaLoad(1, 20, griglia));
    // Restored before the first ASSERT, which leaves the test at once when it fails.
    DatiProva::Ripristina(*admin, "vDocumenti");
    ASSERT_EQ(griglia.size(), 3);
    for (const VerificaRiga& r : griglia)
        EXPECT_EQ(r.colore, -1);
    EXPECT_TRUE(ErrorLogLast().contains("EstrattoContoVerificaLoad")) << ErrorLogLast().toStdString();
}

}  // namespace
