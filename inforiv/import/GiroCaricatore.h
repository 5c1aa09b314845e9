#pragma once

#include <QString>
#include <exception>

#include "inforiv/CInfoRivTable.h"
#include "platform/Confine.h"
#include "platform/Failure.h"

class CInfoRivReader;

// The walk every loader makes over the table of its record type: the cancel request, Progress
// and the record counter, the move to the next record, the closing operations-log entry and the
// failure path (the error record, then the error line naming the record). A loader says only
// what its record does.
class GiroCaricatore {
public:
    // The table of the code opened on its first record; Aperta() false when it could not be.
    GiroCaricatore(CInfoRivReader& lettore, const QString& codice, const QString& sorgente, qint32 IDDL);

    bool Aperta() const { return aperta_; }
    CInfoRivTable& Tabella() const { return *tb_; }
    bool Fine() const;
    // At the cancel request: the operations-log entry, the table closed; true to return 1.
    bool Interrotto();
    // One of the loader's own checks failed: its error line is written now, and the failure path
    // carries no error text.
    [[noreturn]] void Verifica(const QString& rigaErrore);
    // The record counter, and where it starts (1 unless the loader says 0).
    qint32 Record() const { return record_; }
    void ContatoreDa(qint32 primo) { record_ = primo; }
    // The end of the table writes no "Records ... importati" entry.
    void SenzaChiusura() { senzaChiusura_ = true; }
    // The record being applied was passed over: no Progress and no count for it, only the move
    // to the next record (whose failure fails the loader all the same).
    void Saltato() { saltato_ = true; }

    // Progress, the counter, and the move to the next record. When the move fails: with
    // fallisce, the loader fails; otherwise "MoveNext fallita" is written and the walk goes on,
    // since the table stands at its end or on a later record (one that stays on the same record
    // fails all the same, so no record is applied twice and the walk always ends).
    void Prossimo(bool fallisce);

    // End of the table: closed, "Records X importati n di m", 0.
    qint32 Concludi();
    // The failure path: 2. Without a failure (or after Verifica) the error record has no text.
    qint32 Fallito(const Failure* errore);
    // The failure path also writes the pending error's description on a line of its own.
    void DescrizioneInFondo() { descrizioneInFondo_ = true; }

    // What becomes of a line the table refused (it has no values, and the table has reported it).
    enum class Rifiutati { Falliscono, Passati };
    // The whole walk: applica(record) for each record, then the result of the loader contract.
    // A failure thrown by applica takes the failure path.
    template <class F>
    qint32 Cammina(Rifiutati rifiutati, bool fallisceSeNonMuove, F&& applica)
    {
        // A result before the end (interrupted, failed) is the walk's; otherwise it concludes.
        const std::optional<qint32> esito = Confine([&]() -> std::optional<qint32> {
            if (!aperta_)
                Verifica(QStringLiteral("Impossibile aprire la tabella ") + tb_->Key());
            while (!Fine()) {
                if (Interrotto())
                    return 1;
                if (tb_->RecordValido())
                    applica(tb_->Fields());
                else if (rifiutati == Rifiutati::Falliscono)
                    Verifica(QStringLiteral("Record ") + tb_->Key() + QStringLiteral(" non valido"));
                Eventi();
                if (saltato_) {
                    saltato_ = false;
                    Muovi(true);
                } else {
                    Prossimo(fallisceSeNonMuove);
                }
            }
            return std::nullopt;
        }, [&](const Failure& f) -> std::optional<qint32> { return Fallito(&f); });
        return esito ? *esito : Concludi();
    }

private:
    void Eventi();
    void Muovi(bool fallisce);

    CInfoRivReader& r_;
    CInfoRivTable* tb_;
    QString sorgente_;
    QString sorgenteRiga_;
    qint32 IDDL_;
    qint32 record_ = 1;
    bool aperta_ = false;
    bool controllo_ = false;
    bool descrizioneInFondo_ = false;
    bool senzaChiusura_ = false;
    bool saltato_ = false;

public:
    // The source under which the failure line is written, when it is not the loader's name.
    void SorgenteRiga(const QString& s) { sorgenteRiga_ = s; }
};
