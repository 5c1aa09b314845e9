#include "core/Comando.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QVarLengthArray>
#include <charconv>
#include <iterator>
#include <memory>
#include <optional>
#include <libpq-fe.h>

#include "platform/Connection.h"
#include "platform/Failure.h"

namespace {

// "?" placeholders numbered for the server; a "?" inside quotes or a comment stays as it is.
QByteArray numerati(const QString& sql)
{
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 64);
    int n = 0;
    char quote = 0;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char ch = in.at(i);
        if (quote) {
            out += ch;
            if (ch == quote)
                quote = 0;
            continue;
        }
        if (ch == '\'' || ch == '"') {
            quote = ch;
            out += ch;
        } else if (ch == '-' && i + 1 < in.size() && in.at(i + 1) == '-') {
            const qsizetype fine = in.indexOf('\n', i);
            const qsizetype fino = fine < 0 ? in.size() : fine;
            out += in.mid(i, fino - i);
            i = fino - 1;
        } else if (ch == '?') {
            out += '$';
            out += QByteArray::number(++n);
        } else {
            out += ch;
        }
    }
    return out;
}

// The text form the server reads for a value, as the program's other statements send it, put at
// the end of out; false, and nothing put, for a null value. The integers, flags and texts most
// statements bind go straight to their bytes: a till's scan binds some thirty of them, and the
// round trip through a variant and a string cost more than the rest of its sending.
bool testoAccoda(QByteArray& out, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return false;
    char cifre[24];
    const auto numero = [&](auto n) {
        const auto fine = std::to_chars(cifre, cifre + sizeof cifre, n).ptr;
        out.append(cifre, fine - cifre);
    };
    switch (v.typeId()) {
    case QMetaType::Int:
        numero(*static_cast<const int*>(v.constData()));
        break;
    case QMetaType::UInt:
        numero(*static_cast<const uint*>(v.constData()));
        break;
    case QMetaType::LongLong:
        numero(*static_cast<const qlonglong*>(v.constData()));
        break;
    case QMetaType::ULongLong:
        numero(*static_cast<const qulonglong*>(v.constData()));
        break;
    case QMetaType::Bool:
        out += *static_cast<const bool*>(v.constData()) ? "true" : "false";
        break;
    case QMetaType::QString: {
        // Most texts (amounts, codes, descriptions) are plain ASCII: their bytes are their letters.
        const QString& t = *static_cast<const QString*>(v.constData());
        const qsizetype inizio = out.size();
        out.resize(inizio + t.size());
        char* d = out.data() + inizio;
        for (const QChar ch : t) {
            if (ch.unicode() >= 0x80) {
                out.truncate(inizio);
                out += t.toUtf8();
                break;
            }
            *d++ = char(ch.unicode());
        }
        break;
    }
    default:
        out += Query::toSqlValue(v).toString().toUtf8();
    }
    return true;
}

QByteArray testo(const QVariant& v, bool& nullo)
{
    QByteArray t;
    nullo = !testoAccoda(t, v);
    return t;
}

// Type numbers of the server's built-in types that do not come back as text.
enum : Oid { kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701, kDate = 1082, kTimestamp = 1114 };

// Digits from v[da] to v[da + n - 1] as a number; -1 when one is not a digit.
int cifre(const char* v, int da, int n)
{
    int x = 0;
    for (int k = da; k < da + n; ++k) {
        if (v[k] < '0' || v[k] > '9')
            return -1;
        x = x * 10 + (v[k] - '0');
    }
    return x;
}

// A date the server writes "yyyy-mm-dd"; invalid for any other form (a year beyond four digits,
// BC, infinity), which the caller reads the long way.
QDate dataIso(const char* v, int n)
{
    if (n < 10 || v[4] != '-' || v[7] != '-')
        return {};
    const int a = cifre(v, 0, 4), m = cifre(v, 5, 2), g = cifre(v, 8, 2);
    return a < 0 || m < 0 || g < 0 ? QDate() : QDate(a, m, g);
}

