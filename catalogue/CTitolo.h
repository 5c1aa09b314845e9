#pragma once

#include <QString>
#include <optional>

// One selection list of the title editor: the key stored in the title's row and the entry that
// the list has selected (none when the stored key matches none of its rows).
struct TitoloLista {
    int memorizzato = 0;
    std::optional<int> selezionato;
    // A list with no selection keeps the stored key, so that a title whose key points to no row
    // (an imported code not yet in the reference table) can still be saved.
    int daSalvare() const { return selezionato.value_or(memorizzato); }
};

// A title (a row of Prodotti) as the title editor shows and saves it: the text boxes hold the
// columns as text, the lists hold the keys. Load reads the row; Save writes it back.
class CTitolo {
public:
    int IDProd = 0;  // 0 for a new title; after saving a new title, its new key

    QString Testata;
    QString Sottotitolo;
    QString BarcodeTitolo;
    QString CodiceTestata;
    QString CodiceInfoRete;
    QString CodiceCollezione;
    QString CodiceBandedAssociato;
    QString CodiceMultiedizione;
    QString GiorniScadenzaResa;
    QString NumeroUsciteTotali;
    QString Scortaminima;
    QString Pubblicazione50;  // "Si", "No" or empty; shown only, never saved
    QString LocazioneScaffale;
    QString DescrizioneAggEdicola;

    int IDEditore = 0;  // the publisher to save; the picker replaces it
    QString Editore;    // the publisher's company name

    TitoloLista IDSottoEditore;
    TitoloLista IDSegmentoMercato;
    TitoloLista IDPeriodicita;
    TitoloLista IDTipoProdotto;
    TitoloLista IDDL;

    bool Esiste = false;   // the row was found by the last load
    bool InfoRiv = false;  // the title comes from a distributor's files: only the shop's fields may change

    // A check that failed: the field whose box is to be corrected, and why, naming the box.
    struct Controllo {
        QString CTitolo::* campo = nullptr;  // nullptr: every check passed
        QString messaggio;
    };
    // The checks of what a save writes: the day and issue counts are whole numbers and the minimum
    // stock a number not below zero (an empty box stands for 0). The first that fails.
    Controllo Controlla() const;

    // Reads the title IDProd (a missing row leaves the fields of a new title). Errors are
    // reported as "TitoloLoad"; the fields keep what was read before the error.
    bool TitoloLoad();
    // Writes the title in one transaction (a new row takes the next "IDProd"), then logs
    // "PROD_UPD". A check that fails (Controlla) and any failure are reported as "TitoloSave",
    // nothing is kept, and the result is false.
    bool TitoloSave();

    // Which controls the editor enables: every box and list only for a title that does not come
    // from a distributor; the shelf location and the shop's description always.
    bool CampiModificabili() const { return !InfoRiv; }
};
