#include "updater/CPatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <tuple>
#include <vector>


#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/Versione.h"
#include "maintenance/DataBaseAdmin.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "updater/CartelleAggiornamento.h"

namespace {

QString testoFile(const QString& path, const char* fonte)
{
    return Procedura(fonte, QString(), [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw Fallimento(QStringLiteral("Impossibile leggere il file ") + path, QString::fromLatin1(fonte));
        return QString::fromUtf8(f.readAll());
    });
}

// Three whole numbers joined by "."; further parts are ignored.
bool versioneParti(const QString& testo, qint32& a, qint32& b, qint32& c)
{
    const QStringList parti = testo.split(QLatin1Char('.'));
    if (parti.size() < 3)
        return false;
    qint32* valori[] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        *valori[i] = parti.at(i).trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

bool versioneLeggi(const pugi::xml_node& radice, const char* nome, qint32& a, qint32& b, qint32& c)
{
    const pugi::xml_attribute attributo = radice.attribute(nome);
    return attributo && versioneParti(QString::fromUtf8(attributo.value()), a, b, c);
}

using Versione = std::tuple<qint32, qint32, qint32>;

// The installed version as numbers; nullopt when it is not three whole numbers.
std::optional<Versione> versioneNumeri(const QString& testo)
{
    qint32 a = 0, b = 0, c = 0;
    if (!versioneParti(testo, a, b, c))
        return std::nullopt;
    return Versione{a, b, c};
}

QString attributoObbligatorio(const pugi::xml_node& nodo, const char* nome)
{
    const pugi::xml_attribute a = nodo.attribute(nome);
    if (!a)
        throw Fallimento(QStringLiteral("Attributo \"%1\" mancante in <%2>").arg(QString::fromLatin1(nome), QString::fromUtf8(nodo.name())),
                         QStringLiteral("Load"));
    return QString::fromUtf8(a.value());
}

bool documentoCarica(pugi::xml_document& doc, const QString& path)
{
    const pugi::xml_parse_result r = doc.load_file(QFile::encodeName(path).constData());
    return r && doc.child("NevariPatch");
}

}  // namespace

QString CSQLSCript::SQL() const
{
    return testoFile(Src, "SQL");
}

QString CVBSCript::Script() const
{
    return testoFile(Src, "Script");
}

bool VersioneMinore(const QString& a, const QString& b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        if (i >= pa.size())
            return true;
        if (i >= pb.size())
            return false;
        bool okA = false, okB = false;
        const qulonglong na = pa.at(i).toULongLong(&okA);
        const qulonglong nb = pb.at(i).toULongLong(&okB);
        if (okA && okB) {
            if (na != nb)
                return na < nb;
        } else if (pa.at(i) != pb.at(i)) {
            // A part that is not a number sorts after the numbers, by its text.
            if (okA != okB)
                return okA;
            return pa.at(i) < pb.at(i);
        }
    }
    return false;
}

bool CPatch::Initialize(const QString& CmdLine, const QString& PatchFilePathName, FinestraAggiornamento* Form)
{
    if (!CmdLine.isEmpty())
        flgVBIDE = CmdLine.contains(QStringLiteral("VBIDE"));
    mPatchFile = PatchFilePathName;
    mForm = Form;
    Files.clear();
    SQLScripts.clear();
    VBScripts.clear();
    return Load();
}

bool CPatch::Load()
{
    pugi::xml_document doc;
    if (!documentoCarica(doc, mPatchFile)) {
        ErrorReport(QStringLiteral("Load"));
        return false;
    }
    return Procedura("Load", false, [&] {
        const pugi::xml_node radice = doc.child("NevariPatch");
        if (!versioneLeggi(radice, "newVersion", Major, Minor, Revision))
            throw Fallimento(QStringLiteral("Versione \"newVersion\" mancante o non valida in ") + mPatchFile, QStringLiteral("Load"));
        if (!versioneLeggi(radice, "applicableOn", PrevMajor, PrevMinor, PrevRevision))
            throw Fallimento(QStringLiteral("Versione \"applicableOn\" mancante o non valida in ") + mPatchFile, QStringLiteral("Load"));
        return true;
    });
}

void CPatch::EXEFilePathName(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.fileName().compare(QStringLiteral("Nevari"), Qt::CaseInsensitive) != 0)
        throw Fallimento(QStringLiteral("Il file non è il programma Nevari: ") + path, QStringLiteral("EXEFilePathName"));
    m_EXEFilePathName = path;
    BasePath = fi.path();
}

QString CPatch::cartellaPacchetto() const
{
    // The description is P/DATA/NevariPATCH.XML.
    return QFileInfo(QFileInfo(mPatchFile).path()).path();
}

