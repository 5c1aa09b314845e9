#pragma once

#include <QString>

class Connection;

// An extra supply: copies of an issue that came with a distributor's delivery note although the
// note does not list them. The issue is found by its barcode, by its title or entered by hand;
// confirming saves it (updating the issue that arrived, or creating a new issue modelled on the
// one shown) together with a ticked row of the note, in one transaction. No widget here: the
// window passes the texts of its boxes. Procedures that take a connection run on it; failures
// are thrown (Failure).

// The issue whose full code begins with the code, the latest by date and then by cover number;
// with two or more distributors (numDL) only an issue supplied with copies. 0 when none.
int CercaPerBarcode(Connection& cn, const QString& codice, int numDL);

// The model's cover number plus one, as a whole number; false when it is not a number.
bool NumeroCopertinaSuccessivo(const QString& numero, QString* successivo);

// The distributor's product code of a new issue: the last five characters of the title code,
// the cover number without blanks around it, one blank, then day, month and the year's last two
// digits of the issue date written dd/mm/yyyy.
QString IDProdottoComponi(const QString& codiceTitolo, const QString& numeroCopertina, const QString& dataUscita);

// The boxes of the window as an issue fills them; every value that the issue lacks is empty.
struct UscitaExtraCampi {
    bool trovata = false;
    int IDProd = 0;
    QString Fornito, Testata, CodTitolo, Sottotitolo, Barcode, NoteNumDL, NoteNumEdicola, CodInforete, NumeroCopertina;
    QString PrezzoCopertina, PrezzoNetto, IDProdotto, DL, FIEGDL, PrezzoCessione, ScontoEdicola, Sovrapprezzo, ScorporoIVA;
    QString DataScadenzaResa, ScadenzaResa, DatapresFattContoDeposito, CopieContoDeposito;
};
UscitaExtraCampi UscitaExtraLeggi(Connection& cn, int IDUscita);
// Whether the deposit box is ticked after a load: unticked when the deposit copies are empty,
// ticked from 1 copy, otherwise as it was.
bool ContoDepositoSpunta(const QString& copieContoDeposito, bool prima);

// What the window confirms.
struct FornituraExtraDati {
    int IDBolla = 0;
    int IDDL = 0;
    int IDUscita = 0;           // the issue that arrived, or the model of a new one
    int IDProd = 0;
    bool UscitaEsistente = false;
    int IDUtente = 0;
    QString Fornito, Testata, NumeroCopertina, DataUscita, CodTitolo, CodInforete, Sottotitolo, NoteNumDL, NoteNumEdicola;
    QString Barcode, PrezzoNetto, PrezzoCopertina, ScorporoIVA, ScontoEdicola, Sovrapprezzo, PrezzoCessione;
    QString CopieArrivateIniziali, CopieContoDeposito, DatapresFattContoDeposito;
};
struct FornituraExtraEsito {
    bool GiaInBolla = false;  // the note has a row of that issue already: nothing was written
    int IDUscita = 0;         // the issue saved: the new issue's key for a new one
    int IDDL = 0;             // the title's distributor for a new issue, the note's otherwise
    int IDDocumentoRiga = 0;
    int NumeroRiga = 0;
};
// Saves the issue and the note's row in one transaction: nothing of either is kept on a failure.
FornituraExtraEsito FornituraExtraSalva(Connection& cn, const FornituraExtraDati& d);

// The copies of every reserved issue of the issue, "0" when none; on the caller's connection.
QString PrenotazioniFind(Connection& cn, int IDUscita);
// The issue of the title on the returns document that matches the note of the distributor, 0
// when there is none; on the caller's connection.
int ResaFind(Connection& cn, int IDBolla, int IDDL, int IDProd);
// The line of the check's grid for the row just saved: its cells, each followed by a tab.
QString FornituraExtraRigaGriglia(Connection& cn, const FornituraExtraDati& d, const FornituraExtraEsito& e);
