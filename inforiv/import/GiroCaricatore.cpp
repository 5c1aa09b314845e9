/*
 * Walks one table of the reader record by record. The constructor picks the table, Interrotto,
 * Prossimo and Muovi steer each turn, and Concludi or Fallito closes it and gives the loader's
 * result. Verifica leaves the walk by throwing, and the flag it sets tells Fallito that its error
 * line is already written.
 */
#include "inforiv/import/GiroCaricatore.h"

#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/CInfoRivReader.h"
#include "platform/Confine.h"
#include "platform/Failure.h"

GiroCaricatore::GiroCaricatore(CInfoRivReader& lettore, const QString& codice, const QString& sorgente, qint32 IDDL)
    : r_(lettore), sorgente_(sorgente), sorgenteRiga_(sorgente), IDDL_(IDDL)
{
    // When the table does not open it is still looked up, so that Cammina can name its Key() in
    // the failure.
    CInfoRivTable* aperta = r_.OpenTable(codice);
    aperta_ = aperta != nullptr;
    tb_ = aperta ? aperta : r_.Table(codice);
}

void GiroCaricatore::Eventi()
{
    r_.Eventi();
}

bool GiroCaricatore::Fine() const
{
    return tb_->TableEOF();
}

bool GiroCaricatore::Interrotto()
{
    if (!r_.mCancel)
        return false;
    InfoRivLogInfo(QStringLiteral("Operazione interrotta dall'utente"));
    tb_->TableClose();
    return true;
}

void GiroCaricatore::Verifica(const QString& rigaErrore)
{
    ErrorReport(sorgente_, rigaErrore);
    controllo_ = true;
    throw Fallimento(rigaErrore, sorgente_);
}

void GiroCaricatore::Prossimo(bool fallisce)
{
    emit r_.Progress(tb_->RecordCount(), record_, tb_->Key());
    ++record_;
    Muovi(fallisce);
}

void GiroCaricatore::Muovi(bool fallisce)
{
    // Compared after a failed move: only a table still on the same record, and not at its end,
    // must stop the walk.
    const qint32 prima = tb_->Position();
    if (tb_->TableMoveNext())
        return;
    if (fallisce)
        Verifica(QStringLiteral("MoveNext fallita"));
    ErrorReport(sorgente_, QStringLiteral("MoveNext fallita"));
    if (!tb_->TableEOF() && tb_->Position() == prima)
        Verifica(QStringLiteral("MoveNext fallita"));
}

qint32 GiroCaricatore::Concludi()
{
    tb_->TableClose();
    if (senzaChiusura_)
        return 0;
    // Started at 1, the counter stands at 4 after three records, and the entry says 3.
    InfoRivLogInfo(QStringLiteral("Records ") + tb_->Key() + QStringLiteral(" importati ") + QString::number(record_ - 1) +
                   QStringLiteral(" di ") + QString::number(tb_->RecordCount()));
    return 0;
}

qint32 GiroCaricatore::Fallito(const Failure* errore)
{
    const bool pendente = errore && !controllo_;
    const QString riga = tb_->TableBuffer();
    LogInfoRivError(IDDL_, pendente ? ErroreTestoGet(sorgente_, *errore) : QString(), tb_->Key(), riga, QStringLiteral("0"));
    // When applica fails the counter has not moved yet: the second record, counted from 1, is
    // reported as 3.
    const QString testo = QStringLiteral("Errore nel caricamento alla riga  ") + QString::number(record_ + 1) + QLatin1Char(' ') + riga;
    if (pendente)
        ErrorReport(sorgenteRiga_, testo, *errore);
    else
        ErrorReport(sorgenteRiga_, testo);
    if (descrizioneInFondo_)
        ErrorReport(sorgente_, pendente ? errore->descrizione : QString());
    tb_->TableClose();
    return 2;
}