// A time of a timestamp, "yyyy-mm-dd hh:mm:ss" with up to six decimals, as the parse of the
// whole text gives it: the milliseconds rounded half up. The forms whose rounding would carry
// into the seconds, or a decimal that ties to a half, are left to that parse (nullopt).
std::optional<QTime> oraIso(const char* v, int n)
{
    if (n < 19 || v[10] != ' ' || v[13] != ':' || v[16] != ':')
        return std::nullopt;
    const int h = cifre(v, 11, 2), mi = cifre(v, 14, 2), s = cifre(v, 17, 2);
    if (h < 0 || h > 23 || mi < 0 || s < 0)
        return std::nullopt;
    int ms = 0;
    if (n > 19) {
        const int decimali = n - 20;
        if (v[19] != '.' || decimali < 1 || decimali > 6 || cifre(v, 20, decimali) < 0)
            return std::nullopt;
        for (int k = 0; k < 3; ++k)
            ms = ms * 10 + (k < decimali ? v[20 + k] - '0' : 0);
        if (decimali > 3) {
            if (v[23] == '5')
                return std::nullopt;
            if (v[23] > '5' && ++ms > 999)
                return std::nullopt;
        }
    }
    return QTime(h, mi, s, ms);
}

// An integer column's text, as the server writes it.
template <class T>
T intero(const char* v, int n)
{
    T x = 0;
    const auto [fine, errore] = std::from_chars(v, v + n, x);
    return errore == std::errc() && fine == v + n ? x : QByteArray::fromRawData(v, n).toLongLong();
}

QVariant colonna(const PGresult* r, int riga, int i)
{
    if (PQgetisnull(r, riga, i))
        return {};
    const char* v = PQgetvalue(r, riga, i);
    const int n = PQgetlength(r, riga, i);
    switch (PQftype(r, i)) {
    case kBool:
        return QVariant(v[0] == 't');
    case kInt2:
    case kInt4:
        return QVariant(int(intero<int>(v, n)));
    case kInt8:
        return QVariant(intero<qlonglong>(v, n));
    case kOid:
        return QVariant(QByteArray::fromRawData(v, n).toLongLong());
    case kFloat4:
    case kFloat8:
        return QVariant(QByteArray::fromRawData(v, n).toDouble());
    // The usual forms of dates and timestamps read digit by digit: a scan at the till reads a
    // few, and the parse of an ISO text costs more than the rest of the row.
    case kDate:
        if (n == 10)
            if (const QDate d = dataIso(v, n); d.isValid())
                return QVariant(d);
        return QVariant(QDate::fromString(QString::fromLatin1(v, n), Qt::ISODate));
    case kTimestamp:
        if (const QDate d = dataIso(v, n); d.isValid())
            if (const std::optional<QTime> t = oraIso(v, n))
                return QVariant(QDateTime(d, *t));
        return QVariant(QDateTime::fromString(QString::fromLatin1(v, n), Qt::ISODateWithMs));
    default:
        return QVariant(QString::fromUtf8(v, n));
    }
}

// The values' texts one after the other in one buffer, each ended by a NUL; puntatori point into
// it, null for a null value. The buffer is not changed afterwards: the pointers stay good while
// it lives.
QByteArray testiDi(const QVariantList& valori, QList<const char*>& puntatori)
{
    QByteArray testi;
    testi.reserve(valori.size() * 16);
    QVarLengthArray<qsizetype, 32> inizi;
    for (const QVariant& v : valori) {
        const qsizetype inizio = testi.size();
        inizi.append(testoAccoda(testi, v) ? inizio : -1);
        testi += '\0';
    }
    puntatori.resize(valori.size());
    for (qsizetype i = 0; i < valori.size(); ++i)
        puntatori[i] = inizi[i] < 0 ? nullptr : testi.constData() + inizi[i];
    return testi;
}

// The failure of a statement: the server's code and message, or libpq's word on this connection
// when the server said nothing; a connection that broke under it is told as such (Connection).
Failure erroreDi(const Connection& cn, pg_conn* c, const PGresult* r)
{
    QString codice = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    QString messaggio = r ? QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)) : QString();
    if (messaggio.isEmpty() && c)
        messaggio = QString::fromUtf8(PQerrorMessage(c));
    const Failure f = cn.withLostConnection(Failure(codice, messaggio.trimmed(), QStringLiteral("Query")));
    if (!f.numero.isEmpty())
        return f;
    // A failure of libpq itself on a sound connection.
    return Failure(QStringLiteral("-1"), f.descrizione, f.sorgente);
}

