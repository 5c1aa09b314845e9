/*
 * Loads a subject from Soggetti into the object's fields and saves it back. Initialize sets the
 * key and type, and reads the row when the key is not 0; Save inserts or updates in one
 * transaction and takes over the new key only after the commit. The type decides which columns are
 * written and whether a new subject gets its exchange folders. Database and folder work runs
 * inside Procedura, which is given false as the result of a failure.
 */
#include "parties/CSoggetto.h"

#include <QDir>
#include <QFileInfo>

#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "parties/InfoRivCartelle.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

// An empty value is written as an empty text, as the register has always held it.
QVariant testoSql(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// The types whose identification codes and FTP settings Save writes; case is ignored, so "dl"
// counts as "DL".
bool tipoConCodici(const QString& tipo)
{
    return tipo.compare(QLatin1String("DL"), Qt::CaseInsensitive) == 0 || tipo.compare(QLatin1String("ET"), Qt::CaseInsensitive) == 0;
}

bool tipoDistributore(const QString& tipo)
{
    return tipo.compare(QLatin1String("DL"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// A key of 0 stands for a subject not stored yet: nothing is read and the other fields are left as
// they are. The type given here is the one Save writes, since Load does not take it from the row.
bool CSoggetto::Initialize(int pIDSoggetto, const QString& pIDTipoSoggetto)
{
    mIDSoggetto = pIDSoggetto;
    mIDTipoSoggetto = pIDTipoSoggetto;
    if (mIDSoggetto != 0)
        return Load();
    return true;
}

bool CSoggetto::Load()
{
    return Procedura("SoggettoLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT * FROM Soggetti WHERE IDSoggetto = ?"), {mIDSoggetto});
        q.execOrThrow();
        // No row means false with the fields untouched; the requested key stays in mIDSoggetto,
        // and a later Save would treat the subject as new.
        if (!q.next())
            return false;
        mIDSoggetto = q.value(QStringLiteral("IDSoggetto")).toInt();
        mRagioneSociale = ColonnaTesto(q, QStringLiteral("RagioneSociale"));
        mIndirizzo = ColonnaTesto(q, QStringLiteral("Indirizzo"));
        mCAP = ColonnaTesto(q, QStringLiteral("Cap"));
        mCitta = ColonnaTesto(q, QStringLiteral("Citta"));
        mProvincia = ColonnaTesto(q, QStringLiteral("Prov"));
        mPIVA = ColonnaTesto(q, QStringLiteral("PartitaIVA"));
        mCF = ColonnaTesto(q, QStringLiteral("CodiceFiscale"));
        mBanca = ColonnaTesto(q, QStringLiteral("Banca"));
        mPiazza = ColonnaTesto(q, QStringLiteral("Piazza"));
        mABI = ColonnaTesto(q, QStringLiteral("ABI"));
        mCAB = ColonnaTesto(q, QStringLiteral("CAB"));
        mCC = ColonnaTesto(q, QStringLiteral("CC"));
        mFTPServer = ColonnaTesto(q, QStringLiteral("FTPServer"));
        mFTPUsername = ColonnaTesto(q, QStringLiteral("FTPUserName"));
        mFTPPassword = ColonnaTesto(q, QStringLiteral("FTPPassword"));
        mCodiceFIEG = ColonnaTesto(q, QStringLiteral("CodiceFIEG"));
        CodiceEdicola = ColonnaTesto(q, QStringLiteral("CodiceEdicola"));
        mTel = ColonnaTesto(q, QStringLiteral("Telefono"));
        mCel = ColonnaTesto(q, QStringLiteral("Cellulare"));
        mFax = ColonnaTesto(q, QStringLiteral("Fax"));
        mSito = ColonnaTesto(q, QStringLiteral("SitoWeb"));
        mEmail = ColonnaTesto(q, QStringLiteral("Email"));
        FTPPath = ColonnaTesto(q, QStringLiteral("FTPPath"));
        // The flag belongs to distributors: another type's row leaves the held value alone.
        if (tipoDistributore(ColonnaTesto(q, QStringLiteral("IDTipoSoggetto")))) {
            const QVariant corvalli = q.value(QStringLiteral("DLCorvalli"));
            mDLCorvalli = ColonnaFlag(corvalli);
        }
        mIDTipoPagamento = ColonnaIntero(q, QStringLiteral("IDTipoPagamento"));
        DocumentoRiepilogativo = ColonnaIntero(q, QStringLiteral("DocumentoRiepilogo"));
        return true;
    });
}

// Draws the number on the caller's connection, so that in Save it is taken within the open
// transaction.
int CSoggetto::SoggettoTransIDGet(Connection& cn, const QString& soggetto)
{
    return ContatoreNextOrThrow(cn, soggetto);
}

bool CSoggetto::Save()
{
    bool nuovo = false;
    // A local copy takes the new number, so a save that fails leaves mIDSoggetto as it was: a
    // subject with key 0 keeps 0 and the next attempt inserts again.
    int id = mIDSoggetto;
    if (!Procedura("SoggettoSave", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        // The row stays locked from here to the commit.
        nuovo = id == 0
                || ScalarOrThrow(cn, QStringLiteral("SELECT IDSoggetto FROM Soggetti WHERE IDSoggetto = ? FOR UPDATE"), {id}).isNull();
        if (nuovo) {
            id = SoggettoTransIDGet(cn, QStringLiteral("IDSoggetto"));
            // Only the key, the type and the two counter columns are set here; the update below
            // fills in the rest, and no later statement in Save touches the counters.
            ExecOrThrow(cn,
                        QStringLiteral("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, InfoRivCounter, InfoRivCounterData) "
                                       "VALUES (?, ?, 0, '1900-01-01 00:00:00')"),
                        {id, mIDTipoSoggetto});
        }
        // Runs for new and existing subjects alike, so the column list is kept in one place.
        ExecOrThrow(cn,
                    QStringLiteral("UPDATE Soggetti SET RagioneSociale = ?, Indirizzo = ?, Cap = ?, Citta = ?, Prov = ?, "
                                   "PartitaIVA = ?, CodiceFiscale = ?, IDTipoPagamento = ?, Banca = ?, Piazza = ?, ABI = ?, "
                                   "CAB = ?, CC = ?, IDTipoSoggetto = ?, Telefono = ?, Cellulare = ?, Fax = ?, Email = ?, "
                                   "SitoWeb = ?, DocumentoRiepilogo = ? WHERE IDSoggetto = ?"),
                    {testoSql(mRagioneSociale), testoSql(mIndirizzo), testoSql(mCAP), testoSql(mCitta),
                     testoSql(mProvincia), testoSql(mPIVA), testoSql(mCF), mIDTipoPagamento, testoSql(mBanca),
                     testoSql(mPiazza), testoSql(mABI), testoSql(mCAB), testoSql(mCC), testoSql(mIDTipoSoggetto),
                     testoSql(mTel), testoSql(mCel), testoSql(mFax), testoSql(mEmail), testoSql(mSito),
                     DocumentoRiepilogativo, id});
        // For other types these columns are not written at all, so whatever the row holds in them
        // stays.
        if (tipoConCodici(mIDTipoSoggetto))
            ExecOrThrow(cn,
                        QStringLiteral("UPDATE Soggetti SET CodiceEdicola = ?, CodiceFIEG = ?, FTPServer = ?, FTPPassword = ?, "
                                       "FTPUserName = ?, FTPPath = ? WHERE IDSoggetto = ?"),
                        {testoSql(CodiceEdicola), testoSql(mCodiceFIEG), testoSql(mFTPServer), testoSql(mFTPPassword),
                         testoSql(mFTPUsername), testoSql(FTPPath), id});
        // Matches Load, which reads the flag for distributors alone; here the type is the
        // object's, there it is the row's.
        if (tipoDistributore(mIDTipoSoggetto))
            ExecOrThrow(cn, QStringLiteral("UPDATE Soggetti SET DLCorvalli = ? WHERE IDSoggetto = ?"), {mDLCorvalli, id});
        cn.commitOrThrow();
        return true;
    }))
        return false;
    // Reached only after the commit, so the object never carries a key that was not stored.
    mIDSoggetto = id;
    // The folders come after the commit: their failure is reported and does not undo the save.
    if (nuovo && tipoDistributore(mIDTipoSoggetto))
        InfoRivFolderCreate(mCodiceFIEG);
    // Logged after the commit, so a failed save leaves no entry; the outcome of the folder
    // creation does not change what is logged.
    if (nuovo)
        OperazioneLogAdd(QStringLiteral("SOGG_INS"), QStringLiteral("Inserimento Soggetto"));
    else
        OperazioneLogAdd(QStringLiteral("SOGG_UPD"), QStringLiteral("Modifica Soggetto"));
    return true;
}

