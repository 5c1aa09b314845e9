/*
 * Describes the outgoing records as constant tables, one row per field: start, width, form, value
 * name, digits, and what to write when the value is empty. Tracciato() binds each table to its
 * type and total length, and RecordFormat reads the rows in order. Starts, widths and lengths are
 * written by hand, so changing one width means moving the starts after it and the total. A row
 * without a fallback text sends the empty value to its form, where a number, date or time fails
 * the record.
 */
#include "inforiv/export/TracciatiUscita.h"

#include <iterator>

namespace {
constexpr FormaUscita Fisso = FormaUscita::Fisso;
constexpr FormaUscita Zeri = FormaUscita::CodiceZeri;
constexpr FormaUscita Destra = FormaUscita::CodiceDestra;
constexpr FormaUscita Testo = FormaUscita::Testo;
constexpr FormaUscita Libero = FormaUscita::TestoLibero;
constexpr FormaUscita Data = FormaUscita::Data;
constexpr FormaUscita Ora = FormaUscita::Ora;
constexpr FormaUscita Num = FormaUscita::Numero;
constexpr FormaUscita NumS = FormaUscita::NumeroSegno;
constexpr VuotoSe Null = VuotoSe::Null;
constexpr VuotoSe NullT = VuotoSe::NullTesto;
constexpr VuotoSe NullZ = VuotoSe::NullZero;

// The first fields of most records: the codes padded with "0".
#define TESTA(tipo) {1, 2, Fisso, tipo}, {3, 3, Zeri, "CodiceFIEGDL"}, {6, 4, Zeri, "CodiceEdicola"}

// Numero and NumeroEC are handled as codes, not numbers: 4711 becomes "0000004711", and NULL,
// empty or zero gives ten zeros. An empty TipoBollaInforiv gives two blanks here, but "00" in ME.
const CampoUscita kMR[] = {
    TESTA("MR"),
    {10, 18, Destra, "IDProdotto"},
    {28, 8, Data, "Data", 0, 0, Null, "00000000"},
    {36, 2, Destra, "TipoBollaInforiv"},
    {38, 10, Zeri, "Numero", 0, 0, NullZ, "0000000000"},
    {48, 10, Zeri, "NumeroEC", 0, 0, NullZ, "0000000000"},
    {58, 20, Testo, "Oggetto"},
    {78, 8, Data, "DataInizioValidita", 0, 0, Null, "00000000"},
    {86, 8, Data, "DataFineValidita", 0, 0, Null, "00000000"},
    {94, 1, Destra, "Priorita"},
    {95, 800, Libero, "Testo"},
};

// A signed number needs one place more than its digits, so 7 digits take 8 characters.
// FornitoTotale has no fallback: NULL there fails the record.
const CampoUscita kME[] = {
    TESTA("ME"),
    {10, 8, Data, "Data", 0, 0, NullT, "00000000"},
    {18, 2, Destra, "TipoBollaInforiv", 0, 0, NullT, "00"},
    {20, 10, Num, "Numero", 10, 0, NullT, "0000000000"},
    {30, 1, Destra, "TipoRichiesta"},
    {31, 18, Destra, "IDProdotto"},
    {49, 8, NumS, "FornitoTotale", 7, 0},
    {57, 7, Num, "CopieRichieste", 7, 0},
    {64, 30, Libero, "Nota"},
};

// Does not use TESTA, because both codes are padded with blanks and the distributor's comes from
// CodiceFIEG. The fallback of FornitoTotale ends in a blank, the sign place of a number that is
// not negative.
const CampoUscita kRA[] = {
    {1, 2, Fisso, "RA"},
    {3, 3, Destra, "CodiceFIEG"},
    {6, 4, Destra, "CodiceEdicola"},
    {10, 10, Num, "IDFoglioRilevamento", 10, 0, NullT, "0000000000"},
    {20, 8, Data, "DataRichiestaRilevamento"},
    {28, 4, Ora, "OraRichiestaRilevamento", 0, 0, Null, "0000"},
    {32, 18, Destra, "IDProdotto"},
    {50, 1, Num, "ModalitaRilevamentoGiorno", 1, 0, NullZ, "0"},
    {51, 2, Num, "GiorniDaUscita", 2, 0, NullZ, "00"},
    {53, 2, Num, "NumeroProgressivo", 2, 0, Null, "00"},
    {55, 8, NumS, "FornitoTotale", 7, 0, NullZ, "0000000 "},
    {63, 7, Num, "Giacenza", 7, 0, NullZ, "0000000"},
    {70, 8, Data, "DataRilevamento"},
    {78, 4, Ora, "OraRilevamento"},
    {82, 1, Fisso, " "},
};

// Amounts are cut, not rounded, at 2 decimals: 1.125 would give "00000112 ". A value to be rounded
// must be at the cent before it gets here.
const CampoUscita kBC[] = {
    TESTA("BC"),
    {10, 8, Data, "Data", 0, 0, NullT, "00000000"},
    {18, 2, Destra, "TipoBollaInfoRiv"},
    {20, 10, Num, "Numero", 10, 0},
    {30, 20, Testo, "Descrizione"},
    {50, 8, NumS, "TotCopie", 7, 0},
    {58, 9, NumS, "TotDocumento", 6, 2},
    {67, 9, NumS, "ValoreBolla", 6, 2},
    {76, 9, NumS, "TotaleFIEG", 6, 2},
    {85, 9, NumS, "TotaleAltri", 6, 2},
    {94, 5, Num, "NumeroPacchi", 5, 0},
    {99, 3, Num, "NumeroCeste", 3, 0},
    {102, 4, Fisso, "0000"},
    {106, 30, Libero, "Note"},
};

// ValoreBuoni has no sign place, unlike the amounts before it: -12.5 and 12.5 both give
// "00001250".
const CampoUscita kTR[] = {
    TESTA("TR"),
    {10, 8, Data, "Data", 0, 0, NullT, "00000000"},
    {18, 2, Destra, "TipoBollaInfoRiv"},
    {20, 10, Num, "Numero", 10, 0},
    {30, 20, Libero, "Descrizione"},
    {50, 8, NumS, "TotaleCopie", 7, 0},
    {58, 9, NumS, "TotaleBolla", 6, 2},
    {67, 9, NumS, "ValoreBolla", 6, 2},
    {76, 9, NumS, "TotaleFIEG", 6, 2},
    {85, 9, NumS, "TotaleAltri", 6, 2},
    {94, 8, Num, "ValoreBuoni", 6, 2},
    {102, 5, Num, "NumeroPacchi", 5, 0},
    {107, 3, Num, "NumeroCeste", 3, 0},
    {110, 3, Fisso, "000"},
    {113, 30, Libero, "Note"},
};

// IDProdotto is filled on the right here and in RF, on the left in the other records that carry
// it. CompensoCompiegamento gives eight zeros when empty or zero, with "0" even in the sign place,
// while 0.5 gives "0500000 ".
const CampoUscita kRI[] = {
    TESTA("RI"),
    {10, 8, Data, "Data", 0, 0, NullT, "00000000"},
    {18, 2, Destra, "TipoBolla"},
    {20, 10, Num, "Numero", 10, 0},
    {30, 2, Zeri, "CausaleResa", 0, 0, NullT, "00"},
    {32, 30, Testo, "DescrizioneCausale"},
    {62, 3, Num, "NumeroRiga", 3, 0},
    {65, 18, Testo, "IDProdotto"},
    {83, 8, NumS, "Qta", 7, 0},
    {91, 6, Num, "PrezzoCopertina", 4, 2},
    {97, 11, NumS, "PrezzoNetto", 4, 6},
    {108, 10, Num, "PrezzoCessione", 4, 6},
    {118, 5, Num, "Sconto", 3, 2},
    {123, 8, NumS, "CompensoCompiegamento", 1, 6, NullZ, "00000000"},
    {131, 12, NumS, "Importo", 5, 6},
    {143, 1, Destra, "ContoDepositoNonFatturato", 0, 0, NullZ, " "},
    {144, 1, Destra, "Buono", 0, 0, NullZ, " "},
    {145, 20, Libero, "Note"},
};

// IDRifornimento keeps its last 9 digits, so 1234567890 becomes "234567890".
const CampoUscita kRF[] = {
    TESTA("RF"),
    {10, 9, Num, "IDRifornimento", 9, 0},
    {19, 1, Destra, "FlagRifAr", 0, 0, NullT, "0"},
    {20, 1, Num, "NumeroSollecito", 1, 0, NullT, "0"},
    {21, 18, Testo, "IDProdotto"},
    {39, 8, NumS, "FornitoTotale", 7, 0},
    {47, 8, NumS, "ResaEsuberanzaExtra", 7, 0},
    {55, 8, NumS, "GiacenzaAttuale", 7, 0},
    {63, 7, Num, "CopieRichieste", 7, 0, NullT, "0000000"},
    {70, 30, Libero, "Nota"},
};

// The two issue numbers differ when empty: the first gives blanks, the last eight zeros.
const CampoUscita kVA[] = {
    TESTA("VA"),
    {10, 9, Zeri, "CodiceTestata"},
    {19, 20, Testo, "Testata"},
    {39, 8, NumS, "FornitoUltimoNumero", 7, 0},
    {47, 8, NumS, "GiacenzaUltimoNumero", 7, 0},
    {55, 8, Data, "DataInizioVariazione", 0, 0, Null, "00000000"},
    {63, 8, Data, "DataFineVariazione", 0, 0, Null, "00000000"},
    {71, 8, Testo, "NumeroInizioVariazione"},
    {79, 8, Testo, "NumeroFineVariazione", 0, 0, NullT, "00000000"},
    {87, 7, Num, "CopieRichieste", 7, 0, NullT, "0000000"},
    {94, 30, Libero, "Note"},
};

// The fixed "00000000 " has the shape of a zero with 6 whole digits, 2 decimals and a sign place.
// PrezzoCopertina is signed here and takes 7 characters, against 6 in RI.
const CampoUscita kVE[] = {
    TESTA("VE"),
    {10, 9, Zeri, "IDUscita"},
    {19, 8, Data, "Data", 0, 0, Null, "00000000"},
    {27, 4, Ora, "DataOraVendita", 0, 0, Null, "0000"},
    {31, 9, Fisso, "00000000 "},
    {40, 9, NumS, "Totale", 6, 2},
    {49, 18, Destra, "IDProdotto"},
    {67, 8, NumS, "Qta", 7, 0},
    {75, 7, NumS, "PrezzoCopertina", 4, 2},
    {82, 20, Testo, "Descrizione"},
};

// The codes are padded with blanks, as in RA. Importo has no sign place.
const CampoUscita kPA[] = {
    {1, 2, Fisso, "PA"},
    {3, 3, Destra, "CodiceFIEG"},
    {6, 4, Destra, "CodiceEdicola"},
    {10, 10, Num, "Numero", 10, 0, NullT, "0000000000"},
    {20, 8, Data, "Data", 0, 0, NullT, "00000000"},
    {28, 30, Libero, "DescPagamento"},
    {58, 8, Data, "DataPagamento", 0, 0, NullT, "00000000"},
    {66, 1, Destra, "TipoPagamento", 0, 0, NullT, "0"},
    {67, 8, Num, "Importo", 6, 2, NullT, "00000000"},
    {75, 1, Destra, "FlagAccontoSaldo"},
    {76, 30, Libero, "Note"},
};
#undef TESTA

// Takes the array by reference so that N is deduced: a row added to a table is counted without
// further change, but lunghezza is not.
template <size_t N>
constexpr TracciatoUscita Tracciato(const char* tipo, qint16 lunghezza, const CampoUscita (&campi)[N])
{
    return {tipo, lunghezza, campi, int(N)};
}
}  // namespace

namespace TracciatiUscita {
const TracciatoUscita MR = Tracciato("MR", 894, kMR);
const TracciatoUscita ME = Tracciato("ME", 93, kME);
const TracciatoUscita RA = Tracciato("RA", 82, kRA);
const TracciatoUscita BC = Tracciato("BC", 135, kBC);
const TracciatoUscita TR = Tracciato("TR", 142, kTR);
const TracciatoUscita RI = Tracciato("RI", 164, kRI);
const TracciatoUscita RF = Tracciato("RF", 99, kRF);
const TracciatoUscita VA = Tracciato("VA", 123, kVA);
const TracciatoUscita VE = Tracciato("VE", 101, kVE);
const TracciatoUscita PA = Tracciato("PA", 105, kPA);

const TracciatoUscita* const* Tutti(int* count)
{
    // A new record needs its entry here, or the layout test passes over it.
    static const TracciatoUscita* const tutti[] = {&MR, &ME, &RA, &BC, &TR, &RI, &RF, &VA, &VE, &PA};
    *count = int(std::size(tutti));
    return tutti;
}
}  // namespace TracciatiUscita
