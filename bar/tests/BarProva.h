/*
 * Fills a test database with a small bar catalogue, prepares the till window over it, and gives
 * tests short calls to work the till and read it back. Tables and globals are set before the
 * window is prepared; a test then adds its own rows, opens the window with apri and acts through
 * premi or scansiona. Results can be read from the screen with griglia and from BarTavoliOrdine
 * with righe, so a difference between the two shows up.
 */
#pragma once

#include <QDateTime>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "bar/BarWindows.h"
#include "bar/frmNevariBar.h"
#include "catalogue/CatalogueWindows.h"
#include "core/Finestre.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"

inline QDateTime giorno(int d) { return QDateTime(QDate(2024, 6, d), QTime(0, 0)); }

// The till over a small bar: coffee and pastries (other products), a magazine with banded
// issues, a daily; block 0 holds a list of them.
class BarProvaTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        gBancoBarcode = "2100020";
        gBancoBarcode1 = "2100021";
        gNumDL = 1;
        gBarcodeScannerPort = 0;
        gTipoPagamentoScontrino = 0;
        DatiProva::Titolo(*admin, 100, "Caffe'", 8);
        DatiProva::Titolo(*admin, 101, "Cornetto", 8);
        DatiProva::Titolo(*admin, 102, "Rivista", 2);
        DatiProva::Titolo(*admin, 103, "Corriere", 1);
        DatiProva::Uscita(*admin, 1000, 100, "1", giorno(1));
        DatiProva::Uscita(*admin, 1010, 101, "1", giorno(1));
        // The magazine's main issue is dated a day after its two banded ones, so the latest date
        // of product 102 leads to 1020 and not to 5a or 5b.
        DatiProva::Uscita(*admin, 1020, 102, "5", giorno(11));
        DatiProva::Uscita(*admin, 1021, 102, "5a", giorno(10));
        DatiProva::Uscita(*admin, 1022, 102, "5b", giorno(10));
        DatiProva::Uscita(*admin, 1030, 103, "1", giorno(12));
        // The coffee's code equals gBancoBarcode, so a scan that begins with 2100020 reaches issue
        // 1000. Position 3 of the list has a caption but no product.
        const char* dati[] = {
            "UPDATE Uscite SET IDIva = 2, PrezzoCopertinaEuroDistributore = 1, Giacenza = 0, BarcodeAddon = '2100020' WHERE IDUscita = 1000",
            "UPDATE Uscite SET IDIva = 2, PrezzoCopertinaEuroDistributore = 2.5, Giacenza = 5 WHERE IDUscita = 1010",
            "UPDATE Uscite SET IDIva = 1, PrezzoCopertinaEuroDistributore = 4, FascicoloGuidaPaccotti = 'G', "
            "BarcodeAddon = '977123456789000005', CopieFornite = 2 WHERE IDUscita = 1020",
            "UPDATE Uscite SET IDIva = 1, PrezzoCopertinaEuroDistributore = 0.5, FascicoloGuidaPaccotti = 'G' WHERE IDUscita IN (1021, 1022)",
            "UPDATE Uscite SET IDIva = 1, PrezzoCopertinaEuroDistributore = 1.6, BarcodeAddon = '977000000000100012', CopieFornite = 3 "
            "WHERE IDUscita = 1030",
            "INSERT INTO BarListe (IDLista, Descreizione, IDCategoriaProd, sfondo) VALUES (0, 'Bar', 1, 1)",
            "INSERT INTO BarBlocchi (IdBlocco, IdLista, IDMENU) VALUES (0, 0, 1)",
            "INSERT INTO BarListeRighe (IDLista, IDPosizione, IDProdotto, Descrizione) VALUES "
            "(0, 0, 100, 'Caffe'''), (0, 1, 101, 'Cornetto'), (0, 2, 102, 'Rivista'), (0, 3, NULL, 'Vuoto')",
        };
        for (const char* sql : dati)
            esegui(sql);
        // Registration comes before Prepara, which asks for the till by its name.
        BarWindowsRegister();
        CatalogueWindowsRegister();
        MsgBoxScript::install();
        bar = Finestre::Prepara<frmNevariBar>(QStringLiteral("frmNevariBar"));
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        WindowRegistry::unloadAll();
        AlLavoroTest::TearDown();
    }
    // A failed ASSERT here leaves this helper, not the calling test, which goes on with the
    // failure recorded.
    void apri()
    {
        bar->show();
        bar->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(bar));
    }
    // Calls the click handler directly, without mouse events or the hover label. The handler
    // receives just the block, so the row must be made current first.
    void premi(int blocco, int riga)
    {
        bar->Grid1[blocco]->setCurrentCell(riga, 1);
        bar->Grid1_Click(blocco);
    }
    void scansiona(const QString& codice)
    {
        bar->txtBarcode->setFocus();
        bar->txtBarcode->setText(codice);
        QTest::keyClick(bar->txtBarcode, Qt::Key_Return);
    }
    // Reading empties the record, so a second call returns what was shown since the first.
    QStringList messaggi()
    {
        QStringList m;
        for (const MsgBoxShown& s : MsgBoxScript::shown())
            m << s.text;
        MsgBoxScript::clearShown();
        return m;
    }
    // The grid's rows as key and amount, and the stored lines as number, key, quantity and amount.
    QStringList griglia()
    {
        QStringList r;
        for (int n = 0; n < bar->MSFlexGrid1->rowCount(); ++n)
            r << bar->MSFlexGrid1->item(n, 3)->text() + " " + bar->MSFlexGrid1->item(n, 2)->text();
        return r;
    }
    QString righe(int tavolo = 0)
    {
        return testo("SELECT COALESCE(string_agg(NumeroRiga || ':' || IDProdotto || ':' || trim_scale(Qta) || ':' || trim_scale(PrezzoRiga), ' ' "
                     "ORDER BY NumeroRiga), '') FROM BarTavoliOrdine WHERE IDTavolo = ?",
                     {tavolo});
    }
    // Quantity and price are bound twice because the row amount is computed in SQL: "12" and
    // "123.45" store 1481.40. The window isn't told of the new line.
    void riga(int tavolo, int uscita, int numero, const char* qta, const char* prezzo)
    {
        esegui("INSERT INTO BarTavoliOrdine (IDTavolo, IDProdotto, NumeroRiga, Qta, PrezzoUnitario, PrezzoRiga, OraOrdinazione) "
               "VALUES (?, ?, ?, ?::numeric, ?::numeric, ?::numeric * ?::numeric, '10:00')",
               {tavolo, uscita, numero, qta, prezzo, qta, prezzo});
    }
    frmNevariBar* bar = nullptr;
};
