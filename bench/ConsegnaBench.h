// A distributor's delivery for the import's benchmarks: the distributor (key 10), its titles and
// issues with the codes the lines name, and the file of notes of perNota FO lines each over
// uscite issues, written a block at a time whatever its size.
#pragma once

#include <QFile>
#include <QString>

#include "InfoRivGen.h"
#include "platform/Connection.h"

namespace Consegna {

constexpr int kDL = 10;

inline void Distributore(Connection& admin)
{
    ExecOrThrow(admin, QStringLiteral("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, CodiceFIEG, CodiceEdicola) "
                                      "VALUES (?, 'DL', 'Distribuzione Nord', '123', '0456')"),
                {kDL});
}

// Titles and issues prima .. prima + n - 1, each issue's code "K" and its key.
inline void Uscite(Connection& admin, int prima, int n)
{
    ExecOrThrow(admin, QStringLiteral("INSERT INTO Prodotti (IDProd, Testata, IDDL, Vendibile) SELECT g, 'Testata ' || g, ?, 1 "
                                      "FROM generate_series(CAST(? AS integer), CAST(? AS integer) + CAST(? AS integer) - 1) g"),
                {kDL, prima, prima, n});
    ExecOrThrow(admin, QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd, IDDL, IDProdotto, NumeroCopertina, DataUscita) "
                                      "SELECT g, g, ?, 'K' || g, '1', '2024-03-05' "
                                      "FROM generate_series(CAST(? AS integer), CAST(? AS integer) + CAST(? AS integer) - 1) g"),
                {kDL, prima, prima, n});
}

// The notes' headers (5000 on), then their lines: line i of the file names issue prima + i % uscite.
// False when the file is not written whole.
inline bool Scrivi(const QString& path, qint64 note, int perNota, int uscite, int prima)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray blocco;
    const auto scrivi = [&] {
        const bool scritto = f.write(blocco) == blocco.size();
        blocco.clear();
        return scritto;
    };
    const auto accoda = [&](const QByteArray& riga) {
        blocco += riga + "\r\n";
        return blocco.size() < (1 << 20) || scrivi();
    };
    InfoRivGen::Bolla b;
    for (qint64 n = 0; n < note; ++n) {
        b.numero = 5000 + n;
        if (!accoda(InfoRivGen::RigaBC(b)))
            return false;
    }
    const qint64 righe = note * perNota;
    InfoRivGen::RigaFornito r;
    r.bolla = b;
    for (qint64 i = 0; i < righe; ++i) {
        r.bolla.numero = 5000 + i / perNota;
        r.numeroRiga = int(i % perNota) + 1;
        r.idProdotto = QStringLiteral("K%1").arg(prima + i % uscite);
        r.fornito = 1 + i % 7;
        r.k = int(i % 16);
        if (!accoda(InfoRivGen::RigaFO(r)))
            return false;
    }
    return scrivi();
}

}  // namespace Consegna
