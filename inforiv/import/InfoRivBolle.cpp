#include "inforiv/import/InfoRivBolle.h"

#include <QSqlError>

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/Globals.h"
#include "inforiv/InfoRivLetture.h"
#include "platform/Connection.h"
#include "platform/Failure.h"

namespace InfoRivBolle {

QString TestoData(const QDate& data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate DataDaTesto(const QString& testo)
{
    return InfoRivLettura::DataDaTesto(testo);
}

int UtenteCollegato()
{
    return (gApp && gApp->User) ? gApp->User->IDUser() : 0;
}

bool Chiedi(const CInfoRivDomande& domande, const QString& testo, const QString& titolo)
{
    if (domande.sino)
        return domande.sino(testo, titolo);
    return InfoRivDomandeStandard().sino(testo, titolo);
}

void Avvisa(const CInfoRivDomande& domande, const QString& testo, int stile, const QString& titolo)
{
    if (domande.avviso)
        domande.avviso(testo, stile, titolo);
    else
        InfoRivDomandeStandard().avviso(testo, stile, titolo);
}

Comando::Comando(Connection& cn, const QString& sql) : cn_(&cn), sql_(sql), q_(cn.database())
{
    q_.setForwardOnly(true);
    q_.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

Comando& Comando::esegui(const QVariantList& valori)
{
    auto fallito = [this] {
        const QSqlError e = q_.lastError();
        QString testo = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        const Failure f(e.nativeErrorCode().isEmpty() ? QString::number(int(e.type())) : e.nativeErrorCode(), testo.trimmed(),
                        QStringLiteral("Query"));
        cn_->setFailure(f);
        throw f;
    };
    if (!preparato_) {
        if (!q_.prepare(sql_))
            fallito();
        preparato_ = true;
    }
    for (int i = 0; i < valori.size(); ++i)
        q_.bindValue(i, Query::toSqlValue(valori[i]));
    if (!q_.exec())
        fallito();
    return *this;
}

}  // namespace InfoRivBolle
