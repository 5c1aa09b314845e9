#include "catalogue/CUscita.h"

#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

namespace {

Failure nonNumerico(const QString& colonna, const QString& testo)
{
    return Failure(QStringLiteral("22P02"), QStringLiteral("Valore non numerico per %1: \"%2\"").arg(colonna, testo),
                   QStringLiteral("UscitaSave"));
}

bool eNumero(const QString& box)
{
    return NumeroLocaleLeggi(box, nullptr);
}

// A price box: a number in the workstation's format, kept exact.
QString prezzo(const QString& box, const QString& colonna)
{
    QString sql;
    if (!NumeroLocaleLeggi(box, &sql))
        throw nonNumerico(colonna, box);
    return sql;
}

// A copies box: the leading number of the text, rounded to a whole number.
int copie(const QString& box, const QString& colonna)
{
    int n = 0;
    if (!NumeroInizialeIntero(box, &n))
        throw nonNumerico(colonna, box);
    return n;
}

QString numero(const QString& box, const QString& colonna)
{
    QString sql;
    if (!NumeroInizialeSql(box, &sql))
        throw nonNumerico(colonna, box);
    return sql;
}

// "S" for yes, "N" for no, empty otherwise; the forms the editor shows are accepted as well.
QString flag(const QString& box)
{
    const QString t = box.trimmed().toLower();
    if (t == QLatin1String("si") || t == QLatin1String("s"))
        return QStringLiteral("S");
    if (t == QLatin1String("no") || t == QLatin1String("n"))
        return QStringLiteral("N");
    return QString();
}

QString mostraFlag(const QVariant& v)
{
    const QString s = ColonnaTesto(v);
    return s == QLatin1String("S") ? QStringLiteral("Si") : s == QLatin1String("N") ? QStringLiteral("No") : QString();
}

QDateTime data(const QDateTime& picker)
{
    return picker.isValid() ? picker : CUscita::DataVuota();
}

}  // namespace

QDateTime CUscita::DataVuota()
{
    return QDateTime(QDate(1900, 1, 1), QTime(0, 0));
}

void CUscita::NuovaUscitaDefault()
{
    for (QString* c : {&CopieFornite, &Giacenza, &MaterialePubblicitario, &CopieArrivateInizialmenteInBolla, &NumeroDistribuzione,
                       &CopieRese, &CopieUltimaResa, &CopieUltimissimaResa, &CopieResaExtra, &CopieReseRiscontrate, &CopieEsu,
                       &CopieCCdep, &CopieResaBuono, &CodiceBuono})
        *c = QStringLiteral("0");
    for (QDateTime* d : {&DataUscita, &DataResa, &DataUltimaResa, &DataUltimissimaResa, &DataResaExtra, &DataEsu,
                         &DataPresuntaFattCD, &DataFattContoDeposito, &DataInizioPromozione, &DataResaBuono})
        *d = DataVuota();
    for (QString* p : {&PrezzoBuonoScontoEuro, &PrezzoCessione, &PrezzoCopertinaEuroDistributore, &PrezzoNetto, &ScorporoIVA,
                       &SovraprezzoEuro, &PercentualeSovrascontoNatale, &ScontoEdicola})
        *p = QStringLiteral("0,00");
}

