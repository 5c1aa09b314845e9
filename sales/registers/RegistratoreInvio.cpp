#include "sales/registers/RegistratoreInvio.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSysInfo>

#include "core/ConnectionStrings.h"
#include "core/Procedura.h"
#include "core/Registratori.h"
#include "core/lookups/Lookups.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "sales/registers/RegistratoriConfig.h"

namespace {

const QString kProcedura = QStringLiteral("RegistratoreInvioDati");
// How long the last bytes may take to leave the port before the receipt counts as not sent.
constexpr int kAttesaPortaMs = 5000;

[[noreturn]] void fallito(const QString& descrizione)
{
    throw Fallimento(descrizione, kProcedura);
}

// The mark of a receipt left open on this workstation's register: a file of the workstation's
// register folder, named after the machine, since the folder may be shared.
QString segnoAperto(const QString& cartellaBase)
{
    QString macchina = QSysInfo::machineHostName();
    macchina.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    const QString cartella = cartellaBase.isEmpty() ? RegistratoreCartellaBase() : cartellaBase;
    return QDir(cartella).filePath(QStringLiteral("ScontrinoAperto_") + macchina + QStringLiteral(".txt"));
}

void scontrinoApertoSegna(const InvioScontrino& invio)
{
    QSaveFile f(segnoAperto(invio.cartellaBase));
    const QByteArray testo = QStringLiteral("IDDocumento=%1 %2\n").arg(invio.IDDocumento).arg(Clock::now().toString(Qt::ISODate)).toUtf8();
    // Not being able to keep the mark is reported with the receipt's own failure.
    if (f.open(QIODevice::WriteOnly) && f.write(testo) == testo.size())
        f.commit();
}

class RchNonDisponibile : public RchControllo {
public:
    int Apri(QSerialPort*) override { fallito(QStringLiteral("Registratore RCH non disponibile su questo sistema")); }
    int InviaComando(qint32, qint16, const QString&) override { fallito(QStringLiteral("Registratore RCH non aperto")); }
    void Chiudi() override {}
};

// ---- Serial registers ----

void portaApri(QSerialPort& porta)
{
    // A port left open by an earlier use is reopened with the present set-up.
    if (porta.isOpen())
        porta.close();
    if (!porta.open(QIODevice::WriteOnly))
        fallito(QStringLiteral("Impossibile aprire la porta ") + porta.portName() + QStringLiteral(": ") + porta.errorString());
}

void portaScrivi(QSerialPort& porta, const QString& testo)
{
    const QByteArray b = ScontrinoByte(testo);
    if (porta.write(b) != b.size())
        fallito(QStringLiteral("Scrittura sulla porta ") + porta.portName() + QStringLiteral(" non riuscita: ") + porta.errorString());
}

// Closing drops what is still pending: every byte leaves first.
void portaSvuotaChiudi(QSerialPort& porta)
{
    while (porta.bytesToWrite() > 0) {
        if (!porta.waitForBytesWritten(kAttesaPortaMs))
            fallito(QStringLiteral("La porta ") + porta.portName() + QStringLiteral(" non ha inviato lo scontrino: ") + porta.errorString());
    }
    porta.close();
}

void invioSeriale(const InvioScontrino& invio, ModelloRegistratore m, const QList<RigaScontrino>& righe)
{
    if (!invio.porta)
        fallito(QStringLiteral("Porta seriale del registratore assente"));
    QSerialPort& porta = *invio.porta;
    portaApri(porta);
    // A failure leaves the receipt without its closing command on the register: what is still
    // pending is discarded, so that nothing of it follows later, and the open receipt is
    // remembered for the next one.
    Confine(
        [&] {
            for (const RigaScontrino& r : righe)
                portaScrivi(porta, ComandoSeriale(m, r));
            portaScrivi(porta, kComandoChiusuraSeriale);
            portaSvuotaChiudi(porta);
        },
        [&](const Failure& f) {
            porta.clear(QSerialPort::Output);
            porta.close();
            scontrinoApertoSegna(invio);
            throw f;
        });
}

// ---- The RCH control ----

void invioRch(const InvioScontrino& invio, const QList<RigaScontrino>& righe)
{
    if (!invio.rch)
        fallito(QStringLiteral("Registratore RCH non disponibile su questo sistema"));
    RchControllo& rch = *invio.rch;
    rch.Apri(invio.porta);
    Confine(
        [&] {
            for (const RigaScontrino& r : righe)
                rch.InviaComando(0, 0, ComandoRchRiga(r));
            rch.InviaComando(0, 0, ComandoRchPagamento(invio.contante));
            rch.InviaComando(0, 0, kComandoRchFine);
        },
        [&](const Failure& f) {
            rch.Chiudi();
            scontrinoApertoSegna(invio);
            throw f;
        });
    rch.Chiudi();
}

// ---- Receipt files ----

void cartellaCrea(const QString& cartella)
{
    if (!QDir().mkpath(cartella))
        fallito(QStringLiteral("Impossibile creare la cartella ") + cartella);
}

QString cartellaScontrino()
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    const std::optional<QString> c = RegCassaPathLeggi(cn);
    // Without the row there is no folder of the shop's choosing: nothing is written elsewhere.
    if (!c || c->trimmed().isEmpty())
        fallito(QStringLiteral("Cartella dei file scontrino non configurata (RegCassaPath)"));
    return *c;
}