QAtomicInt gProssimo;

// A kept statement's name comes from its text, so that every object of that text finds it.
QByteArray nomeDi(const QByteArray& sql, bool tenuto)
{
    if (tenuto)
        return "nevari_tenuto_" + QCryptographicHash::hash(sql, QCryptographicHash::Sha1).toHex().left(20);
    return "nevari_comando_" + QByteArray::number(gProssimo.fetchAndAddRelaxed(1) + 1);
}

// A statement's text as the server takes it, and its kept name, worked out once per text on each
// thread: the same few statements are made again at every operation (a scan at the till makes
// several), and numbering and hashing their texts each time cost more than sending them.
struct TestoNoto {
    QByteArray sql;
    QByteArray nomeTenuto;  // empty until a kept statement of the text is made
};

TestoNoto& testoNoto(const QString& sql)
{
    thread_local QHash<QString, std::shared_ptr<TestoNoto>> noti;
    // Most texts are the procedures' own, made once: the same string again is found without
    // hashing its thousands of letters. A string kept here holds its data, so a string with the
    // same data, start and length is the same text.
    struct Recente {
        QString sql;
        std::shared_ptr<TestoNoto> noto;
    };
    thread_local Recente recenti[8];
    thread_local int prossimo = 0;
    for (const Recente& r : recenti)
        if (r.noto && sql.isSharedWith(r.sql) && sql.constData() == r.sql.constData() && sql.size() == r.sql.size())
            return *r.noto;
    auto it = noti.find(sql);
    if (it == noti.end()) {
        if (noti.size() >= 512)
            noti.clear();
        it = noti.insert(sql, std::make_shared<TestoNoto>(TestoNoto{numerati(sql), QByteArray()}));
    }
    // A literal has no data of its own to be known by (it shares data with nothing, not even
    // itself); its hash is what finds it.
    if (sql.isSharedWith(sql)) {
        recenti[prossimo] = Recente{sql, *it};
        prossimo = (prossimo + 1) % int(std::size(recenti));
    }
    return **it;
}

}  // namespace

Comando::Comando(Connection& cn, const QString& sql, Durata durata) : cn_(&cn), tenuto_(durata == PerConnessione)
{
    TestoNoto& t = testoNoto(sql);
    sql_ = t.sql;
    if (!tenuto_) {
        nome_ = nomeDi(sql_, false);
        return;
    }
    if (t.nomeTenuto.isEmpty())
        t.nomeTenuto = nomeDi(sql_, true);
    nome_ = t.nomeTenuto;
}

Comando::~Comando()
{
    libera();
}

void Comando::fallisce(const QString& codice, const QString& testo)
{
    const Failure f(codice, testo.trimmed(), QStringLiteral("Query"));
    cn_->setFailure(f);
    throw f;
}

void Comando::fallisce(pg_conn* c, pg_result* r)
{
    const Failure f = erroreDi(*cn_, c, r);
    PQclear(r);
    fallisce(f.numero, f.descrizione);
}

bool Comando::pronto(pg_conn* c) const
{
    return tenuto_ ? cn_->holdsNamed(nome_) : su_ == c;
}

void Comando::prepara()
{
    pg_conn* c = cn_->pgConn();
    if (!c)
        fallisce(QStringLiteral("08003"), QStringLiteral("Connessione non aperta"));
    if (PGresult* r = prepara(c))
        fallisce(c, r);
}