// Creates what is missing of a distributor's folders. Existing ones are skipped, so a call after a
// partial failure carries on from where it stopped.
bool CSoggetto::InfoRivFolderCreate(const QString& CodiceFIEGDL)
{
    return Procedura("InfoRivFolderCreate", false, [&] {
        const QString distributore = DLInfoRivPathGet(CodiceFIEGDL);
        // Checked before the list is walked, so an unusable code throws before the base folder is
        // created.
        if (distributore.isEmpty())
            throw Fallimento(QStringLiteral("Nome di cartella non valido: ") + CodiceFIEGDL, QStringLiteral("InfoRivFolderCreate"));
        // Parents come first: mkdir does not create missing parents, so the input and output
        // folders need the distributor's folder, and that one needs the base.
        const QString cartelle[] = {InfoRivBasePathGet(), distributore, DLInfoRivPathInputGet(CodiceFIEGDL),
                                    DLInfoRivPathOutputGet(CodiceFIEGDL)};
        for (const QString& cartella : cartelle) {
            if (QFileInfo(cartella).isDir())
                continue;
            // One level at a time, so that a missing base folder is created only as itself.
            if (cartella.isEmpty() || !QDir().mkdir(cartella))
                throw Failure(QStringLiteral("76"), QStringLiteral("Impossibile creare la cartella ") + cartella,
                              QStringLiteral("InfoRivFolderCreate"));
        }
        return true;
    });
}
