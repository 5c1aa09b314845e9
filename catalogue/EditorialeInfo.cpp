/*
 * Reads and writes the notes of one issue, which lie in two tables: one on the issue, two on its
 * title. UscitaInfoLoad takes them joined from a view, while InfoSave finds the title through the
 * issue and updates both tables. Each call opens its own connection inside Procedura.
 */
#include "catalogue/EditorialeInfo.h"

#include "core/ConnectionStrings.h"
#include "core/Procedura.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

bool UscitaInfoLoad(int IDUscita, EditorialeInfo& info)
{
    return Procedura("UscitaInfoLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn,
                QStringLiteral("SELECT Testata, Sottotitolo, DescrizioneAggEdicola, LocazioneScaffale, NoteNumeroEdicola "
                               "FROM vUscite WHERE IDUscita = ?"),
                {IDUscita});
        q.execOrThrow();
        // Without a row info keeps what the caller had in it.
        if (!q.next())
            return false;
        info.Testata = ColonnaTesto(q.value(0));
        info.Sottotitolo = ColonnaTesto(q.value(1));
        info.DescrizioneAggEdicola = ColonnaTesto(q.value(2));
        info.LocazioneScaffale = ColonnaTesto(q.value(3));
        info.NoteNumeroEdicola = ColonnaTesto(q.value(4));
        return true;
    });
}

bool InfoSave(int IDUscita, const EditorialeInfo& info)
{
    return Procedura("InfoSave", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The note and the title's notes go together: a failure on the title leaves both as they were.
        cn.beginOrThrow();
        // The row lock holds the issue to this title until the transaction ends. A null means
        // either no such issue or an issue without a title.
        const QVariant titolo = ScalarOrThrow(cn, QStringLiteral("SELECT IDProd FROM Uscite WHERE IDUscita = ? FOR UPDATE"), {IDUscita});
        if (titolo.isNull()) {
            cn.rollback();
            return false;
        }
        ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET NoteNumeroEdicola = ? WHERE IDUscita = ?"), {info.NoteNumeroEdicola, IDUscita});
        // No row changed means the title is missing; the rollback then also undoes the issue's
        // note written just above.
        if (ExecOrThrow(cn, QStringLiteral("UPDATE Prodotti SET DescrizioneAggEdicola = ?, LocazioneScaffale = ? WHERE IDProd = ?"),
                        {info.DescrizioneAggEdicola, info.LocazioneScaffale, titolo})
            == 0) {
            cn.rollback();
            return false;
        }
        cn.commitOrThrow();
        return true;
    });
}
