#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

class Connection;

// Keeps the shop's reference tables in step with the codes of a distributor's catalogue
// records: a code not yet known is added, a known one is reused, and a description that
// arrives with a code fills a blank one but never replaces one that is filled.
//
// Everything runs on the caller's connection, inside its transaction: what a procedure writes
// is committed or rolled back with it. A failing procedure is reported under its own name and
// gives its failure value; its own statements are undone and the caller's transaction stays
// usable, with what the caller wrote before still in it.
// Codes are taken as given, except for trailing blanks, which do not count.

// Market segments, periodicities, associations: true when the row is stored.
bool SegmentoMercatoUpdate(Connection& cn, qint32 IDSegmentoMercato, const QString& Descrizione);
bool Periodicita(Connection& cn, qint32 IDPeriodicita, const QString& Descrizione);
// Their statements, for a writer that sends many at once and knows which calls would change
// nothing: values the key and the description (never null).
QString SegmentoMercatoUpdateSql();
QString PeriodicitaUpdateSql();
bool AssociazioneUpdate(Connection& cn, const QString& IDAssociazione, const QString& Descrizione);

// The publisher (party of type "ET") or sub-publisher ("SE") with the trade code, added with a
// key from the counter "IDSoggetto" when there is none; its key, 0 on failure. A publisher's
// blank name is filled with the given one; a sub-publisher's name is never changed.
qint32 EditoreUpdate(Connection& cn, const QString& CodiceFIEG, const QString& RagioneSociale);
qint32 SottoEditoreUpdate(Connection& cn, const QString& CodiceFIEG, const QString& RagioneSociale);

// EditoreUpdate for a long run that sends its statements many at once (a catalogue load): the
// publishers are read once, each call is answered from memory, and the write it needs, when it
// needs one (a new party, a blank name filled, the code written again), is given back for the
// caller to send in its transaction; the caller gives the new keys ("IDSoggetto"). What is
// remembered is what those writes leave, so the caller sends every one of them, in order.
class EditoriInMemoria {
public:
    explicit EditoriInMemoria(Connection& cn);  // reads the publishers; throws
    struct Scrittura {
        QString sql;
        QVariantList valori;
    };
    qint32 EditoreUpdate(const QString& CodiceFIEG, const QString& RagioneSociale, const std::function<qint32()>& nuovaChiave,
                         std::optional<Scrittura>* scrittura);

private:
    struct Editore {
        qint32 id = 0;
        QString codice;
        QVariant nome;
    };
    QHash<QString, Editore> editori_;  // by the code in lower case, as the column compares
};

// The publisher with the trade code renamed, or added with that name and a key from the
// counter "IDSoggetto" when there is none: its key. For a run that fails whole on any error:
// a failure is thrown, not reported.
qint32 EditoreNomeImposta(Connection& cn, const QString& CodiceFIEG, const QString& RagioneSociale);

// Read only. 0 when there is no such row; std::nullopt after a failure.
std::optional<qint32> EditoreGetID(Connection& cn, const QString& CodiceFIEG);
std::optional<qint32> TipoProdottoGetID(Connection& cn, const QString& TipoProdottoInfoRiv);

// Deletes every title, then every issue, of the distributor, before a full catalogue load;
// nothing that points at them is touched, and a title that an issue of another distributor
// still names is kept. True when both deletions ran. When the second
// fails, the first stays in the caller's transaction, which decides.
bool DLProdottiUsciteClear(Connection& cn, qint32 IDDL);
