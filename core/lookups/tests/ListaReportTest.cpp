#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableWidget>
#include <QTreeWidget>

#include "core/lookups/ListaReport.h"

namespace {

struct Colonna {
    const char* intestazione;
    int twips;
};

}  // namespace

// Widths in twips become pixels; 0 hides the column; a heading never shows cut; a column shown
// again after a layout that hid it (the registers change their columns with the summary mark).
TEST(ListaReport, ColumnsFromTheirWidthsInTwips)
{
    const Colonna colonne[] = {
        {"Titolo", 3000},                   // wide enough: 200 pixels
        {"IDUscita", 0},                    // a key: hidden
        {"Prezzo per confezione (€)", 150}, // 10 pixels: widened to its heading
    };
    QStringList testi;
    QList<int> larghezze;
    for (const Colonna& c : colonne) {
        testi << QString::fromUtf8(c.intestazione);
        larghezze << c.twips;
    }
    QTreeWidget* lista = ListaReportCrea(nullptr, testi, larghezze);
    QHeaderView* h = lista->header();
    EXPECT_EQ(h->sectionSize(0), 200);
    EXPECT_FALSE(h->isSectionHidden(0));
    EXPECT_TRUE(h->isSectionHidden(1));
    EXPECT_FALSE(h->isSectionHidden(2));
    EXPECT_GT(h->sectionSize(2), 10);
    EXPECT_GE(h->sectionSize(2), h->fontMetrics().horizontalAdvance(testi[2]));

    // The same columns laid out again with other widths: the key comes back, the title hides.
    ListaReportColonne(h, {0, 1500});
    EXPECT_TRUE(h->isSectionHidden(0));
    EXPECT_FALSE(h->isSectionHidden(1));
    EXPECT_EQ(h->sectionSize(1), 100);
    delete lista;

    // A grid's heading the same way; a column past the list's own is ignored.
    QTableWidget griglia(0, 2);
    griglia.setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("IDVenditaTerminale")});
    ListaReportColonne(griglia.horizontalHeader(), {1000, 0, 500});
    EXPECT_EQ(griglia.columnWidth(0), 66);
    EXPECT_TRUE(griglia.isColumnHidden(1));
    EXPECT_EQ(griglia.columnCount(), 2);
}
