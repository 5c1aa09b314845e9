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
#include "inforiv/lookups/Anagrafiche.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Cp1252.h"

namespace {

// The columns of a saved row, in the order of their statements.
enum U {
    uIDUscita, uIDProd, uIDDL, uInfoRiv, uDataUltimaModifica, uIDIva, uIDEditore, uIDSottoEditore, uIDProdotto,
    uNumeroCopertina, uDataUscita, uSottotitolo, uPrezzoCopertina, uPrezzoNetto, uCodiceInfoRete, uAddon,
    uBarcodeAddon, uSovrascontoNatale, uIDAssociazione, uCopieFornite, uCopieRese, uEsaurito,
    uMaterialePubblicitario, uPrezzoCessione, uScontoEdicola, uSovraprezzoEuro, uCopieCCdep, uDataPresuntaFattCD,
    uFascicoloGuidaPaccotti, uNoteNumeroDistributore, uDataResa, uGiacenza, uScorporoIVA, uNumeroConInserti,
    uDescrizioneInserti, uPercentualeSovrascontoNatale, uMultiploPerPaccotti, uCodiceBanded, uFlagContoDepositoFatt,
    uDataFattRestante50, uCodiceBuono, uDescrizioneBuonoSconto, uPrezzoBuonoScontoEuro, uDataInizioPromozione,
    uScadBuono, uUltNum, uFlagScad, uDataResaBuono, uCopieResaBuono, uN
};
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
    QStringList c, v;
    for (int i = 0; i < n; ++i) {
        c << QString::fromLatin1(colonne[i]);
        v << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QString::fromLatin1(tabella), c.join(u','), v.join(u','));
}

QString upsertProdotto()
{
    QStringList set;
    for (int i = 1; i < pN; ++i)
        set << QStringLiteral("%1 = EXCLUDED.%1").arg(QString::fromLatin1(kProdotti[i]));
    return insertSql("Prodotti", kProdotti, pN) + QStringLiteral(" ON CONFLICT (IDProd) DO UPDATE SET ") + set.join(u',');
}

QString rtrim(QString s)
{
    qsizetype e = s.size();
    while (e > 0 && s[e - 1] == QLatin1Char(' '))
        --e;
    s.truncate(e);
    return s;
}


}  // namespace

CaricamentoCatalogo::CaricamentoCatalogo(Connection& cn, qint32 IDDL) : cn_(cn), IDDL_(IDDL) {}
CaricamentoCatalogo::~CaricamentoCatalogo() = default;

void CaricamentoCatalogo::Riga(const QByteArray& line, const QString& tipo)
{
    bytes_ = line;
    line_ = Cp1252::ToUnicode(line);
    tipo_ = tipo;
}

// The upkeep calls give the same answer when called again with the same values, so each
// distinct call runs once a run; a rolled-back group forgets them (Dimentica).
qint32 CaricamentoCatalogo::editore(const QString& codice, const QString& nome)
{
    const QString chiave = codice + QChar(0x1f) + nome;
    if (const auto it = editori_.constFind(chiave); it != editori_.cend())
        return it.value();
    const qint32 id = EditoreUpdate(cn_, codice, nome);
    if (id != 0)
        editori_.insert(chiave, id);
    return id;
}

std::optional<qint32> CaricamentoCatalogo::tipoProdotto(const QString& lettera)
{
    if (const auto it = tipi_.constFind(lettera); it != tipi_.cend())
        return it.value();
    const auto id = TipoProdottoGetID(cn_, lettera);
    if (id)
        tipi_.insert(lettera, *id);
    return id;
}

bool CaricamentoCatalogo::fatto(const QString& chiave, const std::function<bool()>& chiama)
{
    if (fatti_.contains(chiave))
        return true;
    if (!chiama())
        return false;
    fatti_.insert(chiave);
    return true;
}

void CaricamentoCatalogo::Dimentica()
{
    editori_.clear();
    tipi_.clear();
    fatti_.clear();
    sottoEditoreZero_ = 0;
}

void CaricamentoCatalogo::GruppoInizia()
{
    salvatiProdotti_.clear();
    salvateUscite_.clear();
}

void CaricamentoCatalogo::GruppoRipristina()
{
    Dimentica();
    for (const QVariantList& p : std::as_const(salvatiProdotti_))
        salvaProdotto_->esegui(p);
    for (const QVariantList& u : std::as_const(salvateUscite_))
        insUscita_->esegui(u);
}

void CaricamentoCatalogo::Errore(const QString& messaggio)
{
    LogInfoRivError(IDDL_, messaggio, tipo_, line_, QStringLiteral("0"));
}