bool CUscita::UscitaLoad()
{
    return Procedura("UscitaLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT * FROM vUscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"), {IDUscita});
        q.execOrThrow();
        if (!q.next())
            return false;
        auto n = [&](const char* c) { return NumeroTestoRegionale(q.value(QString::fromLatin1(c))); };
        // A date never set is the empty date of the register.
        auto d = [&](const char* c) {
            const QDateTime v = ColonnaData(q, QString::fromLatin1(c));
            return v.isValid() ? v : DataVuota();
        };
        IDProd = q.value(QStringLiteral("IDProd")).toInt();
        IDProdotto = ColonnaTesto(q, QStringLiteral("IDProdotto"));
        CodiceInfoRete = ColonnaTesto(q, QStringLiteral("CodiceInfoRete"));
        NumeroCopertina = ColonnaTesto(q, QStringLiteral("NumeroCopertina"));
        Sottotitolo = ColonnaTesto(q, QStringLiteral("Sottotitolo"));
        DescrizioneInserti = ColonnaTesto(q, QStringLiteral("DescrizioneInserti"));
        notenumerodistributore = ColonnaTesto(q, QStringLiteral("notenumerodistributore"));
        NoteNumeroEdicola = ColonnaTesto(q, QStringLiteral("NoteNumeroEdicola"));
        BarcodeAddon = ColonnaTesto(q, QStringLiteral("BarcodeAddon"));
        NumeroConInserti = mostraFlag(q.value(QStringLiteral("NumeroConInserti")));
        SovrascontoNatale = ColonnaTesto(q, QStringLiteral("SovrascontoNatale"));
        NumeroFatt50 = ColonnaTesto(q, QStringLiteral("NumeroFatt50"));
        Esaurito = q.value(QStringLiteral("Esaurito")).toBool();
        PrezzoCopertinaEuroDistributore = n("PrezzoCopertinaEuroDistributore");
        PrezzoCessione = n("PrezzoCessione");
        PrezzoNetto = n("PrezzoNetto");
        ScontoEdicola = n("ScontoEdicola");
        SovraprezzoEuro = n("SovraprezzoEuro");
        ScorporoIVA = n("ScorporoIVA");
        PercentualeSovrascontoNatale = n("PercentualeSovrascontoNatale");
        PrezzoVenditaExtra = q.value(QStringLiteral("PrezzoVenditaExtra")).isNull() ? QStringLiteral("0") : n("PrezzoVenditaExtra");
        PrezzoBuonoScontoEuro = n("PrezzoBuonoScontoEuro");
        CopieFornite = n("CopieFornite");
        Giacenza = n("Giacenza");
        MaterialePubblicitario = n("MaterialePubblicitario");
        CopieArrivateInizialmenteInBolla = n("CopieArrivateInizialmenteInBolla");
        NumeroDistribuzione = n("NumeroDistribuzione");
        CopieRese = n("CopieRese");
        CopieUltimaResa = n("CopieUltimaResa");
        CopieUltimissimaResa = n("CopieUltimissimaResa");
        CopieResaExtra = n("CopieResaExtra");
        CopieReseRiscontrate = n("CopieReseRiscontrate");
        CopieEsu = n("CopieEsu");
        ResaRespinta = n("ResaRespinta");
        CopieCCdep = n("CopieCCdep");
        CopieResaBuono = n("CopieResaBuono");
        CodiceBuono = ColonnaTesto(q, QStringLiteral("CodiceBuono")).isEmpty() ? QStringLiteral("0") : ColonnaTesto(q, QStringLiteral("CodiceBuono"));
        DescrizioneBuonoSconto = ColonnaTesto(q, QStringLiteral("DescrizioneBuonoSconto"));
        UltNum = ColonnaTesto(q, QStringLiteral("UltNum"));
        CodiceBanded = ColonnaTesto(q, QStringLiteral("CodiceBanded"));
        FascicoloGuidaPaccotti = ColonnaTesto(q, QStringLiteral("FascicoloGuidaPaccotti"));
        DataUscita = d("DataUscita");
        DataResa = d("DataResa");
        DataUltimaResa = d("DataUltimaResa");
        DataUltimissimaResa = d("DataUltimissimaResa");
        DataResaExtra = d("DataResaExtra");
        DataEsu = d("DataEsu");
        DataResaRespinta = d("DataResaRespinta");
        DataPresuntaFattCD = d("DataPresuntaFattCD");
        DataFattContoDeposito = d("DataFattContoDeposito");
        DataInizioPromozione = d("DataInizioPromozione");
        DataResaBuono = d("DataResaBuono");
        return true;
    });
}

bool CUscita::IsInforiv(int IDUscita)
{
    return Procedura("IsInforiv", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QVariant v = ScalarOrThrow(cn, QStringLiteral("SELECT InfoRiv FROM Uscite WHERE IDUscita = ?"), {IDUscita});
        return ColonnaFlag(v);
    });
}

bool CUscita::GetData(Connection& cn, int titolo)
{
    return Procedura("GetData", false, [&] {
        Query q(cn, QStringLiteral("SELECT IDDL, IDEditore, IDSottoEditore FROM Prodotti WHERE IDProd = ?"), {titolo});
        q.execOrThrow();
        if (q.next()) {
            mIDDL = q.value(0).toInt();
            mIDEditore = q.value(1).toInt();
            mIDSottoEditore = q.value(2).toInt();
        } else {
            mIDDL = mIDEditore = mIDSottoEditore = 0;
        }
        return true;
    });
}

bool CUscita::CheckDati()
{
    if (!eNumero(PrezzoNetto))
        return false;
    if (PrezzoBuonoScontoEuro.isEmpty())
        PrezzoBuonoScontoEuro = QStringLiteral("0");
    for (const QString* p : {&PrezzoBuonoScontoEuro, &PrezzoCessione, &PrezzoCopertinaEuroDistributore, &ScorporoIVA, &ScontoEdicola,
                             &SovraprezzoEuro})
        if (!eNumero(*p))
            return false;
    return !NumeroCopertina.isEmpty();
}

