/*
 * Holds the touch menu as two constant tables and looks up one entry in them. The main window
 * builds its group buttons from the first table and its sub-buttons from the second, then comes
 * back through the lookup whenever it has to enable or run an entry. An entry is identified by its
 * group and its index, not by its position in the table.
 */
#include "shell/TouchMenu.h"

namespace TouchMenu {

// The position in this array is the group number used by the first column of voci, so moving a row
// here moves its whole column of entries to another caption.
const TouchGruppo gruppi[] = {
    {"&Dati"},
    {"D&ocumenti"},
    {"&Prodotti"},
    {"Pre&notazioni"},
    {"&Contabilità DL/Edicola"},
    {"Contabilità &Edic/Clien."},
    {"&Anagrafiche"},
};
// Counted here because the header declares the array without a size, and sizeof needs the complete
// array.
const int gruppiCount = int(sizeof(gruppi) / sizeof(gruppi[0]));

// A group's buttons are stacked in the order of these rows, not by index. Each pair of group and
// index must stay unique, since the lookup returns the first match and a second row would never
// run. Rows that end at the opener have no rule and no hourglass.
const TouchVoce voci[] = {
    {0, 0, "&Invia/Ricevi...", "Iinvia/Ricevi", "InviaRiceviOpen", RegolaVoce::SoloMaster},
    {0, 1, "Controllo &bolla...", "Controllo Bolla", "ControlloBollaOpen"},
    {0, 2, "&Variazioni Servizio", "Variazioni di Servizio", "VariazioniOpen"},
    {0, 4, "Conferma &resa...", "Conferma Resa", "ConfermaResaOpen"},
    {0, 5, "&Manc.\\Ecc....", "Manc\\Ecc...", "MancanzeEccedenzeOpen"},
    {0, 6, "Messa&ggi...", "Messaggi", "MessaggiOpen"},
    {0, 7, "Ri&levamenti", "Rilevamenti", "RilevamentiOpen"},
    {0, 9, "Ri&fornimenti...", "Rifornimenti", "RifornimentiOpen"},
    {0, 10, "NevTouch", nullptr, "BarOpen"},
    {1, 0, "Docu&menti...", "Documenti", "ElencoDocumentiOpen"},
    {1, 2, "Registro vendita &giornaliero...", "Registro Vendite Giornaliero", "RegistroGiornalieroOpen"},
    {1, 3, "Registro &vendita annuale...", "Registro Vendite Annuale", "RegistroAnnualeOpen"},
    {2, 0, "Anagrafica &Titoli...", "Anagrafica Titoli", "TitoliOpen", RegolaVoce::Nessuna, true},
    {2, 1, "Anagrafica &Uscite...", "Anagrafica Uscite", "UsciteOpen", RegolaVoce::Nessuna, true},
    {2, 2, "Altr&i Prodotti...", "Altri Prodotti", "ProdottiOpen", RegolaVoce::Nessuna, true},
    {2, 3, "Sta&mpe Prodotti...", "Stampa Prodotti", "TitoliStampaOpen"},
    {2, 4, "&Barcode alternativi...", "BArcode Alternativi", "BarcodeAlternativiOpen"},
    {2, 6, "&Stampa Etichette...", "Stampa Etichette", "EtichetteOpen"},
    {2, 7, "Abbina Banded...", "Abbina BAnded", "AbbinaBandedOpen"},
    {3, 0, "P&renotazioni", "Prenotazioni", "PrenotazioniOpen"},
    {3, 1, "&Scarico Prenotazioni ", "Scarica Prenotazioni", "PrenotazioniSell"},
    {3, 2, "&Invio  Sms  Prenotati ", nullptr, "SmsPrenotazioni"},
    {4, 0, "E&stratti Conto DL ...", "Estratto Conto DL", "EstrattoContoOpen"},
    {4, 2, "&Pagamenti...", "Pagamenti", "PagamentiOpen"},
    {4, 3, "&Rese Riscontrate...", "Rese Riscontrate", "OpenReseRiscontrate"},
    {4, 4, "Estratto Conto Ed&icola", "Estratto Conto Edicola", "EstrattoContoEdicolaOpen"},
    {5, 0, "&Scheda Cliente", "Scheda Cliente", "ClienteContabilitaClientiOpen"},
    {5, 1, "&Fatturazione Differita", "Fatturazine Differita", "FatturazioneDifferitaOpen"},
    {5, 2, "Es&tratto Conto Cont.", "Estratto Conto Cont.", "ClienteEstrattoContoContabileOpen"},
    {6, 0, "C&lienti", "Clienti", "ClientiOpen"},
    {6, 2, "&Fornitori", "Fornitori", "FornitoriOpen"},
    {6, 5, "Edi&tori", "Editori", "EditoriOpen"},
    {6, 6, "&Vettori", "Vettori", "VettoriOpen"},
};
const int vociCount = int(sizeof(voci) / sizeof(voci[0]));

const TouchVoce* voce(int gruppo, int indice)
{
    // The indices have gaps: voce(0, 4) finds "ConfermaResaOpen", while voce(0, 3) runs through
    // the table and gives nullptr. The pointer refers to the static table, so the caller must not
    // delete it.
    for (int i = 0; i < vociCount; ++i)
        if (voci[i].gruppo == gruppo && voci[i].indice == indice)
            return &voci[i];
    return nullptr;
}

}  // namespace TouchMenu