bool CPatch::LoadElements(StatoAggiornamento& stato)
{
    pugi::xml_document doc;
    if (!documentoCarica(doc, mPatchFile)) {
        ErrorReport(QStringLiteral("Load"));
        return false;
    }
    if (!ConfigLoad(BasePath + QStringLiteral("/Nevari.XML")))
        return false;
    return Procedura("Load", false, [&] {
        const pugi::xml_node radice = doc.child("NevariPatch");
        const QString p = cartellaPacchetto();
        for (const pugi::xml_node& n : radice.child("files").children()) {
            if (n.type() != pugi::node_element)
                continue;
            CFile f;
            f.SourceFileName = PercorsoDelPacchetto(attributoObbligatorio(n, "src"), "src");
            f.ActiveX = attributoObbligatorio(n, "activeX") == QLatin1String("1");
            const QString dst = PercorsoDelPacchetto(attributoObbligatorio(n, "dst"), "dst");
            f.SourceFilePath = p + QStringLiteral("/DATA/FILES");
            f.DestinationFilePath = dst.isEmpty() ? BasePath : BasePath + QLatin1Char('/') + dst.toUpper();
            Files.append(f);
        }
        stato.help = bool(radice.child("HELP"));
        for (const QString& script : PacchettoSqlLeggi(p).script)
            SQLScripts.append({script});
        for (const pugi::xml_node& n : radice.child("vbScripts").children())
            if (n.type() == pugi::node_element)
                VBScripts.append({p + QStringLiteral("/DATA/VBSCRIPTS/") + PercorsoDelPacchetto(attributoObbligatorio(n, "src"), "src")});
        return true;
    });
}

bool CPatch::ConfigLoad(const QString& ConfigFilePathName)
{
    pugi::xml_document doc;
    const pugi::xml_node radice =
        doc.load_file(QFile::encodeName(ConfigFilePathName).constData()) ? doc.child("Nevari") : pugi::xml_node();
    const pugi::xml_node server = radice.child("DBServerName");
    const pugi::xml_node utente = radice.child("DBAdminUsername");
    const pugi::xml_node password = radice.child("DBAdminPassword");
    if (!server || !utente || !password) {
        ErrorReport(QStringLiteral("Caricamento configurazione fallito"));
        return false;
    }
    DBServerName = QString::fromUtf8(server.text().get()).trimmed();
    DBAdminUserName = QString::fromUtf8(utente.text().get()).trimmed();
    DBAdminPassword = QString::fromUtf8(password.text().get());
    DBUserName = QString::fromUtf8(radice.child("DBUsername").text().get()).trimmed();
    if (!DataBaseList(DBServerName, DBAdminUserName, DBAdminPassword, DataBases)) {
        ErrorReport(QStringLiteral("Caricamento configurazione fallito"));
        return false;
    }
    return true;
}

QString CPatch::Version() const
{
    return QStringLiteral("%1.%2.%3").arg(Major).arg(Minor).arg(Revision);
}

QString CPatch::ApplicableVersion() const
{
    return QStringLiteral("%1.%2.%3").arg(PrevMajor).arg(PrevMinor).arg(PrevRevision);
}

bool CPatch::PatchIsNewer(const QString& installata) const
{
    const std::optional<Versione> v = versioneNumeri(installata);
    return v && Versione{Major, Minor, Revision} > *v;
}

bool CPatch::PatchIsApplicable(const QString& installata) const
{
    const std::optional<Versione> v = versioneNumeri(installata);
    return PatchIsNewer(installata) && Versione{PrevMajor, PrevMinor, PrevRevision} == *v;
}

QString CPatch::ReadmeGet() const
{
    return testoFile(QDir::currentPath() + QStringLiteral("/DATA/README.TXT"), "ReadMeGet");
}

void CPatch::ConvertPropertyFiles(const QString& FilePathName) const
{
    Procedura("ConvertPropertyFiles", [&] {
        if (QFileInfo::exists(FilePathName))
            CartellaScrivibile(FilePathName);
    });
}

PacchettoSql CPatch::Sql() const
{
    PacchettoSql p;
    p.versione = Version();
    p.applicabile = ApplicableVersion();
    p.cartella = cartellaPacchetto();
    p.nome = QFileInfo(p.cartella).fileName();
    for (const CSQLSCript& s : SQLScripts)
        p.script << s.Src;
    return p;
}

void CPatch::ProgrammaPrepara(const QString& cartella, const QString& versione, const QString& installata, FinestraAggiornamento* Form)
{
    mPatchFile = cartella + QStringLiteral("/DATA/NevariPATCH.XML");
    mForm = Form;
    Files.clear();
    SQLScripts.clear();
    VBScripts.clear();
    versioneParti(versione, Major, Minor, Revision);
    versioneParti(installata, PrevMajor, PrevMinor, PrevRevision);
    CFile programma;
    programma.SourceFilePath = cartella;
    programma.SourceFileName = QStringLiteral("Nevari");
    Files.append(programma);
}

