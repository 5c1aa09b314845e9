#pragma once

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

#include "InfoRivGen.h"
#include "core/CNevari.h"
#include "core/Globals.h"
#include "inforiv/import/CInfoRivReader.h"
#include "platform/Connection.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/QtPrint.h"

// Fixtures of the delivery-note loader tests: a distributor with its shop code, titles and
// issues, customers' reservations, files of BC and FO lines, scripted answers.
namespace LoadersProva {

constexpr int kDL = 10;
inline const QString kEdicola = QStringLiteral("0456");

using DatiProva::Soggetto;

// An issue of the distributor, with its title (added when missing).
struct Uscita {
    int IDUscita;
    int IDProd;
    QString Testata;
    QString IDProdotto;
    QString NumeroCopertina;
    QDate DataUscita;
    int Giacenza = 0;
    int CopieFornite = 0;
};

inline void Catalogo(Connection& admin, const Uscita& u, int IDDL = kDL)
{
    ExecOrThrow(admin,
                QStringLiteral("INSERT INTO Prodotti (IDProd, Testata, IDDL, Vendibile, IDTipoProdotto) VALUES (?, ?, ?, 1, 1) "
                               "ON CONFLICT (IDProd) DO NOTHING"),
                {u.IDProd, u.Testata, IDDL});
    ExecOrThrow(admin,
                QStringLiteral("INSERT INTO Uscite (IDUscita, IDProd, IDDL, IDProdotto, NumeroCopertina, DataUscita, Giacenza, "
                               "CopieFornite) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {u.IDUscita, u.IDProd, IDDL, u.IDProdotto, u.NumeroCopertina, u.DataUscita, u.Giacenza, u.CopieFornite});
}

// A customer's standing reservation.
struct Prenotazione {
    int IDPrenotazione;
    int IDCliente;
    int IDProd;
    int NumeroUscite = 1;
    int CopiePrenotate = 1;
    int GiornoSettimana = 0;
    int IDUscita = 0;
    bool Sospesa = false;
    QDate SospesaDa = QDate();
    QDate SospesaA = QDate();
    QString Note = QString();
};

inline void Prenota(Connection& admin, const Prenotazione& p)
{
    auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    ExecOrThrow(admin,
                QStringLiteral("INSERT INTO Prenotazioni (IDPrenotazione, IDCliente, IDProd, IDUscita, DataOrdine, CopiePrenotate, "
                               "NumeroUscite, GiornoSettimana, Note, Sospesa, SospesaDa, SospesaA) "
                               "VALUES (?, ?, ?, ?, '2024-01-01', ?, ?, ?, ?, ?, ?, ?)"),
                {p.IDPrenotazione, p.IDCliente, p.IDProd, p.IDUscita, p.CopiePrenotate, p.NumeroUscite, p.GiornoSettimana, p.Note,
                 p.Sospesa, data(p.SospesaDa), data(p.SospesaA)});
}

// The rows of a read, each as its columns joined by "|" ("NULL" for a null).
inline QStringList Righe(Connection& cn, const QString& sql, const QVariantList& valori = {})
{
    Query q(cn, sql, valori);
    q.execOrThrow();
    QStringList out;
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < q.columnCount(); ++i)
            c.append(q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        out.append(c.join(QLatin1Char('|')));
    }
    return out;
}

inline QString Valore(Connection& cn, const QString& sql, const QVariantList& valori = {})
{
    const QStringList r = Righe(cn, sql, valori);
    return r.isEmpty() ? QStringLiteral("nessuna riga") : r.first();
}

// A received file of the lines, CR LF ended.
inline QString File(const QString& cartella, const QString& nome, const QList<QByteArray>& righe)
{
    const QString path = cartella + QLatin1Char('/') + nome;
    QFile f(path);
    QByteArray b;
    for (const QByteArray& r : righe)
        b += r + "\r\n";
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(b) != b.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// Answers to the questions of a run, in order (No when they run out), and what was asked and told.
struct Copione {
    QList<bool> risposte;
    QStringList domande;  // "title: text"
    QStringList avvisi;   // "title: text"
    QStringList attivita; // the run's activity lines, also written where the standard writes them

    CInfoRivDomande domande_()
    {
        CInfoRivDomande d;
        d.sino = [this](const QString& testo, const QString& titolo) {
            domande.append(titolo + QStringLiteral(": ") + testo);
            return risposte.isEmpty() ? false : risposte.takeFirst();
        };
        d.avviso = [this](const QString& testo, int, const QString& titolo) { avvisi.append(titolo + QStringLiteral(": ") + testo); };
        d.attivita = [this](const QString& testo) {
            attivita.append(testo);
            InfoRivDomandeStandard().attivita(testo);
        };
        return d;
    }
};

inline bool Contiene(const QStringList& righe, const QString& testo)
{
    for (const QString& r : righe)
        if (r.contains(testo))
            return true;
    return false;
}

// Opens and applies a file as the send/receive run does: the run's result.
inline qint32 Importa(const QString& path, CInfoRivDomande domande, int IDDL = kDL, const CInfoRivLimiti& limiti = {})
{
    CInfoRivReader r(std::move(domande));
    r.ImpostaLimiti(limiti);
    r.Reset();
    r.Initialize(path);
    if (!r.ReaderOpen(IDDL))
        return -1;
    return r.SaveToDB();
}

}  // namespace LoadersProva
