/*
 * Turns the records of a distributor's catalogue into rows of Prodotti and Uscite. Riga sets the
 * record in hand, AP starts an issue and finds or makes its title, FS, FO and APEstensione add
 * columns, and SalvaUscita and SalvaProdotto queue the rows. The queue (voci_) grows under one
 * savepoint until Invia sends it; after a failure Invia rolls back and rigioca repeats it one
 * statement at a time. TitoliLeggi must run before the first record, since it fills the titles and
 * publishers kept in memory. Passo commits a full batch and opens the next transaction; Completa
 * makes the last commit.
 */
#include "inforiv/caricamento/CaricamentoCatalogo.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include "core/Comando.h"
#include "core/Contatori.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "documents/engine/Magazzino.h"
#include "inforiv/InfoRivFormat.h"
#include "inforiv/InfoRivLetture.h"
#include "inforiv/lookups/Anagrafiche.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Cp1252.h"
#include "platform/Failure.h"

using Esito = CaricamentoCatalogo::Esito;

namespace {

// The columns of a saved row, in the order of their statements.
enum U {
    // A column's position here is both its index in the row and the place of its name in kUscite,
    // so the two lists change together. The run from uIDAssociazione to uGiacenza must stay
    // unbroken, because the FS update walks it as the half-open range kPrimaFS to kDopoFS.
    uIDUscita, uIDProd, uIDDL, uInfoRiv, uDataUltimaModifica, uIDIva, uIDEditore, uIDSottoEditore, uIDProdotto,
    uNumeroCopertina, uDataUscita, uSottotitolo, uPrezzoCopertina, uPrezzoNetto, uCodiceInfoRete, uAddon,
    uBarcodeAddon, uSovrascontoNatale, uIDAssociazione, uCopieFornite, uCopieRese, uEsaurito,
    uMaterialePubblicitario, uPrezzoCessione, uScontoEdicola, uSovraprezzoEuro, uCopieCCdep, uDataPresuntaFattCD,
    uFascicoloGuidaPaccotti, uNoteNumeroDistributore, uDataResa, uGiacenza, uScorporoIVA, uNumeroConInserti,
    uDescrizioneInserti, uPercentualeSovrascontoNatale, uMultiploPerPaccotti, uCodiceBanded, uFlagContoDepositoFatt,
    uDataFattRestante50, uCodiceBuono, uDescrizioneBuonoSconto, uPrezzoBuonoScontoEuro, uDataInizioPromozione,
    uScadBuono, uUltNum, uFlagScad, uDataResaBuono, uCopieResaBuono, uN
};
// A name left out still compiles: the names after it shift against U and the last element becomes
// a null pointer.
const char* const kUscite[uN] = {
    "IDUscita", "IDProd", "IDDL", "InfoRiv", "DataUltimaModifica", "IDIva", "IDEditore", "IDSottoEditore", "IDProdotto",
    "NumeroCopertina", "DataUscita", "Sottotitolo", "PrezzoCopertinaEuroDistributore", "PrezzoNetto", "CodiceInfoRete",
    "Addon", "BarcodeAddon", "SovrascontoNatale", "IDAssociazione", "CopieFornite", "CopieRese", "Esaurito",
    "MaterialePubblicitario", "PrezzoCessione", "ScontoEdicola", "SovraprezzoEuro", "CopieCCdep", "DataPresuntaFattCD",
    "FascicoloGuidaPaccotti", "NoteNumeroDistributore", "DataResa", "Giacenza", "ScorporoIVA", "NumeroConInserti",
    "DescrizioneInserti", "PercentualeSovrascontoNatale", "MultiploPerPaccotti", "CodiceBanded", "FlagContoDepositoFatt",
    "DataFattRestante50", "CodiceBuono", "DescrizioneBuonoSconto", "PrezzoBuonoScontoEuro", "DataInizioPromozione",
    "ScadBuono", "UltNum", "FlagScad", "DataResaBuono", "CopieResaBuono",
};
// The FS columns, written again on a stored issue by the file route.
constexpr int kPrimaFS = uIDAssociazione, kDopoFS = uScorporoIVA;

// pIDProd has to stay first: upsertProdotto takes position 0 as the conflict key and updates the
// columns from 1 on.
enum P {
    pIDProd, pIDDL, pInfoRiv, pCodiceTestata, pTestata, pIDPeriodicita, pCodiceInfoRete, pBarcodeTitolo,
    pIDTipoProdotto, pIDSegmentoMercato, pNumeroUsciteTotali, pGiorniScadenzaResa, pIDEditore, pIDSottoEditore,
    pSottotitolo, pCodiceCollezione, pCodiceBandedAssociato, pPubblicazione50, pCodiceMultiedizione, pN
};
const char* const kProdotti[pN] = {
    "IDProd", "IDDL", "InfoRiv", "CodiceTestata", "Testata", "IDPeriodicita", "CodiceInfoRete", "BarcodeTitolo",
    "IDTipoProdotto", "IDSegmentoMercato", "NumeroUsciteTotali", "GiorniScadenzaResa", "IDEditore", "IDSottoEditore",
    "Sottotitolo", "CodiceCollezione", "CodiceBandedAssociato", "Pubblicazione50", "CodiceMultiedizione",
};

QString insertSql(const char* tabella, const char* const* colonne, int n)
{
    // With the columns A and B of a table T the result is INSERT INTO T (A,B) VALUES (?,?), so the
    // values are bound in enum order.
    QStringList c, v;
    for (int i = 0; i < n; ++i) {
        c << QString::fromLatin1(colonne[i]);
        v << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QString::fromLatin1(tabella), c.join(u','), v.join(u','));
}

// Issue rows sent by COPY this many at a time: the server adds one lot while the next is read.
constexpr int kUsciteInsieme = 250;

QString upsertProdotto()
{
    QStringList set;
    // Starts at 1 to leave the key out of the SET list. A title saved again overwrites its other
    // columns with the values in hand, nulls included.
    for (int i = 1; i < pN; ++i)
        set << QStringLiteral("%1 = EXCLUDED.%1").arg(QString::fromLatin1(kProdotti[i]));
    return insertSql("Prodotti", kProdotti, pN) + QStringLiteral(" ON CONFLICT (IDProd) DO UPDATE SET ") + set.join(u',');
}

QString rtrim(QString s)
{
    // Cuts trailing spaces alone: leading blanks are part of a code and stay, as do tabs.
    qsizetype e = s.size();
    while (e > 0 && s[e - 1] == QLatin1Char(' '))
        --e;
    s.truncate(e);
    return s;
}

// Blank as the classic Trim sees it: nothing but spaces.
bool vuoto(const QString& s)
{
    for (const QChar c : s)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// One name serves both Invia's stretch and rigioca's single statements; the two do not nest,
// because Invia releases its savepoint before it calls rigioca.
const QString kPunto = QStringLiteral("caricamento");

}  // namespace

// A statement queued with its values, or an error record to write in its place.
struct CaricamentoCatalogo::Voce {
    // Not owned. It points to a command held by the CaricamentoCatalogo, which must outlive the
    // queue entry because rigioca may run it again.
    Comando* comando = nullptr;
    QVariantList valori;
    QString messaggio;  // an error record, when there is no statement
    QString tipo, riga;
    qint32 n = 0;
    // A statement whose failure is recorded with this message and the load goes on.
    QString seFallisce, procedura;
    bool fatale = false;  // ... and the load ends
};

CaricamentoCatalogo::CaricamentoCatalogo(Connection& cn, qint32 IDDL, Opzioni opzioni) : cn_(cn), IDDL_(IDDL), opz_(std::move(opzioni))
{
    editore_ = 0;
    sottoEditore_ = 0;
    // Read once, so a load that runs past midnight writes the same DataUltimaModifica on its
    // issues.
    oggi_ = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    insUscita_ = std::make_unique<Comando>(cn_, insertSql("Uscite", kUscite, uN));
    QStringList colonne;
    for (const char* c : kUscite)
        colonne << QString::fromLatin1(c);
    copiaUscite_ = std::make_unique<Comando::Copia>(cn_, QStringLiteral("Uscite"), colonne);
    salvaProdotto_ = std::make_unique<Comando>(cn_, upsertProdotto());
    // Takes the 14 FS columns except the stock, which moves by difference through muoviGiacenza_.
    // That makes 13 values, with IDUscita as the 14th parameter; FSSuEsistente builds its list in
    // this same order.
    QStringList set;
    for (int c = kPrimaFS; c < kDopoFS; ++c)
        if (c != uGiacenza)
            set << QStringLiteral("%1 = ?").arg(QString::fromLatin1(kUscite[c]));
    aggiornaFS_ = std::make_unique<Comando>(cn_, QStringLiteral("UPDATE Uscite SET ") + set.join(u',') + QStringLiteral(" WHERE IDUscita = ?"));
    muoviGiacenza_ = std::make_unique<Comando>(cn_, GiacenzaMuoviSql());
    segmento_ = std::make_unique<Comando>(cn_, SegmentoMercatoUpdateSql());
    periodicita_ = std::make_unique<Comando>(cn_, PeriodicitaUpdateSql());
    // Every statement of the pipeline is prepared before it opens.
    for (Comando* c : {insUscita_.get(), salvaProdotto_.get(), aggiornaFS_.get(), muoviGiacenza_.get(), segmento_.get(), periodicita_.get()})
        c->prepara();
}

CaricamentoCatalogo::~CaricamentoCatalogo()
{
    // Answers nobody waits for any more (a run that ended by a failure): dropped.
    righeUscite_.clear();
    // The COPY is let go before the pipeline's answers are read. Statements are still queued on
    // insUscita_ only if an exception left Invia between accoda and raccogli.
    copiaUscite_.reset();
    if (insUscita_ && insUscita_->accodati() > 0)
        insUscita_->raccogli();
}

void CaricamentoCatalogo::TitoliLeggi()
{
    Invia();
    // Made here and nowhere else: editore uses this pointer unchecked, so a record handled before
    // TitoliLeggi would dereference null.
    editori_ = std::make_unique<EditoriInMemoria>(cn_);
    for (auto [tabella, chiave, dove] : {std::tuple{"SegmentiMercato", "IDSegmentoMercato", &segmenti_},
                                         std::tuple{"Periodicita", "IDPeriodicita", &periodi_}}) {
        Query r(cn_, QStringLiteral("SELECT %1, Descrizione FROM %2").arg(QLatin1String(chiave), QLatin1String(tabella)));
        r.execOrThrow();
        while (r.next())
            dove->insert(ColonnaIntero(r.value(0)), r.value(1));
    }
    // Decides whether a title code is matched among the titles of all distributors or among those
    // of IDDL_ alone.
    const bool tutti = opz_.titoli == Titoli::Tutti;
    Query q(cn_,
            QStringLiteral("SELECT CodiceTestata, IDProd, IDEditore, IDSottoEditore FROM Prodotti WHERE CodiceTestata IS NOT NULL") +
                (tutti ? QString() : QStringLiteral(" AND IDDL = ?")) + QStringLiteral(" ORDER BY IDProd"),
            tutti ? QVariantList() : QVariantList{IDDL_});
    q.execOrThrow();
    while (q.next()) {
        // Rows come in IDProd order and the first one wins, so when several titles share a key the
        // issues go to the one with the lowest IDProd.
        const QString k = chiaveTitolo(q.value(0).toString());
        if (!titoli_.contains(k))
            titoli_.insert(k, Titolo{ColonnaIntero(q.value(1)), q.value(2), q.value(3)});
    }
}

void CaricamentoCatalogo::Riga(const QByteArray& line, const QString& tipo, qint32 n)
{
    bytes_ = line;
    line_ = Cp1252::ToUnicode(line);
    tipo_ = tipo;
    n_ = n;
}

qint32 CaricamentoCatalogo::chiave(const QString& nome, QList<int>& scorta, int blocco)
{
    // Keys are drawn in blocks and handed out from the front. The queue is emptied first, because
    // the counter is read on the same connection that may still have a COPY open.
    if (scorta.isEmpty()) {
        Invia();
        scorta = ContatoreChiaviOrThrow(cn_, nome, blocco);
        if (scorta.isEmpty())
            throw Fallimento(QStringLiteral("Nessuna chiave"), nome);
    }
    return scorta.takeFirst();
}

// The publishers come from memory (EditoriInMemoria, read at the start); the write a call needs
// goes with the rows, and a failure of it ends the load as a publisher that cannot be made does.
qint32 CaricamentoCatalogo::editore(const QString& codice, const QString& nome, const QString& errore)
{
    std::optional<EditoriInMemoria::Scrittura> w;
    // The callback runs when a publisher needs a new key, and it may flush the queue through
    // Invia. That happens before the accoda below, so the publisher's own write is not split from
    // its error settings.
    const qint32 id = editori_->EditoreUpdate(codice, nome, [&] { return chiave(QStringLiteral("IDSoggetto"), chiaviSoggetti_, 1000); }, &w);
    if (w) {
        // One command per SQL text, kept for the life of the object because queue entries hold its
        // address.
        std::unique_ptr<Comando>& c = scritture_[w->sql];
        if (!c)
            c = std::make_unique<Comando>(cn_, w->sql);
        accoda(*c, w->valori);
        // accoda has just appended this entry and does not empty voci_, so last() is the
        // publisher's write. The message takes effect only if rigioca finds this statement
        // failing.
        voci_.last().seFallisce = errore;
        voci_.last().procedura = QStringLiteral("EditoreUpdate");
        voci_.last().fatale = true;
    }
    return id;
}

std::optional<qint32> CaricamentoCatalogo::tipoProdotto(const QString& lettera)
{
    if (const auto it = tipi_.constFind(lettera); it != tipi_.cend())
        return it.value();
    Invia();
    const auto id = TipoProdottoGetID(cn_, lettera);
    // A letter without a type is not remembered and would be looked up again; nuovoProdotto ends
    // the load in that case.
    if (id)
        tipi_.insert(lettera, *id);
    return id;
}

// A reference row: once a description that is not blank was given, the stored one is not blank
// (or null) and no later call changes it.
bool CaricamentoCatalogo::riferimento(const QString& tabella, const QString& chiave, const QString& descrizione,
                                      const std::function<bool()>& chiama)
{
    // The separator keeps table and key apart from what follows. A blank description is remembered
    // under its own text and a filled one under the 0x1e mark, so a filled description arriving
    // after a blank one still goes through, while anything after the filled one is skipped.
    const QString radice = tabella + chiave + QChar(0x1f);
    const QString fatto = vuoto(descrizione) ? radice + descrizione : radice + QChar(0x1e);
    if (fatti_.contains(radice + QChar(0x1e)) || fatti_.contains(fatto))
        return true;
    // The call below runs its own statements on the connection, so the queued ones go first. A
    // failed call is not remembered and will be tried again.
    Invia();
    if (!chiama())
        return false;
    fatti_.insert(fatto);
    return true;
}

// The issue rows of a stretch go by COPY as they come; the other statements wait for the end of
// the stretch and go after them in one pipeline (an update may be of an issue row of the same
// stretch).
// A market segment or periodicity as SegmentoMercatoUpdate and Periodicita keep them, known from
// the rows read at the start: only a call that changes a row is sent, with the rows.
void CaricamentoCatalogo::riferimentoAccoda(Comando& c, QHash<qint32, QVariant>& righe, qint32 chiave, const QString& descrizione,
                                            const QString& errore, const QString& procedura)
{
    const auto it = righe.constFind(chiave);
    if (it != righe.cend()) {
        // A null description stays; a filled one stays; a blank one takes the given one.
        if (it->isNull() || !vuoto(it->toString()) || it->toString() == descrizione)
            return;
    }
    // Memory changes at once, before the statement is sent, so a second record with the same key
    // in this stretch queues nothing. For example, a stored blank with "SPORT" given is sent, and
    // a later "MODA" for that key is ignored.
    righe.insert(chiave, descrizione);
    accoda(c, {chiave, descrizione});
    // With fatale left false, a failure of this write is logged and the load goes on without the
    // row.
    voci_.last().seFallisce = errore;
    voci_.last().procedura = procedura;
}

void CaricamentoCatalogo::accoda(Comando& c, const QVariantList& valori)
{
    // The savepoint opens with the first statement of a stretch, so a failure undoes this stretch
    // and not the earlier ones of the same batch. It needs a transaction already open on the
    // connection.
    if (!puntoAperto_) {
        if (!cn_.savepoint(kPunto))
            throw Failure(QString::fromLatin1(kAnagrafica), cn_.lastFailure().descrizione, QStringLiteral("savepoint"));
        puntoAperto_ = true;
    }
    // The entry keeps the record's type, text and number, because by the time the statement is
    // sent tipo_, line_ and n_ may belong to a later record.
    voci_.append(Voce{&c, valori, QString(), tipo_, line_, n_, QString(), QString()});
    if (&c != insUscita_.get()) {
        // An index and not a pointer, since voci_ may move its elements as it grows. A title
        // therefore reaches the server after issue rows that name it, which an immediate foreign
        // key on IDProd would refuse.
        dopo_.append(voci_.size() - 1);
        return;
    }
    // The row is held twice: here until its lot is sent, and in voci_ so that rigioca can insert
    // it singly if the COPY fails.
    righeUscite_.append(valori);
    if (righeUscite_.size() >= kUsciteInsieme)
        inviaUscite();
}

void CaricamentoCatalogo::inviaUscite()
{
    // After a failed lot no more are sent in this stretch. The rows that pile up are dropped by
    // Invia and come back from voci_ in the replay.
    if (guasto_ || righeUscite_.isEmpty())
        return;
    // The failure is stored and not thrown, so accoda can be called at any point of a record;
    // Invia takes it up at the end of the stretch.
    Confine([&] { copiaUscite_->invia(righeUscite_); }, [&](const Failure& f) { guasto_ = f; });
    righeUscite_.clear();
}

void CaricamentoCatalogo::scriviErrore(const Voce& v)
{
    LogInfoRivError(IDDL_, v.messaggio, v.tipo, v.riga, QStringLiteral("0"));
}

void CaricamentoCatalogo::Invia()
{
    if (voci_.isEmpty())
        return;
    // Sends the last lot, which may hold fewer than kUsciteInsieme rows.
    inviaUscite();
    std::optional<Failure> errore = std::exchange(guasto_, std::nullopt);
    if (!errore)
        Confine([&] { copiaUscite_->raccogli(); }, [&](const Failure& f) { errore = f; });
    righeUscite_.clear();
    if (!errore && !dopo_.isEmpty()) {
        // Commands made during the load, such as the publisher writes of editore, were not
        // prepared by the constructor. They are prepared before the first one enters the pipeline.
        for (const qsizetype i : std::as_const(dopo_))
            voci_[i].comando->prepara();
        // insUscita_ serves here as the carrier of the pipeline; its own INSERT runs only in
        // rigioca, since issue rows normally go by COPY.
        for (const qsizetype i : std::as_const(dopo_))
            insUscita_->accoda(*voci_[i].comando, voci_[i].valori);
        errore = insUscita_->raccogli().errore;
    }
    dopo_.clear();
    if (puntoAperto_) {
        // Rolling back to a savepoint leaves it in place, so the release below is needed after a
        // failure as well as after a success.
        if (errore) {
            if (!cn_.rollbackToSavepoint(kPunto))
                throw Failure(QString::fromLatin1(kAnagrafica), cn_.lastFailure().descrizione, QStringLiteral("rollback"));
        }
        if (!cn_.releaseSavepoint(kPunto))
            throw Failure(QString::fromLatin1(kAnagrafica), cn_.lastFailure().descrizione, QStringLiteral("release"));
        puntoAperto_ = false;
    }
    if (errore) {
        // voci_ is still whole at this point, error records included, and rigioca writes those in
        // their place between the statements.
        rigioca();
        return;
    }
    // The queue is emptied before the error records are written. They keep the order in which the
    // records were read.
    const QList<Voce> voci = std::exchange(voci_, {});
    for (const Voce& v : voci)
        if (!v.comando)
            scriviErrore(v);
}

// The stretch sent again a statement at a time, each under its own savepoint, so that the one
// that fails is known and handled alone.
void CaricamentoCatalogo::rigioca()
{
    // The entries move to a local list, so if a throw below ends the loop the ones after the
    // failing statement are dropped, while those before it stay applied in the open transaction.
    const QList<Voce> voci = std::exchange(voci_, {});
    for (const Voce& v : voci) {
        if (!v.comando) {
            scriviErrore(v);
            continue;
        }
        if (!cn_.savepoint(kPunto))
            throw Failure(QString::fromLatin1(kAnagrafica), cn_.lastFailure().descrizione, QStringLiteral("savepoint"));
        const std::optional<Failure> f = Confine([&] {
            v.comando->esegui(v.valori);
            return std::optional<Failure>();
        }, [](const Failure& fl) { return std::optional<Failure>(fl); });
        // Undoes the failed statement alone and makes the transaction usable again for the next
        // one.
        if (f && !cn_.rollbackToSavepoint(kPunto))
            throw Failure(QString::fromLatin1(kAnagrafica), cn_.lastFailure().descrizione, QStringLiteral("rollback"));
        if (!cn_.releaseSavepoint(kPunto))
            throw Failure(QString::fromLatin1(kAnagrafica), cn_.lastFailure().descrizione, QStringLiteral("release"));
        if (!f)
            continue;
        if (!v.seFallisce.isEmpty()) {
            ErrorReport(v.procedura, QString(), *f);
            LogInfoRivError(IDDL_, v.seFallisce, v.tipo, v.riga, QStringLiteral("0"));
            ErrorReport(v.seFallisce);
            if (v.fatale) {
                // The failing record replaces the one in hand, so that a caller reporting the
                // exception names the line that caused it and not the line reached when the queue
                // was sent.
                tipo_ = v.tipo;
                line_ = v.riga;
                n_ = v.n;
                throw Failure(QString::fromLatin1(kAnagrafica), v.seFallisce, v.procedura);
            }
            continue;
        }
        if (opz_.suErrore == SuErrore::Ferma) {
            // The record of the failing statement becomes the record in hand of the failure path.
            tipo_ = v.tipo;
            line_ = v.riga;
            n_ = v.n;
            throw *f;
        }
        LogInfoRivError(IDDL_, ErroreTestoGet(QStringLiteral("FSInitialize"), *f) + QStringLiteral(" alla linea: ") + QString::number(v.n),
                         v.tipo, v.riga, QStringLiteral("0"));
        ErrorReport(QStringLiteral("FSInitialize"), QString(), *f);
    }
}

void CaricamentoCatalogo::Passo()
{
    // With a batch of 1000, calls 1 to 999 return here and the 1000th commits. An issue still in
    // hand is not queued by this method and goes with the next batch.
    if (++inLotto_ < opz_.lotto)
        return;
    // The title in hand goes with the batch: its issues saved so far name it. Its later changes
    // are saved again with it.
    SalvaProdotto();
    Invia();
    // Called when the batch's statements have been sent and nothing is committed yet, so an
    // exception from it leaves the batch uncommitted.
    if (opz_.primaDelCommit)
        opz_.primaDelCommit();
    // A new transaction starts straight after the commit, because the next accoda sets a savepoint
    // inside it.
    if (!cn_.commit() || !cn_.beginTransaction())
        throw Failure(QString::fromLatin1(kAnagrafica), cn_.lastFailure().descrizione, QStringLiteral("commit"));
    inLotto_ = 0;
}

void CaricamentoCatalogo::Completa()
{
    // Queues the title but not an issue in hand, so SalvaUscita must come first. No transaction is
    // open afterwards.
    SalvaProdotto();
    Invia();
    if (opz_.primaDelCommit)
        opz_.primaDelCommit();
    if (!cn_.commit())
        throw Failure(QString::fromLatin1(kAnagrafica), cn_.lastFailure().descrizione, QStringLiteral("commit"));
    inLotto_ = 0;
}

int CaricamentoCatalogo::UsciteSenzaTitoloTogli()
{
    // Counts the titles already queued. A new title still in hand has no row yet, so SalvaProdotto
    // has to run before this or its issues would be deleted.
    Invia();
    return ExecOrThrow(cn_,
                       QStringLiteral("DELETE FROM Uscite u WHERE u.IDDL = ? AND NOT EXISTS (SELECT 1 FROM Prodotti p WHERE p.IDProd = u.IDProd)"),
                       {IDDL_});
}

void CaricamentoCatalogo::Errore(const QString& messaggio)
{
    Voce v{nullptr, {}, messaggio, tipo_, line_, n_, QString(), QString()};
    // With an empty queue the message is written at once; otherwise it waits its turn, so it does
    // not overtake an error of an earlier statement still to be sent. The queue thus never begins
    // with an error record.
    if (voci_.isEmpty())
        scriviErrore(v);
    else
        voci_.append(std::move(v));
}

void CaricamentoCatalogo::ErroreInatteso(const Failure& f)
{
    Errore(ErroreTestoGet(QStringLiteral("FSInitialize"), f) + QStringLiteral(" alla linea: ") + QString::number(n_));
    ErrorReport(QStringLiteral("FSInitialize"), QString(), f);
}

void CaricamentoCatalogo::ErroreSubito(const QString& messaggio)
{
    scriviErrore(Voce{nullptr, {}, messaggio, tipo_, line_, n_, QString(), QString()});
}

void CaricamentoCatalogo::manca(const QString& messaggio, const QString& sorgente)
{
    // Earlier records are sent first, so their errors are logged ahead of this one. If sending
    // them throws, that failure takes the place of this message.
    Invia();
    ErroreSubito(messaggio);
    ErrorReport(messaggio);
    throw Failure(QString::fromLatin1(kAnagrafica), messaggio, sorgente);
}

// Columns count from 1: testo(28, 9) reads characters 28 to 36. Cp1252 has one byte per character,
// so the same positions hold in line_ and in bytes_.
QString CaricamentoCatalogo::testo(int da, int larghezza) const { return line_.mid(da - 1, larghezza); }
QString CaricamentoCatalogo::codice(int da, int larghezza) const { return rtrim(testo(da, larghezza)); }

// The date as the text of a timestamp: the server reads it for the column's type.
QVariant CaricamentoCatalogo::data(int da) const
{
    const QDate d = InfoRivLettura::Data(InfoRivLettura::Mid(bytes_, da, 8));
    return QString::asprintf("%04d-%02d-%02d 00:00:00", d.year(), d.month(), d.day());
}

// The field's number, read on the line's bytes; 0, with an error-log line, when the characters
// form none.
double CaricamentoCatalogo::valore(int da, int interi, int decimali, bool segno) const
{
    InfoRivDecimale v;
    if (!InfoRivLettura::Importo(bytes_, da, interi, decimali, segno, &v)) {
        ErrorReport(QStringLiteral("NumberInputFormat"), QString(),
                    Failure(QStringLiteral("13"), QStringLiteral("Tipo non corrispondente"), QStringLiteral("NumberInputFormat")));
        return 0;
    }
    return v.toDouble();
}

// Exact decimal text of the field, so that numeric columns store what the record says.
QVariant CaricamentoCatalogo::numero(int da, int interi, int decimali, bool segno) const
{
    // The widest field read this way has 4 whole and 6 decimal digits; those 10 digits fit in a
    // double's precision, so fixed formatting gives the record's digits back. A value of 12.5 with
    // two decimals becomes "12.50".
    return QString::number(valore(da, interi, decimali, segno), 'f', decimali);
}

qint64 CaricamentoCatalogo::intero(int da, int larghezza) const
{
    qint64 v = 0;
    // Spaces are skipped wherever they stand and the first other character that is not a digit
    // ends the number: " 12" and "1 2" give 12, "12A" gives 12, a blank field gives 0.
    for (const QChar ch : testo(da, larghezza)) {
        if (ch == QLatin1Char(' '))
            continue;
        if (!ch.isDigit())
            break;
        v = v * 10 + ch.digitValue();
    }
    return v;
}

void CaricamentoCatalogo::nuovoProdotto()
{
    // Overwrites the title in hand, so AP calls SalvaProdotto first. Columns not set here stay
    // null until APEstensione fills them.
    prodotto_ = QVariantList(pN);
    prodotto_[pIDProd] = chiave(QStringLiteral("IDProd"), chiaviProdotti_, 1000);
    prodotto_[pIDDL] = IDDL_;
    prodotto_[pInfoRiv] = true;
    prodotto_[pCodiceTestata] = codice(28, 9);
    prodotto_[pTestata] = testo(53, 20).trimmed();
    prodotto_[pIDPeriodicita] = intero(93, 2);
    prodotto_[pCodiceInfoRete] = codice(112, 9);
    prodotto_[pBarcodeTitolo] = codice(126, 13);
    const auto tipo = tipoProdotto(testo(139, 1));
    if (!tipo)
        throw Failure(QString(), QStringLiteral("TipoProdottoGetID"));
    prodotto_[pIDTipoProdotto] = *tipo;
    prodotto_[pIDSegmentoMercato] = intero(140, 3);
    prodotto_[pNumeroUsciteTotali] = intero(150, 3);
    prodotto_[pGiorniScadenzaResa] = intero(153, 3);
    prodottoInMano_ = true;
    prodottoCambiato_ = true;
    const QString editore = testo(143, 7);
    const qint32 idEditore = this->editore(editore, QStringLiteral("SCONOSCIUTO"), QStringLiteral("Impossibile creare Editore ") + editore);
    editore_ = idEditore;
    prodotto_[pIDEditore] = idEditore;
    // Zero means not made yet: sub-publisher "0" is created with the first new title and its key
    // is reused for the later ones.
    if (sottoEditoreZero_ == 0) {
        Invia();
        sottoEditoreZero_ = SottoEditoreUpdate(cn_, QStringLiteral("0"), QStringLiteral("SCONOSCIUTO"));
    }
    if (sottoEditoreZero_ == 0)
        manca(QStringLiteral("Impossibile creare SottoEditore 0"), QStringLiteral("SottoEditoreUpdate"));
    sottoEditore_ = sottoEditoreZero_;
    prodotto_[pIDSottoEditore] = sottoEditoreZero_;
}

Esito CaricamentoCatalogo::AP()
{
    if (bytes_.size() != 156) {
        Errore(QStringLiteral("AP Record lunghezza inesatta"));
        ErrorReport(QStringLiteral("AP Record lunghezza inesatta"));
        return Esito::Scartato;
    }
    // The previous issue is complete only when the next AP arrives, as its FS and FO records
    // follow its own AP.
    if (uscitaInMano_)
        SalvaUscita();
    const QString titolo = codice(28, 9);
    trovato_ = false;
    // Default for another issue of the title in hand: it takes that title's key without a lookup.
    QVariant idProd = prodottoInMano_ ? prodotto_[pIDProd] : QVariant(0);
    QVariant editore = editore_, sottoEditore = sottoEditore_;
    if (!haTitolo_ || titolo != titolo_) {
        if (prodottoInMano_)
            SalvaProdotto();
        // A found title supplies its key and publishers but does not replace the title in hand.
        // With new titles A and B and then A again, A is found here while B stays in prodotto_,
        // and a following B carries on with it.
        if (const auto it = titoli_.constFind(chiaveTitolo(titolo)); it != titoli_.cend()) {
            trovato_ = true;
            idProd = it->id;
            if (!it->editore.isNull())
                editore = it->editore;
            if (!it->sottoEditore.isNull())
                sottoEditore = it->sottoEditore;
        } else {
            // Set for new titles alone, so titolo_ always names the title held in prodotto_.
            haTitolo_ = true;
            titolo_ = titolo;
            nuovoProdotto();
            idProd = prodotto_[pIDProd];
            editore = editore_;
            sottoEditore = sottoEditore_;
            // Entered at once, before the title is saved, so its code coming back later in the
            // file finds this key and does not create a second title.
            titoli_.insert(chiaveTitolo(titolo), Titolo{idProd.toInt(), editore_, sottoEditore_});
        }
    }
    // The columns start as null and the quantities as 0, so an issue without FS or FO records is
    // still saved with usable counts.
    uscita_ = QVariantList(uN);
    for (int c : {uCopieFornite, uCopieRese, uMaterialePubblicitario, uCopieCCdep, uGiacenza, uCopieResaBuono})
        uscita_[c] = 0;
    uscita_[uIDUscita] = chiave(QStringLiteral("IDUscita"), chiaviUscite_, 1000);
    uscita_[uIDProd] = idProd;
    uscita_[uIDDL] = IDDL_;
    uscita_[uInfoRiv] = true;
    uscita_[uDataUltimaModifica] = oggi_;
    uscita_[uIDIva] = 1;
    uscita_[uIDEditore] = editore;
    uscita_[uIDSottoEditore] = sottoEditore;
    uscita_[uIDProdotto] = codice(10, 18);
    uscita_[uNumeroCopertina] = codice(37, 8);
    uscita_[uDataUscita] = data(45);
    uscita_[uSottotitolo] = testo(73, 20).trimmed();
    uscita_[uPrezzoCopertina] = numero(95, 4, 2, false);
    uscita_[uPrezzoNetto] = numero(101, 4, 6, true);
    uscita_[uCodiceInfoRete] = codice(112, 9);
    uscita_[uAddon] = codice(121, 5);
    // Both parts keep their blanks, so the add-on code always starts at the 14th character of the
    // stored text.
    uscita_[uBarcodeAddon] = testo(126, 13) + testo(121, 5);
    uscita_[uSovrascontoNatale] = testo(156, 1);
    uscitaInMano_ = true;
    return Esito::Fatto;
}

void CaricamentoCatalogo::fsColonne(QVariantList& u, Giacenza regola, bool sempre999)
{
    const QString associazione = testo(28, 1);
    // No description is passed, so an association letter is sent to the database once per load and
    // then answered from memory.
    if (!riferimento(QStringLiteral("A"), associazione, QString(), [&] { return AssociazioneUpdate(cn_, associazione, QString()); }))
        manca(QStringLiteral("Impossibile creare Associazione ") + associazione, QStringLiteral("AssociazioneUpdate"));
    u[uIDAssociazione] = rtrim(associazione);
    const qint64 fornite = qint64(valore(29, 7, 0, true));
    qint64 rese = qint64(valore(61, 7, 0, true));
    u[uCopieFornite] = fornite;
    // A typed null, not false: in FSSuEsistente it also clears a true left by an earlier FS
    // record.
    u[uEsaurito] = QVariant(QMetaType(QMetaType::Bool));
    // 999 in the returns field marks the issue as sold out and is not a quantity. With 5 copies
    // supplied and 999 returned, returns become 0, Esaurito true and the stock 5. Unless sempre999
    // is set, the mark counts only when copies were supplied.
    if (rese == 999 && (sempre999 || fornite > 0)) {
        rese = 0;
        u[uEsaurito] = true;
    }
    u[uCopieRese] = rese;
    u[uMaterialePubblicitario] = qint64(valore(77, 7, 0, true));
    u[uPrezzoCessione] = numero(85, 4, 6, false);
    u[uScontoEdicola] = numero(95, 3, 2, false);
    u[uSovraprezzoEuro] = numero(100, 1, 6, true);
    u[uCopieCCdep] = qint64(valore(108, 7, 0, false));
    u[uDataPresuntaFattCD] = data(115);
    u[uFascicoloGuidaPaccotti] = codice(123, 14);
    u[uNoteNumeroDistributore] = NoteInputFormat(testo(137, 40));
    u[uDataResa] = data(177);
    // With 20 supplied and 8 returned, Giacenza::Fornite gives a stock of 20 and the other rule
    // gives 12.
    u[uGiacenza] = regola == Giacenza::Fornite ? fornite : fornite - rese;
}

Esito CaricamentoCatalogo::FS(Giacenza regola, bool sempre999)
{
    if (bytes_.size() != 185) {
        Errore(QStringLiteral("FS Record lunghezza inesatta"));
        ErrorReport(QStringLiteral("FS Record lunghezza inesatta"));
        return Esito::Scartato;
    }
    // An FS record with no issue in hand is discarded without an error record.
    if (!uscitaInMano_)
        return Esito::Scartato;
    fsColonne(uscita_, regola, sempre999);
    return Esito::Fatto;
}

bool CaricamentoCatalogo::FSSuEsistente(Giacenza regola)
{
    // Finds only issues that SalvaUscita has noted, which requires the usciteInMemoria option;
    // false tells the caller that the issue is unknown.
    const auto it = emesse_.find(codice(10, 18).toLower());
    if (it == emesse_.end())
        return false;
    // Two hashes with different seeds stand in for the whole record, which makes a chance match of
    // different records very unlikely. Both are 0 on a fresh issue, so its first FS is applied.
    const size_t fs1 = qHash(bytes_, 1), fs2 = qHash(bytes_, 2);
    if (it->fs1 == fs1 && it->fs2 == fs2)
        return true;  // the record applied already: the row holds its values
    QVariantList u(uN);
    // May send the queue through Invia. The iterator stays valid because nothing on that path
    // changes emesse_.
    fsColonne(u, regola, false);
    QVariantList valori;
    for (int c = kPrimaFS; c < kDopoFS; ++c)
        if (c != uGiacenza)
            valori << u[c];
    valori << it->id;
    accoda(*aggiornaFS_, valori);
    const qint64 giacenza = u[uGiacenza].toLongLong();
    // The stock is moved by the difference and not overwritten: if 20 was noted and the record
    // gives 12, -8 is sent. An equal stock sends nothing.
    if (giacenza != it->giacenza)
        accoda(*muoviGiacenza_, {QString::number(giacenza - it->giacenza), it->id});
    it->giacenza = giacenza;
    it->fs1 = fs1;
    it->fs2 = fs2;
    return true;
}

void CaricamentoCatalogo::FO()
{
    if (!uscitaInMano_)
        return;
    const QString editore = testo(38, 3);
    // Replaces the publisher that AP gave the issue; the title's own publisher is not touched.
    const qint32 id = this->editore(editore, QString(), QStringLiteral("Impossibile creare Editore ") + editore);
    uscita_[uIDEditore] = id;
    uscita_[uIDIva] = 1;
    uscita_[uScorporoIVA] = numero(41, 3, 2, false);
    uscita_[uNumeroConInserti] = testo(46, 1);
    uscita_[uDescrizioneInserti] = testo(47, 30);
    uscita_[uPercentualeSovrascontoNatale] = numero(77, 3, 2, false);
    uscita_[uMultiploPerPaccotti] = qint64(valore(82, 2, 0, false));
    uscita_[uCodiceBanded] = testo(84, 9);
    uscita_[uFlagContoDepositoFatt] = testo(93, 1) == QLatin1String("S") ? QStringLiteral("1") : QStringLiteral("0");
    uscita_[uDataFattRestante50] = data(94);
    // Passing through a number drops leading zeros: "000000123" is stored as "123".
    uscita_[uCodiceBuono] = QString::number(qint64(valore(102, 9, 0, false)));
    uscita_[uDescrizioneBuonoSconto] = testo(111, 20);
    uscita_[uPrezzoBuonoScontoEuro] = numero(131, 4, 2, false);
    uscita_[uDataInizioPromozione] = data(137);
    uscita_[uScadBuono] = data(145);
    uscita_[uUltNum] = testo(153, 7);
    uscita_[uFlagScad] = testo(160, 1);
    uscita_[uDataResaBuono] = data(161);
    uscita_[uCopieResaBuono] = qint64(valore(169, 7, 0, true));
}

Esito CaricamentoCatalogo::APEstensione()
{
    if (bytes_.size() != 229) {
        Errore(QStringLiteral("Record lunghezza inesatta"));
        ErrorReport(QStringLiteral("@AP Record lunghezza inesatta"));
        return Esito::Scartato;
    }
    // False when the last AP found its title in memory. prodotto_ then holds a different title,
    // which this record must not change, though its publisher, segment and periodicity are still
    // registered.
    const bool mio = prodottoInMano_ && !trovato_;
    const QVariant prima = mio ? QVariant(prodotto_) : QVariant();
    if (mio)
        prodotto_[pSottotitolo] = testo(38, 80).trimmed();
    const QString editore = testo(118, 3);
    const qint32 id = this->editore(editore, testo(121, 30), QStringLiteral("Impossibile creare Editore: ") + editore);
    if (mio)
        prodotto_[pIDEditore] = id;
    const qint32 segmento = qint32(intero(225, 3));
    riferimentoAccoda(*segmento_, segmenti_, segmento, testo(151, 30),
                      QStringLiteral("Impossibile creare SegmentoMercato: ") + QString::number(segmento), QStringLiteral("SegmentoMercatoUpdate"));
    const qint32 periodicita = qint32(intero(228, 2));
    riferimentoAccoda(*periodicita_, periodi_, periodicita, testo(181, 30),
                      QStringLiteral("Impossibile creare Periodicita: ") + QString::number(periodicita), QStringLiteral("Periodicita"));
    if (mio) {
        // The collection code as the record has it ("02" stays "02"), right-trimmed like every code.
        prodotto_[pCodiceCollezione] = codice(211, 2);
        prodotto_[pCodiceBandedAssociato] = testo(213, 9);
        prodotto_[pPubblicazione50] = testo(222, 1);
        prodotto_[pCodiceMultiedizione] = testo(223, 2);
        // Compares the whole row with its state before the record, so after Passo has saved the
        // title an extension that repeats the same values does not queue it again.
        if (QVariant(prodotto_) != prima)
            prodottoCambiato_ = true;
    }
    return Esito::Fatto;
}

void CaricamentoCatalogo::SalvaUscita()
{
    if (!uscitaInMano_)
        return;
    // Cleared first, so a second call for the same issue queues nothing.
    uscitaInMano_ = false;
    accoda(*insUscita_, uscita_);
    if (opz_.usciteInMemoria) {
        // The key is lower-cased as in FSSuEsistente. When a product code repeats, the first issue
        // keeps the entry and later FS records update that one.
        const QString k = uscita_[uIDProdotto].toString().toLower();
        if (!emesse_.contains(k))
            emesse_.insert(k, Emessa{uscita_[uIDUscita].toInt(), uscita_[uGiacenza].toLongLong(), 0, 0});
    }
}

// The row was not queued yet, so there is nothing to undo in the database; its IDUscita is simply
// left unused.
void CaricamentoCatalogo::ScartaUscita() { uscitaInMano_ = false; }

void CaricamentoCatalogo::SalvaProdotto()
{
    if (!prodottoInMano_ || !prodottoCambiato_)
        return;
    accoda(*salvaProdotto_, prodotto_);
    // The title stays in hand after it is queued, so a later change sets the flag again and the
    // upsert rewrites the same row.
    prodottoCambiato_ = false;
}