void CaricamentoCatalogo::manca(const QString& messaggio, const QString& sorgente)
{
    Errore(messaggio);
    ErrorReport(messaggio);
    throw Failure(QString::fromLatin1(kAnagrafica), messaggio, sorgente);
}

QString CaricamentoCatalogo::testo(int da, int larghezza) const { return line_.mid(da - 1, larghezza); }
QString CaricamentoCatalogo::codice(int da, int larghezza) const { return rtrim(testo(da, larghezza)); }

QVariant CaricamentoCatalogo::data(int da) const
{
    const QDate d = QDate::fromString(DataInputFormat(testo(da, 8)), QStringLiteral("d/M/yyyy"));
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
}

// Exact decimal text of the field, so that numeric columns store what the record says.
QVariant CaricamentoCatalogo::numero(int da, int interi, int decimali, bool segno) const
{
    return QString::number(NumberInputFormat(line_, da, interi, decimali, segno), 'f', decimali);
}

qint64 CaricamentoCatalogo::intero(int da, int larghezza) const
{
    qint64 v = 0;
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
    prodotto_ = QVariantList(pN);
    prodotto_[pIDProd] = ContatoreNextOrThrow(cn_, QStringLiteral("IDProd"));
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
    const QString editore = testo(143, 7);
    editore_ = this->editore(editore, QStringLiteral("SCONOSCIUTO"));
    if (editore_ == 0)
        manca(QStringLiteral("Impossibile creare Editore ") + editore, QStringLiteral("EditoreUpdate"));
    prodotto_[pIDEditore] = editore_;
    if (sottoEditoreZero_ == 0)
        sottoEditoreZero_ = SottoEditoreUpdate(cn_, QStringLiteral("0"), QStringLiteral("SCONOSCIUTO"));
    sottoEditore_ = sottoEditoreZero_;
    if (sottoEditore_ == 0)
        manca(QStringLiteral("Impossibile creare SottoEditore 0"), QStringLiteral("SottoEditoreUpdate"));
    prodotto_[pIDSottoEditore] = sottoEditore_;
}

CaricamentoCatalogo::Esito CaricamentoCatalogo::AP(bool cercaTitolo)
{
    if (bytes_.size() != 156) {
        Errore(QStringLiteral("AP Record lunghezza inesatta"));
        ErrorReport(QStringLiteral("AP Record lunghezza inesatta"));
        return Esito::Scartato;
    }
    if (uscitaInMano_)
        SalvaUscita();
    const QString titolo = codice(28, 9);
    trovato_ = false;
    qint32 idProd = prodottoInMano_ ? prodotto_[pIDProd].toInt() : 0;
    if (!haTitolo_ || titolo != titolo_) {
        if (prodottoInMano_)
            SalvaProdotto();
        qint32 esistente = 0;
        if (cercaTitolo) {
            if (!cercaTitolo_)
                cercaTitolo_ = std::make_unique<Comando>(cn_, QStringLiteral("SELECT IDProd FROM Prodotti WHERE CodiceTestata = ? ORDER BY IDProd LIMIT 1"));
            cercaTitolo_->esegui({titolo});
            if (cercaTitolo_->next())
                esistente = ColonnaIntero(cercaTitolo_->value(0));
        }
        if (esistente != 0) {
            trovato_ = true;
            idProd = esistente;
        } else {
            haTitolo_ = true;
            titolo_ = titolo;
            nuovoProdotto();
            idProd = prodotto_[pIDProd].toInt();
        }
    }
    uscita_ = QVariantList(uN);
    for (int c : {uCopieFornite, uCopieRese, uMaterialePubblicitario, uCopieCCdep, uGiacenza, uCopieResaBuono})
        uscita_[c] = 0;
    uscita_[uIDUscita] = ContatoreNextOrThrow(cn_, QStringLiteral("IDUscita"));
    uscita_[uIDProd] = idProd;
    uscita_[uIDDL] = IDDL_;
    uscita_[uInfoRiv] = true;
    uscita_[uDataUltimaModifica] = QDateTime(Clock::today(), QTime(0, 0));
    uscita_[uIDIva] = 1;
    uscita_[uIDEditore] = editore_;
    uscita_[uIDSottoEditore] = sottoEditore_;
    uscita_[uIDProdotto] = codice(10, 18);
    uscita_[uNumeroCopertina] = codice(37, 8);
    uscita_[uDataUscita] = data(45);
    uscita_[uSottotitolo] = testo(73, 20).trimmed();
    uscita_[uPrezzoCopertina] = numero(95, 4, 2, false);
    uscita_[uPrezzoNetto] = numero(101, 4, 6, true);
    uscita_[uCodiceInfoRete] = codice(112, 9);
    uscita_[uAddon] = codice(121, 5);
    uscita_[uBarcodeAddon] = testo(126, 13) + testo(121, 5);
    uscita_[uSovrascontoNatale] = testo(156, 1);
    uscitaInMano_ = true;
    return Esito::Fatto;
}

