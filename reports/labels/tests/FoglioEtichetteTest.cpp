/*
 * Checks where labels land on a sheet and when a new sheet is asked for. Esegui feeds n labels
 * through one FoglioEtichette, asking Pieno before each Colloca and calling NuovoFoglio on a full
 * sheet, and gathers the places, capacities and cells in a Corsa. The first test compares places
 * and capacities, the second the pixel positions of the cells. The last one covers the start of a
 * strip title, which is worked out without a sheet.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "reports/labels/EtichetteProdotti.h"
#include "reports/labels/FoglioEtichette.h"

namespace {

// Pixels in a millimetre at 96 to the inch, about 3.78; the expected positions below are worked
// out with it.
constexpr double kMm = 96 / 25.4;

struct Posto {
    int pagina, colonna, riga;
    bool operator==(const Posto&) const = default;
};

// Runs n labels through the layout, answering Yes to every full sheet; the places and the
// capacity told at each question.
struct Corsa {
    QList<Posto> posti;
    QList<int> domande;
    QList<CellaEtichetta> celle;
};

Corsa Esegui(const char* formato, const QList<bool>& colonne, int n)
{
    FoglioEtichette f(*FormatoFoglioGet(QString::fromLatin1(formato)), kMm, kMm, 30, 40, colonne);
    Corsa c;
    for (int i = 0; i < n; ++i) {
        // Asked before placing, so a sheet filled exactly by the last label raises no question: on
        // three columns of 7, 21 labels give none and the 22nd gives one.
        if (f.Pieno()) {
            c.domande << f.Capacita();
            f.NuovoFoglio();
        }
        const CellaEtichetta x = f.Colloca();
        c.celle << x;
        c.posti << Posto{x.pagina, x.colonna, x.riga};
    }
    return c;
}

QList<Posto> Colonna(int pagina, int colonna, int righe)
{
    QList<Posto> p;
    for (int r = 1; r <= righe; ++r)
        p << Posto{pagina, colonna, r};
    return p;
}

TEST(FoglioEtichetteTest, LabelsGoDownTheChosenColumnsAndAFullSheetAsksWithItsCapacity)
{
    struct Caso {
        const char* nome;
        const char* formato;
        QList<bool> colonne;
        int n;
        QList<Posto> attesi;
        QList<int> domande;
    };
    // The capacity is the chosen columns times the rows, as 2 x 7 = 14. With no column it is 0, so
    // the question comes before the first label. After a new sheet "Etichette" starts at column 1
    // even if that column was left out.
    const Caso casi[] = {
        {"three columns, 22", "Etichette", {true, true, true}, 22,
         Colonna(0, 1, 7) + Colonna(0, 2, 7) + Colonna(0, 3, 7) + QList<Posto>{{1, 1, 1}}, {21}},
        {"columns 2 and 3", "Etichette", {false, true, true}, 15,
         Colonna(0, 2, 7) + Colonna(0, 3, 7) + QList<Posto>{{1, 1, 1}}, {14}},
        {"columns 1 and 3", "Etichette", {true, false, true}, 8, Colonna(0, 1, 7) + QList<Posto>{{0, 3, 1}}, {}},
        {"no column", "Etichette", {false, false, false}, 1, {{1, 1, 1}}, {0}},
        {"strips, 19", "Frontalino", {true, true, false}, 19, Colonna(0, 1, 9) + Colonna(0, 2, 9) + QList<Posto>{{1, 1, 1}}, {18}},
        {"strips use two columns", "Frontalino", {true, true, true}, 19,
         Colonna(0, 1, 9) + Colonna(0, 2, 9) + QList<Posto>{{1, 1, 1}}, {18}},
        // Address labels and cards keep the column choice on every sheet.
        {"addresses, column 2 out on every sheet", "Indirizzi", {true, false, true}, 15,
         Colonna(0, 1, 7) + Colonna(0, 3, 7) + QList<Posto>{{1, 1, 1}}, {14}},
        {"addresses, no column: each alone at the top of the last", "Indirizzi", {false, false, false}, 2, {{1, 3, 1}, {2, 3, 1}}, {0, 0}},
        {"cards, two columns", "Tessere", {true, true, false}, 21,
         Colonna(0, 1, 5) + Colonna(0, 2, 5) + Colonna(1, 1, 5) + Colonna(1, 2, 5) + QList<Posto>{{2, 1, 1}}, {10, 10}},
        {"cards, column 2 only", "Tessere", {false, true, false}, 6, Colonna(0, 2, 5) + QList<Posto>{{1, 2, 1}}, {5}},
    };
    for (const Caso& c : casi) {
        const Corsa r = Esegui(c.formato, c.colonne, c.n);
        EXPECT_EQ(r.posti, c.attesi) << c.nome;
        EXPECT_EQ(r.domande, c.domande) << c.nome;
    }
}

TEST(FoglioEtichetteTest, PositionsAreStepsOfTheLabelSizeRoundedFromTheMargins)
{
    // Margins rounded once (2 mm -> 8 px, 11 mm -> 42 px), then one label and gap or one label
    // height at a time, each sum rounded.
    const Corsa r = Esegui("Etichette", {true, true, true}, 21);
    const double passoX = 63.8 * kMm, passoY = 38.1 * kMm;
    int x = 8 + 30;
    for (int k = 0; k < 3; ++k) {
        int y = 42 + 40;
        for (int riga = 0; riga < 7; ++riga) {
            // Cells come in column order, so column k starts at index k * 7.
            const CellaEtichetta& c = r.celle.at(k * 7 + riga);
            EXPECT_EQ(c.x, x) << k << " " << riga;
            EXPECT_EQ(c.y, y) << k << " " << riga;
            y = int(std::nearbyint(y + passoY));
        }
        // The rounded value feeds the next step: adding 241.13 takes x from 38 to 279 and then to
        // 520.
        x = int(std::nearbyint(x + passoX));
    }
    const Corsa s = Esegui("Frontalino", {true, true}, 2);
    EXPECT_EQ(s.celle.at(0).x, 38);
    EXPECT_EQ(s.celle.at(0).y, 8 + 40);
    // 30 mm are 113.39 pixels, so the second strip starts at 161.
    EXPECT_EQ(s.celle.at(1).y, int(std::nearbyint(48 + 30 * kMm)));
    EXPECT_EQ(FormatoFoglioGet(QStringLiteral("Nessuno")), nullptr);
}

TEST(FoglioEtichetteTest, AStripTitleOfMoreThanThirtyCharactersStartsAtTheEdge)
{
    const double W = 102 * kMm;
    const QString trenta(30, QLatin1Char('A'));
    EXPECT_EQ(FrontalinoTitoloX(38, 8, 30, W, trenta + "B", kMm), 38);
    // The outer blanks do not count, so this title has 30 characters and is centred in the first
    // third: 128.50 - 56.5 gives 72.
    EXPECT_EQ(FrontalinoTitoloX(38, 8, 30, W, "  " + trenta + "  ", kMm),
              int(std::nearbyint(38 - 38 + W / 3 - std::nearbyint(30 * kMm) / 2)));
    EXPECT_EQ(LarghezzaStimata(" abc ", kMm), int(std::nearbyint(3 * kMm)));
}

}  // namespace