bool CPatch::Execute(StatoAggiornamento& stato)
{
    FinestraAggiornamento& w = *mForm;
    struct Scritto {
        QString temporaneo;
        QString destinazione;
    };
    std::vector<Scritto> scritti;
    std::vector<std::unique_ptr<Connection>> aperte;
    // Whatever the package leaves unfinished goes: the transactions and the new files.
    auto annulla = qScopeGuard([&] {
        for (auto& cn : aperte)
            if (cn->inTransaction())
                cn->rollback();
        for (const Scritto& s : scritti)
            QFile::remove(s.temporaneo);
    });
    return Procedura("Execute", false, [&] {
        // The scripts' tables are the program's: without its account nobody could give them.
        if (flgSQLScripts && !SQLScripts.isEmpty() && DBUserName.isEmpty()) {
            w.MsgAdd(QStringLiteral("Aggiornamento %1 non applicato: manca l'account dati (DBUsername) in %2")
                         .arg(Version(), BasePath + QStringLiteral("/Nevari.XML")));
            return false;
        }
        if (!stato.applicato && !flgVBIDE && flgDataBaseBackUp && !BackUpPrimaDelPacchetto(w, stato.cartellaInstallazione))
            return false;
        if (flgFiles) {
            w.Parziale(0, int(Files.size()));
            w.Descrizione(QStringLiteral("Copia dei file in corso ..."));
            int n = 0;
            for (CFile f : Files) {
                if (f.DestinationFilePath.isEmpty())
                    f.DestinationFilePath = BasePath;
                const QString sorgente = f.SourceFilePathName();
                const QString destinazione = f.DestinationFilePathName();
                const QString riga = QStringLiteral("FILE COPY: ") + sorgente + QStringLiteral(" AS ") + destinazione;
                w.MsgAdd(riga + QStringLiteral(" in corso..."));
                ConvertPropertyFiles(destinazione);
                if (!QDir().mkpath(f.DestinationFilePath))
                    throw Fallimento(QStringLiteral("Impossibile creare la cartella ") + f.DestinationFilePath, QStringLiteral("Execute"));
                const QString temporaneo = FileTemporaneoAccanto(destinazione);
                scritti.push_back({temporaneo, destinazione});
                FileCopiaConPermessi(sorgente, temporaneo, destinazione);
                w.FileScritto(temporaneo);
                w.Parziale(++n, int(Files.size()));
                w.MsgAdd(riga + QStringLiteral(" completata"));
            }
        }
        const PacchettoSql pacchetto = Sql();
        if (flgSQLScripts) {
            int pezzi = 1;
            OsservatorePacchetto righe;
            righe.scriptInizio = [&](int i, int totale, const QString& src) {
                w.Descrizione(QStringLiteral("Aggiornamento Database [%1/%2] in corso ...").arg(i).arg(totale));
                w.MsgAdd(QStringLiteral("EXECUTE SQLScript: ") + src + QStringLiteral(" in corso..."));
            };
            righe.pezziContati = [&](int n) {
                pezzi = std::max(1, n - 1);
                w.Parziale(0, pezzi);
            };
            righe.pezzo = [&](int k, const QString& riga, bool fatto) {
                if (fatto)
                    w.Parziale(k, pezzi);
                w.MsgAdd(QStringLiteral("EXECUTE SQL: ") + riga + (fatto ? QStringLiteral(" completata") : QStringLiteral(" in corso...")));
            };
            righe.scriptFine = [&](const QString& src) { w.MsgAdd(QStringLiteral("EXECUTE SQLScript: ") + src + QStringLiteral(" completato")); };
            // A script that cannot be read counts as empty, reported under "SQL".
            const auto testo = [](const QString& src) { return CSQLSCript{src}.SQL(); };
            std::vector<QString> nomi;
            for (const CDataBaseItem& db : DataBases) {
                if (!db.Selected)
                    continue;
                ConnectionParams params = ConnectionStringGet(DBServerName, DBAdminUserName, DBAdminPassword);
                params.database = db.nomeReale;
                auto aperta = std::make_unique<Connection>();
                Connection& cn = *aperta;
                cn.openOrThrow(params);
                cn.beginOrThrow();
                // A database that committed this package in a run that stopped before its files.
                if (!PacchettoApplica(cn, pacchetto, db.DBName, DBUserName, righe, testo)) {
                    cn.rollback();
                    w.MsgAdd(QStringLiteral("DATABASE ") + db.DBName + QStringLiteral(": aggiornamento ") + Version() +
                             QStringLiteral(" già applicato"));
                    continue;
                }
                aperte.push_back(std::move(aperta));
                nomi.push_back(db.DBName);
            }
            // Every script ran on every database: only now does any of them keep its work.
            for (size_t i = 0; i < aperte.size(); ++i) {
                aperte[i]->commitOrThrow();
                w.DatabaseConfermato(nomi[i]);
            }
        }
        // Kept before the version is recorded: a database restored later from an older backup
        // gets it from here.
        PacchettoConserva(stato.cartellaInstallazione, pacchetto);
        for (const Scritto& s : scritti)
            FileRinomina(s.temporaneo, s.destinazione);
        scritti.clear();
        if (stato.help) {
            w.Descrizione(QStringLiteral("Copia Help in corso ..."));
            w.MsgAdd(QStringLiteral("Copia Help in corso ..."));
            const QString help = cartellaPacchetto() + QStringLiteral("/DATA/FILES/HELP");
            if (!QFileInfo(help).isDir())
                throw Fallimento(QStringLiteral("Cartella degli aiuti mancante: ") + help, QStringLiteral("Execute"));
            CartellaCopia(help, BasePath + QStringLiteral("/HELP"));
            w.MsgAdd(QStringLiteral("Copia Help completato"));
        }
        w.FileAlPosto();
        VersioneInstallataSet(stato.cartellaInstallazione, Version());
        return true;
    });
}

