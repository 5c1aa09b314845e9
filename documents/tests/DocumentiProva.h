#pragma once

#include <QDateTime>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "tests/support/DatiProva.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/AlLavoro.h"

// What the document window tests start from: the shop at work at 11:20:05, and the customer
// 30 "Bar Centrale".
class DocumentiProvaTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        adesso = QDateTime(QDate(2024, 6, 12), QTime(11, 20, 5));
        AlLavoroTest::SetUp();
        DatiProva::Soggetto(*admin, 30, "CL", "Bar Centrale");
    }

    // Every column of a stored row, by its name in lower case; empty when the row is not there.
    QVariantMap rigaSalvata(int IDDocumentoRiga)
    {
        Query q(*admin, "SELECT * FROM DocumentiRighe WHERE IDDocumentoRiga = ?", {IDDocumentoRiga});
        q.execOrThrow();
        QVariantMap m;
        if (q.next())
            for (int i = 0; i < q.columnCount(); ++i)
                m.insert(q.columnName(i).toLower(), q.value(i));
        return m;
    }
    // The stock of an issue as stored.
    QString giacenza(int IDUscita)
    {
        return ScalarOrThrow(*admin, "SELECT Giacenza::text FROM Uscite WHERE IDUscita = ?", {IDUscita}).toString();
    }
    // The stored totals of a document: taxable amount, VAT, total.
    QStringList totaliSalvati(int IDDocumento)
    {
        Query q(*admin, "SELECT trim_scale(TotaleImponibile)::text, trim_scale(TotaleIVA)::text, trim_scale(TotaleBolla)::text "
                        "FROM Documenti WHERE IDDocumento = ?",
                {IDDocumento});
        q.execOrThrow();
        q.next();
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }
    // The operations logged, in order: their type, and with operazioniEMessaggi their message too.
    QStringList operazioni() { return elenco("SELECT IDTipoOperazione FROM OperazioniLog ORDER BY IDOperazioneLog"); }
    QStringList operazioniEMessaggi()
    {
        return elenco("SELECT IDTipoOperazione || ' ' || Messaggio FROM OperazioniLog ORDER BY IDOperazioneLog");
    }

private:
    QStringList elenco(const QString& sql)
    {
        Query q(*admin, sql);
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
};