PGresult* Comando::prepara(pg_conn* c)
{
    if (pronto(c))
        return nullptr;
    PGresult* r = PQprepare(c, nome_.constData(), sql_.constData(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        return r ? r : PQmakeEmptyPGresult(c, PGRES_FATAL_ERROR);
    PQclear(r);
    if (tenuto_)
        cn_->noteNamed(nome_, true);
    else
        su_ = c;
    return nullptr;
}

PGresult* Comando::invia(pg_conn* c, const QList<const char*>& valori)
{
    if (PGresult* r = prepara(c))
        return r;
    PGresult* r = PQexecPrepared(c, nome_.constData(), int(valori.size()), valori.constData(), nullptr, nullptr, 0);
    const ExecStatusType st = PQresultStatus(r);
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
        esito_ = r;
        return nullptr;
    }
    // No result at all (the statement could not even be sent) is a failure too, not rows of none.
    return r ? r : PQmakeEmptyPGresult(c, PGRES_FATAL_ERROR);
}

void Comando::libera()
{
    if (accodati_ > 0)
        raccogli();  // answers nobody waits for: the connection must leave the pipeline
    PQclear(esito_);
    esito_ = nullptr;
    riga_ = -1;
    if (!su_)
        return;
    pg_conn* c = cn_->pgConn();
    if (c == su_ && PQstatus(c) == CONNECTION_OK) {
        // A failed transaction refuses every statement: the connection is not pooled again with
        // the statement still on it.
        if (PQtransactionStatus(c) == PQTRANS_INERROR) {
            cn_->markUnclean();
        } else {
            PGresult* r = PQexec(c, ("DEALLOCATE " + nome_).constData());
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                cn_->markUnclean();
            PQclear(r);
        }
    }
    su_ = nullptr;
}

Comando& Comando::esegui(const QVariantList& valori)
{
    if (accodati_ > 0)
        fallisce(QStringLiteral("55000"), QStringLiteral("Esecuzioni accodate ancora da raccogliere"));
    PQclear(esito_);
    esito_ = nullptr;
    riga_ = -1;
    pg_conn* c = cn_->pgConn();
    if (!c)
        fallisce(QStringLiteral("08003"), QStringLiteral("Connessione non aperta"));
    // Rows of a query left unread are dropped, as the driver does before its next statement.
    if (PQtransactionStatus(c) == PQTRANS_ACTIVE)
        while (PGresult* r = PQgetResult(c))
            PQclear(r);
    const bool fuori = PQtransactionStatus(c) == PQTRANS_IDLE;  // no transaction begun
    if (const std::optional<Failure> f = Query::valoriNonAmmessi(valori))
        fallisce(f->numero, f->descrizione);

    QList<const char*> puntatori;
    const QByteArray testi = testiDi(valori, puntatori);
    PGresult* r = invia(c, puntatori);
    if (r && tenuto_ && fuori) {
        // The server no longer has the kept statement as it was (DISCARD, a changed table):
        // prepared anew.
        const QByteArray stato = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        if (stato == "26000" || stato == "0A000") {
            PQclear(r);
            cn_->noteNamed(nome_, false);
            PQclear(PQexec(c, ("DEALLOCATE " + nome_).constData()));
            r = invia(c, puntatori);
        }
    }
    if (r && cn_->replaceIfDropped(fuori)) {
        PQclear(r);
        su_ = nullptr;
        c = cn_->pgConn();  // open again: replaceIfDropped said so
        r = invia(c, puntatori);
    }
    if (r && !cn_->isOpen()) {
        // Dropped and not opened again: c has gone with it, and the open's failure tells why.
        PQclear(r);
        su_ = nullptr;
        const Failure f = cn_->lastFailure();
        fallisce(f.numero, f.descrizione);
    }
    if (r)
        fallisce(c, r);
    cn_->noteSuccess();
    return *this;
}

void Comando::inUnaTransazione(Connection& cn, const QList<Passo>& passi)
{
    if (passi.isEmpty())
        return;
    Transazione(cn, passi).raccogli();
}

Comando::Transazione::Transazione(Connection& cn, const QList<Passo>& passi) : cn_(cn), passi_(passi)
{
    if (passi_.isEmpty())
        return;
    for (const Passo& p : passi_) {
        if (const std::optional<Failure> f = Query::valoriNonAmmessi(p.valori))
            p.comando->fallisce(f->numero, f->descrizione);
        QList<const char*> puntatori;
        testi_.append(testiDi(p.valori, puntatori));
        puntatori_.append(puntatori);
    }
    invia();
}

Comando::Transazione::~Transazione()
{
    if (!inviato_)
        return;
    qsizetype colpevole = 0;
    PQclear(risposte(&colpevole));
    dimentica();
    pg_conn* c = cn_.pgConn();
    if (c && PQtransactionStatus(c) != PQTRANS_IDLE)
        PQclear(PQexec(c, "ROLLBACK"));
}

void Comando::Transazione::dimentica()
{
    for (const Passo& p : passi_) {
        PQclear(p.comando->esito_);
        p.comando->esito_ = nullptr;
        p.comando->riga_ = -1;
    }
}

void Comando::Transazione::invia()
{
    pg_conn* c = cn_.pgConn();
    if (!c)
        passi_.first().comando->fallisce(QStringLiteral("08003"), QStringLiteral("Connessione non aperta"));
    dimentica();
    for (const Passo& p : passi_)
        if (PGresult* r = p.comando->prepara(c))
            p.comando->fallisce(c, r);
    if (PQtransactionStatus(c) != PQTRANS_IDLE || !PQenterPipelineMode(c))
        passi_.first().comando->fallisce(QStringLiteral("25001"), QStringLiteral("Transazione già aperta"));
    bool inviato = PQsendQueryParams(c, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
                   PQsendQueryParams(c, kPianiFissi, 0, nullptr, nullptr, nullptr, nullptr, 0);
    for (qsizetype i = 0; inviato && i < passi_.size(); ++i)
        inviato = PQsendQueryPrepared(c, passi_[i].comando->nome_.constData(), int(puntatori_[i].size()), puntatori_[i].constData(),
                                      nullptr, nullptr, 0);
    inviati_ = inviato && PQsendQueryParams(c, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) && PQpipelineSync(c);
    inviato_ = true;
}

PGresult* Comando::Transazione::risposte(qsizetype* colpevole)
{
    inviato_ = false;
    pg_conn* c = cn_.pgConn();
    // The answers in order: BEGIN, the plan setting, each statement, COMMIT, then the end of the
    // round trip. The first failure is the one told; what follows it was not run.
    constexpr qsizetype kPrima = 2;
    PGresult* errore = nullptr;
    const qsizetype attesi = inviati_ ? passi_.size() + kPrima + 1 : 0;
    for (qsizetype i = 0; i < attesi; ++i) {
        PGresult* r = PQgetResult(c);
        while (PGresult* altro = PQgetResult(c))  // a command ends with a null
            PQclear(altro);
        const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        const bool riuscito = st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK;
        if (i >= kPrima && i < passi_.size() + kPrima && riuscito) {
            passi_[i - kPrima].comando->esito_ = r;
            continue;
        }
        if (!errore && !riuscito && st != PGRES_PIPELINE_ABORTED) {
            errore = r ? r : PQmakeEmptyPGresult(c, PGRES_FATAL_ERROR);
            *colpevole = qBound<qsizetype>(0, i - kPrima, passi_.size() - 1);
            continue;
        }
        PQclear(r);
    }
    if (inviati_)
        while (PGresult* r = PQgetResult(c)) {  // the end of the round trip
            const bool fine = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (fine)
                break;
        }
    PQexitPipelineMode(c);
    if (!inviati_ && !errore)
        errore = PQmakeEmptyPGresult(c, PGRES_FATAL_ERROR);
    return errore;
}

void Comando::Transazione::raccogli()
{
    if (!inviato_)
        return;
    pg_conn* c = cn_.pgConn();
    for (int tentativo = 0;; ++tentativo) {
        qsizetype colpevole = 0;
        PGresult* errore = risposte(&colpevole);
        if (!errore) {
            cn_.noteSuccess();
            return;
        }
        dimentica();
        if (PQtransactionStatus(c) != PQTRANS_IDLE)
            PQclear(PQexec(c, "ROLLBACK"));
        // Kept statements the server no longer has as they were (DISCARD, a changed table) are
        // prepared anew and the round trip sent once more: nothing of it was kept.
        const QByteArray stato = PQresultErrorField(errore, PG_DIAG_SQLSTATE);
        if (tentativo == 0 && (stato == "26000" || stato == "0A000")) {
            PQclear(errore);
            for (const Passo& p : passi_)
                if (p.comando->tenuto_) {
                    cn_.noteNamed(p.comando->nome_, false);
                    PQclear(PQexec(c, ("DEALLOCATE " + p.comando->nome_).constData()));
                }
            invia();
            continue;
        }
        passi_[colpevole].comando->fallisce(c, errore);
    }
}

bool Comando::next()
{
    if (!esito_ || riga_ + 1 >= PQntuples(esito_))
        return false;
    ++riga_;
    return true;
}

QVariant Comando::value(int i) const
{
    if (!esito_ || riga_ < 0 || riga_ >= PQntuples(esito_) || i < 0 || i >= PQnfields(esito_))
        return {};
    return colonna(esito_, riga_, i);
}

void Comando::accoda(const QVariantList& valori)
{
    accoda(*this, valori);
}

void Comando::accoda(Comando& variante, const QVariantList& valori)
{
    pg_conn* c = cn_->pgConn();
    if (!c)
        fallisce(QStringLiteral("08003"), QStringLiteral("Connessione non aperta"));
    if (variante.cn_ != cn_)
        fallisce(QStringLiteral("55000"), QStringLiteral("Variante su un'altra connessione"));
    // Nothing can be prepared once the pipeline is open: a variant comes prepared.
    if (&variante != this && accodati_ > 0 && !variante.pronto(c)) {
        raccogli();
        fallisce(QStringLiteral("55000"), QStringLiteral("Variante non preparata prima della pipeline"));
    }
    if (accodati_ == 0) {
        if (PQpipelineStatus(c) != PQ_PIPELINE_OFF)
            fallisce(QStringLiteral("55000"), QStringLiteral("Connessione già in una pipeline"));
        if (PQtransactionStatus(c) == PQTRANS_ACTIVE)
            while (PGresult* r = PQgetResult(c))
                PQclear(r);
        if (PGresult* errore = prepara(c))
            fallisce(c, errore);
        if (PGresult* errore = variante.prepara(c))
            fallisce(c, errore);
        if (PQenterPipelineMode(c) != 1) {
            const Failure f = erroreDi(*cn_, c, nullptr);
            fallisce(f.numero, f.descrizione);
        }
    }
    if (const std::optional<Failure> f = Query::valoriNonAmmessi(valori)) {
        if (accodati_ > 0)
            raccogli();
        else
            PQexitPipelineMode(c);
        fallisce(f->numero, f->descrizione);
    }
    QList<const char*> puntatori;
    const QByteArray testi = testiDi(valori, puntatori);
    if (PQsendQueryPrepared(c, variante.nome_.constData(), int(puntatori.size()), puntatori.constData(), nullptr, nullptr, 0) != 1) {
        const Failure f = erroreDi(*cn_, c, nullptr);
        if (accodati_ > 0)
            raccogli();
        else
            PQexitPipelineMode(c);
        fallisce(f.numero, f.descrizione);
    }
    ++accodati_;
    // Sent on now, a few at a time: the server works on them while the caller prepares the next.
    if (accodati_ % 8 == 0 && PQflush(c) != 0) {
        const Failure f = erroreDi(*cn_, c, nullptr);
        raccogli();
        fallisce(f.numero, f.descrizione);
    }
}

Comando::Esiti Comando::raccogli()
{
    Esiti esiti;
    if (accodati_ == 0)
        return esiti;
    pg_conn* c = cn_->pgConn();
    const qsizetype attesi = accodati_;
    accodati_ = 0;
    if (!c || PQpipelineSync(c) != 1) {
        esiti.errore = erroreDi(*cn_, c, nullptr);
        cn_->markUnclean();
        cn_->setFailure(*esiti.errore);
        return esiti;
    }
    // One answer per run, each followed by a null, then the sync's own. A run may also come a
    // row at a time (the connection's single-row mode left on by the driver's last query reaches
    // the first run of a pipeline), ended by an answer of no rows.
    bool sincronizzato = false;
    QList<QVariantList> righe;
    for (qsizetype letti = 0; !sincronizzato;) {
        PGresult* r = PQgetResult(c);
        if (!r) {
            if (PQstatus(c) != CONNECTION_OK) {
                if (!esiti.errore)
                    esiti.errore = erroreDi(*cn_, c, nullptr);
                break;
            }
            continue;
        }
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_PIPELINE_SYNC) {
            sincronizzato = true;
        } else if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK || st == PGRES_SINGLE_TUPLE) {
            const int colonne = PQnfields(r);
            for (int i = 0; i < PQntuples(r); ++i) {
                QVariantList riga;
                riga.reserve(colonne);
                for (int j = 0; j < colonne; ++j)
                    riga.append(colonna(r, i, j));
                righe.append(std::move(riga));
            }
            if (st != PGRES_SINGLE_TUPLE) {
                if (!esiti.errore && letti < attesi)
                    esiti.righe.append(std::move(righe));
                righe.clear();
                ++letti;
            }
        } else if (st == PGRES_PIPELINE_ABORTED) {
            righe.clear();
            ++letti;
        } else {
            if (!esiti.errore)
                esiti.errore = erroreDi(*cn_, c, r);
            righe.clear();
            ++letti;
        }
        PQclear(r);
    }
    if (!sincronizzato || PQexitPipelineMode(c) != 1)
        cn_->markUnclean();
    if (esiti.errore)
        cn_->setFailure(*esiti.errore);
    else
        cn_->noteSuccess();
    return esiti;
}