bool CPatch::BackUpSelezionati(FinestraAggiornamento& w, const QString& cartellaInstallazione, const QString& suffisso) const
{
    for (const CDataBaseItem& db : DataBases) {
        if (!db.Selected)
            continue;
        const QString file = cartellaInstallazione + QStringLiteral("/BackUp/") + db.DBName + suffisso;
        const QString riga = QStringLiteral("DATABASE BackUp: ") + db.DBName + QStringLiteral(" into ") + file;
        w.MsgAdd(riga + QStringLiteral(" in corso..."));
        QDir().mkpath(cartellaInstallazione + QStringLiteral("/BackUp"));
        if (!BackUp(DBServerName, DBAdminUserName, DBAdminPassword, db.nomeReale, file)) {
            w.MsgAdd(riga + QStringLiteral(" fallito..."));
            return false;
        }
        w.MsgAdd(riga + QStringLiteral(" completato"));
    }
    return true;
}

bool CPatch::BackUpPrimaDelPacchetto(FinestraAggiornamento& w, const QString& cartellaInstallazione) const
{
    const QString suffisso =
        QStringLiteral("_ver_") + ApplicableVersion().replace(QLatin1Char('.'), QLatin1Char('_')) + QStringLiteral(".BAK");
    CPatch daSalvare = *this;
    for (CDataBaseItem& db : daSalvare.DataBases) {
        if (!db.Selected)
            continue;
        const QString file = cartellaInstallazione + QStringLiteral("/BackUp/") + db.DBName + suffisso;
        const QString riga = QStringLiteral("DATABASE BackUp: ") + db.DBName + QStringLiteral(" into ") + file;
        ConnectionParams params = ConnectionStringGet(DBServerName, DBAdminUserName, DBAdminPassword);
        params.database = db.nomeReale;
        Connection cn;
        cn.openOrThrow(params);
        const bool registrato = PacchettoRegistrato(cn, Version());
        cn.close();
        // The copy of before the package is taken once: a run that completes a stopped one finds it,
        // or finds the package already in the database, whose copy now would hold the package.
        if (QFileInfo::exists(file) || registrato) {
            w.MsgAdd(riga + (registrato ? QStringLiteral(" non eseguito: il database ha già l'aggiornamento ") + Version()
                                        : QStringLiteral(" non eseguito: la copia di prima dell'aggiornamento c'è già")));
            db.Selected = false;
        }
    }
    return daSalvare.BackUpSelezionati(w, cartellaInstallazione, suffisso);
}

bool DataBaseList(const QString& server, const QString& user, const QString& password, QList<CDataBaseItem>& list)
{
    list.clear();
    QStringList nomi;
    if (!UserDatabaseNames(NomeDettaglio{QStringLiteral("DataBaseList"), server + QLatin1Char(' ') + user}, server, user, password,
                           nomi))
        return false;
    for (const QString& nome : nomi)
        if (DatabaseAggiornato(nome))
            list.append({nome.toUpper(), nome, false});
    return true;
}

bool BackUp(const QString& server, const QString& user, const QString& password, const QString& database, const QString& file)
{
    return DataBaseBackUpFile(server, user, password, database, file);
}
