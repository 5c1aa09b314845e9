#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include "core/Traduzione.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PdfTesto.h"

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

// The file dialog's detail view (the one the program's file pickers open) in Italian: the kind of
// a folder, the sizes and the dates as the view draws them, not the system's English.
TEST(TraduzioneTest, TheFileDialogsListSpeaksItalian)
{
    ASSERT_TRUE(TraduzioneQtCarica());
    QTemporaryDir cartella;
    ASSERT_TRUE(QDir(cartella.path()).mkdir("Archivio"));
    QFile file(cartella.filePath("listino.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30)), QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dialogo(nullptr, "Apri", cartella.path());
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setViewMode(QFileDialog::Detail);
    dialogo.show();
    auto* vista = dialogo.findChild<QTreeView*>("treeView");
    ASSERT_NE(vista, nullptr);
    const auto righe = [vista] { return vista->model()->rowCount(vista->rootIndex()); };
    ASSERT_TRUE(aspetta([&] { return righe() == 2 && vista->model()->index(1, 3, vista->rootIndex()).data().isValid(); }));

    QString tipoCartella;
    for (int r = 0; r < righe(); ++r)
        if (vista->model()->index(r, 0, vista->rootIndex()).data().toString() == "Archivio")
            tipoCartella = vista->model()->index(r, 2, vista->rootIndex()).data().toString();
    EXPECT_EQ(tipoCartella, "Cartella");

    // What the view draws, read back from a PDF of it, every column as wide as its texts.
    dialogo.resize(1000, 500);
    for (int c = 0; c < 4; ++c)
        vista->resizeColumnToContents(c);
    const QString pdf = cartella.filePath("vista.pdf");
    {
        QPdfWriter scrittore(pdf);
        scrittore.setResolution(96);
        QPainter pittore(&scrittore);
        vista->render(&pittore);
    }
    const QString testo = PdfTesto(pdf);
    EXPECT_TRUE(testo.contains("05/03/2024 14:30")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("1 byte")) << testo.toStdString();
    EXPECT_FALSE(testo.contains("Mar")) << testo.toStdString();
    EXPECT_FALSE(testo.contains("bytes")) << testo.toStdString();
    EXPECT_FALSE(testo.contains("Folder")) << testo.toStdString();
}

}  // namespace
