#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class Connection;

// A new title with its first issue, entered by hand: the boxes of the window as typed, the keys
// of its four lists and its dates (an invalid date, or 1 January 1900, is no date).
struct InserisciUscitaDati {
    QString Testata, NumeroCopertina, NoteNumDL, NoteNumEdicola, Barcode;
    QString PrezzoCopertina, PrezzoCessione, PrezzoNetto, ScontoEdicola, Sovrapprezzo, ScorporoIVA;
    QString SovrascontoNatale, PercentualeSovrascontoNatale, PrezzoVenditaExtra;
    QString CopieFornite, Giacenza, MaterialePubblicitario, CopieArrivateIniziali, NumeroDistribuzione, CopieContoDeposito;
    QString CodTitolo, CodInforete, Titolo, Sottotitolo, CodCollezione, CodBanded, CodMultied, ScadenzaResa;
    QString FascicoloGuidaPaccotto, CodiceBuono, DescrizioneBuonoSconto, UltimoNumero, PrezzoBuonoSconto, CopieReseBuono;
    std::optional<int> IDSottoEditore, IDPeriodicita, IDSegmentoMercato, IDTipoProdotto;
    QDateTime DataUscita, DataFattContoDeposito, DatapresFattContoDeposito, DataInizioPromozione, DataResaBuono;
};

// The next internal title code: "100000000" when no code begins with "1", otherwise the greatest
// of them plus one. Throws a Failure (also for a greatest code that is not a whole number).
QString GeneraCodiceTitolo(Connection& cn);

// The first check that fails, with its message and the box that takes the focus; passo 0 when
// every check passes. An empty coupon price becomes "0" on the way.
struct CheckDatiEsito {
    int passo = 0;
    QString messaggio;
    QString campo;
};
CheckDatiEsito CheckDati(Connection& cn, InserisciUscitaDati& d);

// "S" for exactly "si", "N" for exactly "no", empty otherwise.
QString SovrascontoNataleFlag(const QString& testo);
// The distributor's product code of the issue: the title code's last five characters, the cover
// number, one blank, and the issue date's day, month and the year's last two digits.
QString IDProdottoDi(const QString& codiceTitolo, const QString& numeroCopertina, const QDateTime& dataUscita);

struct InserisciUscitaEsito {
    bool CodiceEsistente = false;  // another title took the code meanwhile: nothing was saved
    int IDProd = 0;
    int IDUscita = 0;
};
// Saves the title and its issue in one transaction, the title code checked again under a lock
// that every workstation saving that code waits for; the operations log gets "PROD_UPD" for
// each once they are stored. Throws a Failure, and then nothing is stored.
InserisciUscitaEsito InserisciUscitaSalva(Connection& cn, const InserisciUscitaDati& d);