namespace {

// A value in COPY's text form: \N for null; backslash, tab and line ends escaped.
void copiaValore(QByteArray& out, const QVariant& v)
{
    bool nullo = false;
    const QByteArray t = testo(v, nullo);
    if (nullo) {
        out += "\\N";
        return;
    }
    for (const char ch : t) {
        switch (ch) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += ch;
        }
    }
}

}  // namespace

Comando::Copia::Copia(Connection& cn, const QString& tabella, const QStringList& colonne)
    : cn_(cn), sql_(QStringLiteral("COPY %1 (%2) FROM STDIN").arg(tabella, colonne.join(u',')).toUtf8())
{
}

Comando::Copia::~Copia()
{
    if (inAttesa_) {
        pg_conn* c = cn_.pgConn();
        while (PGresult* r = c ? PQgetResult(c) : nullptr)
            PQclear(r);
    }
}

void Comando::Copia::invia(const QList<QVariantList>& righe)
{
    raccogli();
    pg_conn* c = cn_.pgConn();
    if (!c)
        throw Failure(QStringLiteral("08003"), QStringLiteral("Connessione non aperta"), QStringLiteral("Query"));
    // A result the driver left unread (a read of rows one at a time) goes first.
    if (PQtransactionStatus(c) == PQTRANS_ACTIVE)
        while (PGresult* r = PQgetResult(c))
            PQclear(r);
    QByteArray dati;
    for (const QVariantList& riga : righe) {
        for (qsizetype i = 0; i < riga.size(); ++i) {
            if (i > 0)
                dati += '\t';
            copiaValore(dati, riga.at(i));
        }
        dati += '\n';
    }
    PGresult* r = PQexec(c, sql_.constData());
    if (PQresultStatus(r) != PGRES_COPY_IN) {
        const Failure f = erroreDi(cn_, c, r);
        PQclear(r);
        cn_.setFailure(f);
        throw f;
    }
    PQclear(r);
    if (PQputCopyData(c, dati.constData(), int(dati.size())) != 1 || PQputCopyEnd(c, nullptr) != 1) {
        const Failure f = erroreDi(cn_, c, nullptr);
        cn_.markUnclean();
        cn_.setFailure(f);
        throw f;
    }
    inAttesa_ = true;
}

void Comando::Copia::raccogli()
{
    if (!inAttesa_)
        return;
    inAttesa_ = false;
    pg_conn* c = cn_.pgConn();
    std::optional<Failure> errore;
    while (PGresult* r = c ? PQgetResult(c) : nullptr) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && !errore)
            errore = erroreDi(cn_, c, r);
        PQclear(r);
    }
    if (errore) {
        cn_.setFailure(*errore);
        throw *errore;
    }
}