void CaricamentoCatalogo::fsColonne(QVariantList& u, Giacenza regola, bool sempre999)
{
    const QString associazione = testo(28, 1);
    if (!fatto(QStringLiteral("A") + associazione, [&] { return AssociazioneUpdate(cn_, associazione, QString()); }))
        manca(QStringLiteral("Impossibile creare Associazione ") + associazione, QStringLiteral("AssociazioneUpdate"));
    u[uIDAssociazione] = rtrim(associazione);
    const qint64 fornite = qint64(NumberInputFormat(line_, 29, 7, 0, true));
    qint64 rese = qint64(NumberInputFormat(line_, 61, 7, 0, true));
    u[uCopieFornite] = fornite;
    u[uEsaurito] = QVariant(QMetaType(QMetaType::Bool));
    if (rese == 999 && (sempre999 || fornite > 0)) {
        rese = 0;
        u[uEsaurito] = true;
    }
    u[uCopieRese] = rese;
    u[uMaterialePubblicitario] = qint64(NumberInputFormat(line_, 77, 7, 0, true));
    u[uPrezzoCessione] = numero(85, 4, 6, false);
    u[uScontoEdicola] = numero(95, 3, 2, false);
    u[uSovraprezzoEuro] = numero(100, 1, 6, true);
    u[uCopieCCdep] = qint64(NumberInputFormat(line_, 108, 7, 0, false));
    u[uDataPresuntaFattCD] = data(115);
    u[uFascicoloGuidaPaccotti] = codice(123, 14);
    u[uNoteNumeroDistributore] = NoteInputFormat(testo(137, 40));
    u[uDataResa] = data(177);
    u[uGiacenza] = regola == Giacenza::Fornite ? fornite : fornite - rese;
}

CaricamentoCatalogo::Esito CaricamentoCatalogo::FS(Giacenza regola, bool sempre999)
{
    if (bytes_.size() != 185) {
        Errore(QStringLiteral("FS Record lunghezza inesatta"));
        ErrorReport(QStringLiteral("FS Record lunghezza inesatta"));
        return Esito::Scartato;
    }
    if (!uscitaInMano_)
        return Esito::Scartato;
    fsColonne(uscita_, regola, sempre999);
    return Esito::Fatto;
}

bool CaricamentoCatalogo::FSSuEsistente(Giacenza regola)
{
    if (!trovaUscita_)
        trovaUscita_ = std::make_unique<Comando>(
            cn_, QStringLiteral("SELECT IDUscita, Giacenza FROM Uscite WHERE IDDL = ? AND IDProdotto = ? ORDER BY IDUscita LIMIT 1"));
    Comando& trova = *trovaUscita_;
    trova.esegui({IDDL_, codice(10, 18)});
    if (!trova.next())
        return false;
    const int id = ColonnaIntero(trova.value(0));
    const double prima = trova.value(1).toDouble();
    QVariantList u(uN);
    fsColonne(u, regola, false);
    QStringList set;
    QVariantList valori;
    for (int c = kPrimaFS; c < kDopoFS; ++c) {
        if (c == uGiacenza)
            continue;
        set << QStringLiteral("%1 = ?").arg(QString::fromLatin1(kUscite[c]));
        valori << u[c];
    }
    valori << id;
    if (!aggiornaFS_)
        aggiornaFS_ = std::make_unique<Comando>(cn_, QStringLiteral("UPDATE Uscite SET ") + set.join(u',') + QStringLiteral(" WHERE IDUscita = ?"));
    aggiornaFS_->esegui(valori);
    const qint64 differenza = u[uGiacenza].toLongLong() - qint64(prima);
    if (differenza != 0 && !GiacenzaMuovi(cn_, id, QString::number(differenza)))
        throw Fallimento(QStringLiteral("Giacenza non aggiornata"), QStringLiteral("GiacenzaMuovi"));
    return true;
}

