#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The payments made to a distributor against one of its statements. A payment is pending until
// the export stamps its InfoRivDataInvio; only a pending one may be deleted.

struct PagamentoRiga {
    int IDPagamento = 0;
    QString data;
    QString tipo;
    QString importo;       // FormatImporto
    QString accontoSaldo;  // "Acconto", "Saldo" or empty
    QString descrizione;
};

// The payments of the distributor and statement, in key order. False after a failure, reported
// under "PagamentiLoad": righe keeps the rows read so far.
bool PagamentiLeggi(int IDEstrattoConto, int IDDL, QList<PagamentoRiga>& righe);

enum class PagamentoEliminazione { Eliminato, GiaSpedito, Fallita };
// Deletes the payment when it is still pending, and logs "PAG_DEL"; GiaSpedito when it was sent
// (or is gone) and stays; Fallita after a failure, reported under "PagamentoDelete".
PagamentoEliminazione PagamentoDelete(int IDPagamento);

struct NuovoPagamento {
    int IDDL = 0;
    int IDEstrattoConto = 0;
    QDateTime DataPagamento;
    int TipoPagamento = 0;  // 0: none chosen
    QString importo;        // as typed, in the Italian format
    bool acconto = false;
    QString DescPagamento;
    QString Note;
};

// Why the entry cannot be stored (an empty or non-numeric amount, no payment type), as the
// window tells it; empty when it can.
QString PagamentoControlla(const NuovoPagamento& p);
// Stores the payment with a key from "IDPagamento", its amount rounded to the cent, "A" or "S",
// and logs "PAG_INS". An entry that PagamentoControlla refuses takes no key. False after a
// failure, reported under "PagamentiSave"; nothing is stored.
bool PagamentiSave(const NuovoPagamento& p);

struct DatiEstrattoConto {
    QString numero;
    QString data;
    QString totale;  // FormatImporto of the stated balance
};
// Empty fields when there is no such statement. False after a failure, reported under
// "DatiEstrattoContoLoad".
bool DatiEstrattoContoLoad(int IDEstrattoConto, DatiEstrattoConto& dati);
