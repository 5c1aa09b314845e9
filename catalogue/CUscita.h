#pragma once

#include <QDateTime>
#include <QString>

class Connection;
class Query;

// An issue (a row of Uscite) as the issue editor shows and saves it: the boxes hold the columns
// as text, the date pickers their dates (1900-01-01 when empty).
//
// A new issue is created with every value of the editor. An existing issue changes only in the
// four values the shop keeps for itself: its note, barcode, bundle code and extra sale price.
class CUscita {
public:
    int IDUscita = 0;    // 0, or with Nuovo the issue that serves as template
    int IDProd = 0;      // the title of a new issue
    bool Nuovo = false;  // the editor was opened to create an issue
    bool Esistente = false;  // the last UscitaCarica found the issue IDUscita

    // Identification and notes.
    QString IDProdotto, CodiceInfoRete, NumeroCopertina, Sottotitolo, DescrizioneInserti;
    QString notenumerodistributore, NoteNumeroEdicola, BarcodeAddon;
    QString NumeroConInserti, SovrascontoNatale, NumeroFatt50;  // "Si"/"No" (or "S"/"N") and empty
    bool Esaurito = false;  // shown only

    // Prices, as typed in the workstation's format.
    QString PrezzoCopertinaEuroDistributore, PrezzoCessione, PrezzoNetto, ScontoEdicola, SovraprezzoEuro, ScorporoIVA;
    QString PercentualeSovrascontoNatale, PrezzoVenditaExtra, PrezzoBuonoScontoEuro;

    // Copies: the leading number of the text counts.
    QString CopieFornite, Giacenza, MaterialePubblicitario, CopieArrivateInizialmenteInBolla, NumeroDistribuzione;
    QString CopieRese, CopieUltimaResa, CopieUltimissimaResa, CopieResaExtra, CopieReseRiscontrate, CopieEsu;
    QString ResaRespinta, CopieCCdep, CopieResaBuono;

    // Vouchers and bundling.
    QString CodiceBuono, DescrizioneBuonoSconto, UltNum, CodiceBanded, FascicoloGuidaPaccotti;

    // Date pickers.
    QDateTime DataUscita, DataResa, DataUltimaResa, DataUltimissimaResa, DataResaExtra, DataEsu, DataResaRespinta;
    QDateTime DataPresuntaFattCD, DataFattContoDeposito, DataInizioPromozione, DataResaBuono;

    // Shown only: the title's data (of the issue, or of the title for a new issue without one) and
    // the return deadline of an existing issue.
    QString Testata, CodiceTestata, UscitaDLCodiceFIEG, UscitaDL, UscitaEditoreCodiceFIEG, UscitaEditore, CodSottoEditore;
    QString UscitaSottoEditore, IDPeriodicita, Periodicita, IDSegmentoMercato, SegmentoMercato, IDTipoProdotto, TipoProdotto;
    QString CodiceCollezione, CodiceMultiedizione, IDAssociazione, DescAssociazione, GiorniScadResa, DataScadenzaResa;

    // The empty date of the pickers and of the database.
    static QDateTime DataVuota();

    // The defaults of a new issue: zero copies, zero prices, empty dates.
    void NuovaUscitaDefault();
    // Reads the issue IDUscita into the fields; false when it has no row or on error ("UscitaLoad").
    bool UscitaLoad();
    // The editor's load: the issue IDUscita (with Nuovo, as the template of a new issue of IDProd,
    // its cover number left empty); when no issue has that key, the title IDProd's data and its
    // newest issue's figures over the defaults. False when the load ended early ("UscitaLoad").
    bool UscitaCarica();
    // Fills the fields a new issue takes from the title's newest issue (by issue date, then key);
    // nothing when the title has none. Throws on a failure.
    void CaricaDatiUscitaPrecedente(Connection& cn, int IDProd);

    // True only when the issue exists and comes from a distributor's file; false on error ("IsInforiv").
    static bool IsInforiv(int IDUscita);
    // Keeps the title's distributor, publisher and sub-publisher for the save (0 when the title is missing).
    bool GetData(Connection& cn, int IDProd);
    // A check that failed: the field whose box is to be corrected, and why, naming the box.
    struct Controllo {
        QString CUscita::* campo = nullptr;
        QString messaggio;
    };
    // The checks before a new issue is saved: the prices are numbers, the cover, transfer and net
    // prices not below zero, the cover number not empty. An empty voucher value becomes "0".
    bool CheckDati(Controllo* esito = nullptr);
    // The check of what every save stores of the shop's own: the extra sale price is a number
    // (an empty box stands for 0) and not below zero.
    bool CheckValoriEdicola(Controllo* esito = nullptr);
    // Stores the issue in one transaction; a new row takes the next "IDUscita". False, with
    // nothing stored, on any failure ("UscitaSave").
    bool UscitaSave();
    // Whether the editor unlocks the boxes: for an issue not from a distributor's file,
    // and always for a new issue.
    static bool CampiSbloccati(bool nuovo, bool isInforiv) { return nuovo || !isInforiv; }

private:
    // The fields from a row of vUscite; a previous issue leaves what is the new issue's own and
    // shows its empty dates as today.
    void Leggi(const Query& q, bool precedente);

    int mIDDL = 0;
    int mIDEditore = 0;
    int mIDSottoEditore = 0;
};
