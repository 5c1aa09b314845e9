#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

#include "core/Traduzione.h"

namespace {

QStringList testiPulsanti(const QWidget* w)
{
    QStringList testi;
    for (const QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(w) && !b->text().isEmpty())
            testi << QString(b->text()).remove(QLatin1Char('&'));
    return testi;
}

TEST(TraduzioneTest, QtsOwnDialogsSpeakItalian)
{
    ASSERT_TRUE(TraduzioneQtCarica());
    EXPECT_TRUE(TraduzioneQtCarica());  // once is enough; a second call changes nothing

    // The input box of the program ("RICARICA", the barcode of a card).
    QInputDialog input;
    input.setLabelText("Importo di Ricarica");
    input.show();
    const QStringList inputTesti = testiPulsanti(&input);
    EXPECT_TRUE(inputTesti.contains("Annulla")) << inputTesti.join(", ").toStdString();
    EXPECT_FALSE(inputTesti.contains("Cancel"));

    // The print dialog that the preview opens.
    QPrinter printer;
    QPrintDialog stampa(&printer);
    stampa.show();
    const QStringList stampaTesti = testiPulsanti(&stampa);
    EXPECT_TRUE(stampaTesti.contains("Stampa")) << stampaTesti.join(", ").toStdString();
    EXPECT_TRUE(stampaTesti.contains("Annulla")) << stampaTesti.join(", ").toStdString();
    EXPECT_FALSE(stampaTesti.contains("Print"));
    EXPECT_FALSE(stampaTesti.contains("Cancel"));
    EXPECT_EQ(QLocale().language(), QLocale::Italian);
}

}  // namespace