void CaricamentoCatalogo::FO()
{
    if (!uscitaInMano_)
        return;
    const QString editore = testo(38, 3);
    const qint32 id = this->editore(editore, QString());
    if (id == 0)
        manca(QStringLiteral("Impossibile creare Editore ") + editore, QStringLiteral("EditoreUpdate"));
    uscita_[uIDEditore] = id;
    uscita_[uIDIva] = 1;
    uscita_[uScorporoIVA] = numero(41, 3, 2, false);
    uscita_[uNumeroConInserti] = testo(46, 1);
    uscita_[uDescrizioneInserti] = testo(47, 30);
    uscita_[uPercentualeSovrascontoNatale] = numero(77, 3, 2, false);
    uscita_[uMultiploPerPaccotti] = qint64(NumberInputFormat(line_, 82, 2, 0, false));
    uscita_[uCodiceBanded] = testo(84, 9);
    uscita_[uFlagContoDepositoFatt] = testo(93, 1) == QLatin1String("S") ? QStringLiteral("1") : QStringLiteral("0");
    uscita_[uDataFattRestante50] = data(94);
    uscita_[uCodiceBuono] = QString::number(qint64(NumberInputFormat(line_, 102, 9, 0, false)));
    uscita_[uDescrizioneBuonoSconto] = testo(111, 20);
    uscita_[uPrezzoBuonoScontoEuro] = numero(131, 4, 2, false);
    uscita_[uDataInizioPromozione] = data(137);
    uscita_[uScadBuono] = data(145);
    uscita_[uUltNum] = testo(153, 7);
    uscita_[uFlagScad] = testo(160, 1);
    uscita_[uDataResaBuono] = data(161);
    uscita_[uCopieResaBuono] = qint64(NumberInputFormat(line_, 169, 7, 0, true));
}

CaricamentoCatalogo::Esito CaricamentoCatalogo::APEstensione()
{
    if (bytes_.size() != 229) {
        Errore(QStringLiteral("Record lunghezza inesatta"));
        ErrorReport(QStringLiteral("@AP Record lunghezza inesatta"));
        return Esito::Scartato;
    }
    const bool mio = prodottoInMano_ && !trovato_;
    if (mio)
        prodotto_[pSottotitolo] = testo(38, 80).trimmed();
    const QString editore = testo(118, 3);
    const qint32 id = this->editore(editore, testo(121, 30));
    if (id == 0)
        manca(QStringLiteral("Impossibile creare Editore: ") + editore, QStringLiteral("EditoreUpdate"));
    if (mio)
        prodotto_[pIDEditore] = id;
    const qint32 segmento = qint32(intero(225, 3));
    if (!fatto(QStringLiteral("S%1|").arg(segmento) + testo(151, 30), [&] { return SegmentoMercatoUpdate(cn_, segmento, testo(151, 30)); })) {
        Errore(QStringLiteral("Impossibile creare SegmentoMercato: ") + QString::number(segmento));
        ErrorReport(QStringLiteral("Impossibile creare SegmentoMercato: ") + QString::number(segmento));
    }
    const qint32 periodicita = qint32(intero(228, 2));
    if (!fatto(QStringLiteral("P%1|").arg(periodicita) + testo(181, 30), [&] { return Periodicita(cn_, periodicita, testo(181, 30)); })) {
        Errore(QStringLiteral("Impossibile creare Periodicita: ") + QString::number(periodicita));
        ErrorReport(QStringLiteral("Impossibile creare Periodicita: ") + QString::number(periodicita));
    }
    if (mio) {
        const QString collezione = testo(211, 2).trimmed();
        prodotto_[pCodiceCollezione] = collezione.isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(intero(211, 2));
        prodotto_[pCodiceBandedAssociato] = testo(213, 9);
        prodotto_[pPubblicazione50] = testo(222, 1);
        prodotto_[pCodiceMultiedizione] = testo(223, 2);
    }
    return Esito::Fatto;
}

void CaricamentoCatalogo::SalvaUscita()
{
    if (!uscitaInMano_)
        return;
    uscitaInMano_ = false;
    if (!insUscita_)
        insUscita_ = std::make_unique<Comando>(cn_, insertSql("Uscite", kUscite, uN));
    insUscita_->esegui(uscita_);
    salvateUscite_.append(uscita_);
}

void CaricamentoCatalogo::ScartaUscita() { uscitaInMano_ = false; }

void CaricamentoCatalogo::SalvaProdotto()
{
    if (!prodottoInMano_)
        return;
    if (!salvaProdotto_)
        salvaProdotto_ = std::make_unique<Comando>(cn_, upsertProdotto());
    salvaProdotto_->esegui(prodotto_);
    salvatiProdotti_.append(prodotto_);
}
