#pragma once

#include <QSettings>

#include "platform/Cp1252.h"
#include "reservations/tests/PrenotazioniProva.h"
#include "sms/tests/GatewayProva.h"

// The SMS windows against a gateway on loopback named in the program folder's Nevari.ini; every
// exchange answers 600 with a credit of 42 unless the test says otherwise.
class SmsProvaTest : public PrenotazioniProvaTest {
protected:
    void SetUp() override
    {
        PrenotazioniProvaTest::SetUp();
        gateway = std::make_unique<GatewayProva>(QList<QByteArray>{kRisposta + "600#601#42@"});
        QSettings ini(folder() + "/Nevari.ini", QSettings::IniFormat);
        ini.setValue("SMS/Host", "127.0.0.1");
        ini.setValue("SMS/Porta", gateway->porta());
        ini.setValue("SMS/TimeOut", 10);
        ini.setValue("SMS/Sito", "https://www.esempio.it/sms");
    }
    void TearDown() override
    {
        PrenotazioniProvaTest::TearDown();
        gateway.reset();
    }
    void risposta(const QByteArray& marcatori) { gateway->rispondi({kRisposta + marcatori}); }
    // The bodies of the sends made, in order, decoded.
    QStringList invii() const
    {
        QStringList r;
        for (const QByteArray& richiesta : gateway->richieste()) {
            const QByteArray corpo = richiesta.mid(richiesta.indexOf("\n\n") + 2).chopped(1);
            if (corpo.contains("&inviosms=SI&"))
                r << Cp1252::ToUnicode(QByteArray::fromPercentEncoding(corpo));
        }
        return r;
    }
    QByteArray ultimoCorpo() const { return gateway->ultimoCorpo(); }
    static QStringList righe(const QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }

    inline static const QByteArray kRisposta = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
    std::unique_ptr<GatewayProva> gateway;
};