// The whole receipt in one append, so that the driver program never reads half of it. A new
// file is written under another name and renamed.
void fileAccoda(const QString& percorso, const QByteArray& byte, bool nuovoRinominato)
{
    if (nuovoRinominato && !QFile::exists(percorso)) {
        QSaveFile f(percorso);
        if (!f.open(QIODevice::WriteOnly) || f.write(byte) != byte.size() || !f.commit())
            fallito(QStringLiteral("Impossibile scrivere il file ") + percorso + QStringLiteral(": ") + f.errorString());
        return;
    }
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        fallito(QStringLiteral("Impossibile aprire il file ") + percorso + QStringLiteral(": ") + f.errorString());
    const qint64 prima = f.size();
    if (f.write(byte) != byte.size() || !f.flush()) {
        const QString perche = f.errorString();
        // What part of the receipt got there is taken back: the earlier receipts stay whole.
        f.resize(prima);
        fallito(QStringLiteral("Impossibile scrivere il file ") + percorso + QStringLiteral(": ") + perche);
    }
    f.close();
}

void invioFile(const InvioScontrino& invio, ModelloRegistratore m, const QList<RigaScontrino>& righe)
{
    ScontrinoFile scontrino(m, invio.tipoPagamento);
    if (!scontrino.Scrive())
        return;
    // The receipt folder first: without it no folder is made either.
    const QString cartella = m == ModelloRegistratore::DataProcess ? QString() : cartellaScontrino();
    const QString dati = QDir(invio.cartellaBase).filePath(QStringLiteral("Rodedi/Dati"));
    if (m != ModelloRegistratore::CustomFile)
        cartellaCrea(dati);
    QString percorso;
    if (m == ModelloRegistratore::DataProcess) {
        percorso = QDir(dati).filePath(QStringLiteral("SCONTRINO.TXT"));
    } else if (m == ModelloRegistratore::CustomFile) {
        const QString datiCustom = QDir(cartella).filePath(QStringLiteral("Dati"));
        cartellaCrea(datiCustom);
        percorso = QDir(datiCustom).filePath(ScontrinoCustomNome(Clock::now()));
    } else {
        cartellaCrea(cartella);
        percorso = QDir(cartella).filePath(QStringLiteral("scontrino.txt"));
    }
    for (const RigaScontrino& r : righe)
        scontrino.Riga(r);
    scontrino.Fine();
    fileAccoda(percorso, scontrino.Byte(), m == ModelloRegistratore::CustomFile);
}

}  // namespace

std::unique_ptr<RchControllo> RchControlloDiSistema()
{
    return std::make_unique<RchNonDisponibile>();
}

QList<RigaScontrino> ScontrinoRigheLeggi(Connection& cn, int IDDocumento)
{
    Query q(cn,
            QStringLiteral("SELECT IDProd, Descrizione, Qta, PrezzoCopertina FROM vDocumentiRighe WHERE IDDocumento = ? "
                           "ORDER BY NumeroRiga DESC, IDDocumentoRiga DESC"),
            {IDDocumento});
    q.execOrThrow();
    QList<RigaScontrino> righe;
    QList<std::optional<int>> prodotti;
    while (q.next()) {
        prodotti << ColonnaChiave(q.value(0));
        RigaScontrino r;
        r.Descrizione = ColonnaTesto(q.value(1));
        r.Qta = ColonnaImporto(q.value(2));
        r.Prezzo = ColonnaImporto(q.value(3));
        righe << r;
    }
    // The lookups open connections of their own: the rows are read first. A row without a
    // product is of type 0.
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const int tipo = prodotti[i] ? GetIDTipoProdotto(*prodotti[i]) : 0;
        righe[i].NumeroReparto = getNumeroRepartoRegistratori(tipo);
        righe[i].NomeReparto = getNomeRepartoRegistratori(tipo);
    }
    return righe;
}

QString ScontrinoCustomNome(const QDateTime& quando)
{
    const QDate d = quando.date();
    const QTime t = quando.time();
    return QStringLiteral("SCO_%1_%2_%3_%4_%5_%6.TXT").arg(d.year()).arg(d.month()).arg(d.day()).arg(t.hour()).arg(t.minute()).arg(t.second());
}

bool ScontrinoApertoPresente(const QString& cartellaBase)
{
    return QFile::exists(segnoAperto(cartellaBase));
}

bool ScontrinoInvia(const InvioScontrino& invio)
{
    const ModelloRegistratore m = ModelloDi(invio.modello);
    if (m == ModelloRegistratore::Nessuno && !invio.attivo)
        return true;
    return Procedura(kProcedura, false, [&] {
        if (m == ModelloRegistratore::Nessuno)
            fallito(QStringLiteral("Modello di registratore sconosciuto: ") + invio.modello);
        // Its rows would go into the receipt left open.
        if (!invio.apertoAnnullato && ScontrinoApertoPresente(invio.cartellaBase))
            fallito(QStringLiteral("Lo scontrino precedente non è stato chiuso sul registratore"));
        QList<RigaScontrino> righe;
        {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            righe = ScontrinoRigheLeggi(cn, invio.IDDocumento);
        }
        switch (m) {
        case ModelloRegistratore::Sarema:
        case ModelloRegistratore::Custom: invioSeriale(invio, m, righe); break;
        case ModelloRegistratore::Rch: invioRch(invio, righe); break;
        default: invioFile(invio, m, righe); break;
        }
        QFile::remove(segnoAperto(invio.cartellaBase));
        return true;
    });
}
