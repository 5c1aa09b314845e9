#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "catalogue/CatalogueWindows.h"
#include "core/Globals.h"
#include "documents/tests/DocumentiProva.h"
#include "platform/MsgBox.h"
#include "sales/SalesWindows.h"
#include "sales/VenditaPanel.h"
#include "sales/tests/VenditaProva.h"

// The sale panel over a small shop for the ways a sale ends or is fed besides the scan: a daily
// (a publication, no VAT), a monthly, sweets with VAT 22 (goods), the customer 30 with a card
// of 12,50 and the payment type 20 paid at once.
class VenditaExtraTest : public DocumentiProvaTest {
protected:
    void SetUp() override
    {
        DocumentiProvaTest::SetUp();
        gNumDL = 1;
        gVendiUltimaUscita = false;
        gBarcodeScannerPort = 0;
        DatiProva::Titolo(*admin, 100, "CORRIERE DELLA SERA", 1);
        DatiProva::Titolo(*admin, 120, "Mensile", 2);
        DatiProva::Titolo(*admin, 200, "Caramelle", 8);
        DatiProva::Uscita(*admin, 1001, 100, "1", QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
        DatiProva::Uscita(*admin, 1201, 120, "10", QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
        DatiProva::Uscita(*admin, 2000, 200, "1");
        const char* dati[] = {
            "UPDATE Uscite SET BarcodeAddon = '977112345678900012', IDIva = 1, PrezzoCopertinaEuroDistributore = 1.6, PrezzoNetto = 1.2, "
            "Giacenza = 20, CopieFornite = 20 WHERE IDUscita = 1001",
            "UPDATE Uscite SET BarcodeAddon = '977222222222200010', IDIva = 1, PrezzoCopertinaEuroDistributore = 5, PrezzoNetto = 4, "
            "Giacenza = 3, CopieFornite = 3 WHERE IDUscita = 1201",
            "UPDATE Uscite SET BarcodeAddon = '8001', IDIva = 2, PrezzoCopertinaEuroDistributore = 1.22, PrezzoNetto = 1, "
            "Giacenza = 10 WHERE IDUscita = 2000",
            "INSERT INTO Badge (codbadge, idcliente, saldo) VALUES ('4790000000017', 30, 12.5)",
        };
        for (const char* sql : dati)
            esegui(sql);
        CatalogueWindowsRegister();
        VenditaProva::Prepara(finestra, &p);
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        finestra.reset();
        gBarcodeScannerPort = 0;
        DocumentiProvaTest::TearDown();
    }

    void scansiona(const QString& codice) { VenditaProva::Scansiona(p, codice); }
    // Sells one row of the issue with the quantity.
    void vendi(int IDUscita, const QString& qta = QStringLiteral("1"))
    {
        ASSERT_TRUE(p->CaricaProdotto(IDUscita));
        p->txtNum->setText(qta);
        p->DocumentoVenditaRigaAdd();
    }
    QStringList messaggi() { return VenditaProva::Messaggi(); }
    // A document's rows as number, issue and quantity, in row order.
    QStringList righe(int IDDocumento)
    {
        Query q(*admin, "SELECT NumeroRiga || ' ' || IDUscita || ' ' || trim_scale(Qta) FROM DocumentiRighe WHERE IDDocumento = ? "
                        "ORDER BY NumeroRiga",
                {IDDocumento});
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    int conta(const QString& sql, const QVariantList& valori = {}) { return valore(sql, valori).toInt(); }

    std::unique_ptr<QWidget> finestra;
    VenditaPanel* p = nullptr;
};
