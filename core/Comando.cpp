#include "core/Comando.h"

#include <QSqlError>

#include "platform/Connection.h"
#include "platform/Failure.h"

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