bool CUscita::UscitaSave()
{
    if (Nuovo)
        IDUscita = 0;
    int chiave = IDUscita;
    if (!Procedura("UscitaSave", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        const QVariant esiste = ScalarOrThrow(cn, QStringLiteral("SELECT IDUscita FROM Uscite WHERE IDUscita = ? FOR UPDATE"), {IDUscita});
        if (esiste.isNull()) {
            chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDUscita"));
            ExecOrThrow(
                cn,
                QStringLiteral(
                    "INSERT INTO Uscite (IDUscita, IDProd, InfoRiv, DataUltimaModifica, IDProdotto, CodiceInfoRete, NumeroCopertina, "
                    "DescrizioneInserti, Sottotitolo, notenumerodistributore, CodiceBanded, CodiceBuono, DescrizioneBuonoSconto, UltNum, "
                    "PrezzoNetto, PrezzoCopertinaEuroDistributore, ScorporoIVA, ScontoEdicola, SovraprezzoEuro, PrezzoBuonoScontoEuro, "
                    "PrezzoCessione, CopieFornite, Giacenza, CopieRese, CopieReseRiscontrate, CopieUltimaResa, CopieUltimissimaResa, "
                    "CopieResaExtra, MaterialePubblicitario, PercentualeSovrascontoNatale, CopieArrivateInizialmenteInBolla, CopieEsu, "
                    "CopieResaBuono, CopieCCdep, NumeroDistribuzione, DataUscita, DataResa, DataUltimaResa, DataUltimissimaResa, "
                    "DataResaExtra, DataPresuntaFattCD, DataFattContoDeposito, DataEsu, DataInizioPromozione, DataResaBuono, "
                    "NumeroConInserti, SovrascontoNatale, NumeroFatt50) VALUES (?, ?, false, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {chiave, IDProd, QDateTime(Clock::today(), QTime(0, 0)), IDProdotto, CodiceInfoRete, NumeroCopertina,
                 DescrizioneInserti, Sottotitolo, notenumerodistributore, CodiceBanded, CodiceBuono, DescrizioneBuonoSconto, UltNum,
                 prezzo(PrezzoNetto, QStringLiteral("PrezzoNetto")),
                 prezzo(PrezzoCopertinaEuroDistributore, QStringLiteral("PrezzoCopertinaEuroDistributore")),
                 prezzo(ScorporoIVA, QStringLiteral("ScorporoIVA")), prezzo(ScontoEdicola, QStringLiteral("ScontoEdicola")),
                 prezzo(SovraprezzoEuro, QStringLiteral("SovraprezzoEuro")),
                 prezzo(PrezzoBuonoScontoEuro, QStringLiteral("PrezzoBuonoScontoEuro")),
                 prezzo(PrezzoCessione, QStringLiteral("PrezzoCessione")), copie(CopieFornite, QStringLiteral("CopieFornite")),
                 copie(Giacenza, QStringLiteral("Giacenza")), copie(CopieRese, QStringLiteral("CopieRese")),
                 copie(CopieReseRiscontrate, QStringLiteral("CopieReseRiscontrate")),
                 copie(CopieUltimaResa, QStringLiteral("CopieUltimaResa")),
                 copie(CopieUltimissimaResa, QStringLiteral("CopieUltimissimaResa")),
                 copie(CopieResaExtra, QStringLiteral("CopieResaExtra")),
                 copie(MaterialePubblicitario, QStringLiteral("MaterialePubblicitario")), numero(PercentualeSovrascontoNatale, QStringLiteral("PercentualeSovrascontoNatale")),
                 copie(CopieArrivateInizialmenteInBolla, QStringLiteral("CopieArrivateInizialmenteInBolla")),
                 copie(CopieEsu, QStringLiteral("CopieEsu")), copie(CopieResaBuono, QStringLiteral("CopieResaBuono")),
                 copie(CopieCCdep, QStringLiteral("CopieCCdep")), numero(NumeroDistribuzione, QStringLiteral("NumeroDistribuzione")), data(DataUscita), data(DataResa),
                 data(DataUltimaResa), data(DataUltimissimaResa), data(DataResaExtra), data(DataPresuntaFattCD),
                 data(DataFattContoDeposito), data(DataEsu), data(DataInizioPromozione), data(DataResaBuono), flag(NumeroConInserti),
                 flag(SovrascontoNatale), flag(NumeroFatt50)});
            // A failing read of the title leaves its parties unwritten, not the save undone.
            if (!cn.savepoint(QStringLiteral("uscita_titolo")))
                throw cn.lastFailure();
            const bool titolo = GetData(cn, IDProd);
            if (titolo)
                cn.releaseSavepoint(QStringLiteral("uscita_titolo"));
            else
                cn.rollbackToSavepoint(QStringLiteral("uscita_titolo"));
            if (titolo)
                ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET IDDL = ?, IDSottoEditore = ?, IDEditore = ? WHERE IDUscita = ?"),
                            {mIDDL, mIDSottoEditore, mIDEditore, chiave});
        }
        if (PrezzoVenditaExtra.isEmpty())
            PrezzoVenditaExtra = QStringLiteral("0");
        ExecOrThrow(cn,
                    QStringLiteral("UPDATE Uscite SET NoteNumeroEdicola = ?, BarcodeAddon = ?, FascicoloGuidaPaccotti = ?, "
                                   "PrezzoVenditaExtra = ? WHERE IDUscita = ?"),
                    {NoteNumeroEdicola, BarcodeAddon, FascicoloGuidaPaccotti, prezzo(PrezzoVenditaExtra, QStringLiteral("PrezzoVenditaExtra")),
                     chiave});
        cn.commitOrThrow();
        return true;
    }))
        return false;
    IDUscita = chiave;
    return true;
}
