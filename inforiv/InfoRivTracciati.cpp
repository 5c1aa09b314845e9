/*
 * Holds the layouts of the record types as constant tables and finds the one that belongs to a
 * type code. Small constexpr builders turn a name and its positions into a field entry, the
 * entries make one array per layout, and Tracciati ties each array to its codes and accepted line
 * lengths. A lookup walks that table and hands out a pointer into it, so callers own nothing and
 * the result stays valid for the whole run. Positions and line lengths are written separately and
 * must be changed together.
 */
#include "inforiv/InfoRivTracciati.h"

#include <cstring>
#include <iterator>

namespace {
using L = InfoRivLetturaTipo;
using F = CInfoRivField;

// The base of the text builders. dim is the size of the stored text, which may differ from the
// width read, as for TipoRecord with 2 characters in a size of 3.
constexpr InfoRivCampo T(const char* n, int da, int a, int dim, L l = L::Testo)
{
    return {n, qint16(da), qint16(a), l, F::Testo, qint16(dim), 0, 0, false, 0};
}
constexpr InfoRivCampo TT(const char* n, int da, int a, int dim)
{
    return T(n, da, a, dim, L::TestoTrim);
}
constexpr InfoRivCampo NOTA(const char* n, int da, int a, int dim)
{
    return T(n, da, a, dim, L::Nota);
}
// The size is fixed at 9 because the ZeriPad reading yields nine characters, however short the
// field is.
constexpr InfoRivCampo ZP(const char* n, int da, int a)
{
    return T(n, da, a, 9, L::ZeriPad);
}
// A reading stored as a whole number (a text must then be a whole number).
constexpr InfoRivCampo I(const char* n, int da, int a, L l = L::NumeroIniziale)
{
    return {n, qint16(da), qint16(a), l, F::Intero, 0, 0, 0, false, 0};
}
// The leading number written back as text.
constexpr InfoRivCampo NT(const char* n, int da, int a, int dim)
{
    return {n, qint16(da), qint16(a), L::NumeroIniziale, F::Testo, qint16(dim), 0, 0, false, 0};
}
constexpr InfoRivCampo D(const char* n, int da, int a)
{
    return {n, qint16(da), qint16(a), L::Data, F::Data, 0, 0, 0, false, 0};
}
// An amount of i integer and d decimal digits, with a sign character when s, stored as tipo.
constexpr InfoRivCampo A(const char* n, int da, int i, int d, bool s, F::Tipo tipo = F::Doppio, L l = L::Importo)
{
    // The last position follows from the digits: PrezzoNetto in AP starts at 101 with 4 + 6 digits
    // and a sign, so it ends at 101 + 11 - 1 = 111, and the next field starts at 112.
    return {n, qint16(da), qint16(da + i + d + (s ? 1 : 0) - 1), l, tipo, 0, quint8(i), quint8(d), s, 0};
}
// Positions start at 1, so 0 to 0 lies outside any line; the entry only gives the record a field
// of that name and type.
constexpr InfoRivCampo NONE(const char* n, F::Tipo tipo, int dim = 0)
{
    return {n, 0, 0, L::Nessuna, tipo, qint16(dim), 0, 0, false, 0};
}

// The head of the records with a distributor and a shop code; one position later in the "@" types.
#define HEAD2 T("TipoRecord", 1, 2, 3), T("CodiceFIEG", 3, 5, 3), T("CodiceEdicola", 6, 9, 4)
#define HEAD3 T("TipoRecord", 1, 3, 3), T("CodiceFIEG", 4, 6, 3), T("CodiceEdicola", 7, 10, 4)
// The note that the supply and returns records refer to.
#define NOTE_REF(numero) D("DataBolla", 10, 17), TT("TipoBolla", 18, 19, 2), I("NumeroBolla", 20, 29, numero)

// The last field ends at 156, the line length demanded in Tracciati. The catalogue load from the
// work table checks the same 156 bytes on its own, so a change of length touches both.
constexpr InfoRivCampo AP[] = {
    HEAD2,
    T("IDProdotto", 10, 27, 18),
    ZP("CodiceTestata", 28, 36),
    T("NumeroCopertina", 37, 44, 8),
    D("DataUscita", 45, 52),
    TT("Titolo", 53, 72, 20),
    TT("SottoTitolo", 73, 92, 20),
    I("IDPeriodicita", 93, 94),
    A("PrezzoCopertina", 95, 4, 2, false),
    A("PrezzoNetto", 101, 4, 6, true),
    TT("CodiceTestataInforete", 112, 118, 7),
    T("VarianteProdottoInfoRete", 119, 120, 2),
    T("NumeroInfoRete", 121, 125, 5),
    TT("Barcode", 126, 138, 13),
    T("TipoProdottoInfoRiv", 139, 139, 1),
    I("IDSegmentoMercato", 140, 142),
    T("CodiceEditore", 143, 149, 7),
    I("NumeroUsciteOpera", 150, 152),
    I("GiorniPermanenzaInEdicola", 153, 155),
    T("ScontoParticolare", 156, 156, 1),
};

// CodiceCollezione is written out in full because no builder joins a trimmed text reading with a
// whole-number value.
constexpr InfoRivCampo AP_EXT[] = {
    HEAD3,
    T("IDProdotto", 11, 28, 18),
    ZP("CodiceTestata", 29, 37),
    TT("SottoTitolo", 38, 117, 80),
    T("CodiceEditore", 118, 120, 3),
    TT("DescrizioneEditore", 121, 150, 30),
    TT("DescrizioneSegmentoMercato", 151, 180, 30),
    TT("DescrizionePeriodicita", 181, 210, 30),
    {"CodiceCollezione", 211, 212, L::TestoTrim, F::Intero, 0, 0, 0, false, 0},
    TT("CodiceBanded", 213, 221, 9),
    T("Pubblicazione50Percent", 222, 222, 1),
    T("CodiceMultiedizione", 223, 224, 2),
    I("IDSegmentoMercato", 225, 227),
    I("IDPeriodicita", 228, 229),
};

// Defined without positions and entered in Tracciati with lengths 0 and analizzato false: a lookup
// of FS still finds a layout, not nullptr.
constexpr InfoRivCampo FS[] = {
    NONE("TipoRecord", F::Testo, 3),
    NONE("CodiceFIEG", F::Testo, 3),
    NONE("CodiceEdicola", F::Testo, 4),
    NONE("IDProdotto", F::Testo, 18),
    NONE("CodiceAssociato", F::Testo, 1),
    NONE("Fornito", F::Testo, 50),
    NONE("Rifornimenti", F::Testo, 50),
    NONE("Arretrati", F::Testo, 50),
    NONE("MancanzeEccedenze", F::Testo, 50),
    NONE("Reso", F::Testo, 50),
    NONE("ResoPerEsubero", F::Testo, 50),
    NONE("FornitoEspositori", F::Testo, 50),
    NONE("PrezzoCessione", F::Doppio),
    NONE("ScontoPV", F::Doppio),
    NONE("CompensoCompiegamento", F::Doppio),
    NONE("CopieContoDeposito", F::Intero),
    NONE("DataAddebitoCD", F::Data),
    NONE("FascicoloGuida", F::Testo, 14),
    NONE("Note", F::Testo, 50),
};

// The note number uses InteroStretto, so a line whose number is not whole is refused, where FB,
// FU, TD and RR take the leading number.
constexpr InfoRivCampo BC[] = {
    HEAD2,
    NOTE_REF(L::InteroStretto),
    TT("Descrizione", 30, 49, 20),
    A("TotaleCopieConsegnate", 50, 7, 0, true, F::Intero),
    A("TotaleBollaDiConsegna", 58, 6, 2, true),
    A("ValoreFondoBolla", 67, 6, 2, true),
    A("TotaleFIEG", 76, 6, 2, true),
    A("TotaleAltri", 85, 6, 2, true),
    I("NumeroDeiPacchi", 94, 98),
    I("NumeroDelleCeste", 99, 101),
    I("NumeroTitoliFornitiInBolla", 102, 105),
    NOTA("Note", 106, 135, 30),
};

// ScontoPV is the one amount here that has the line refused when its characters form no number;
// the other amounts fall back to 0 with an error line.
constexpr InfoRivCampo FO[] = {
    HEAD2,
    NOTE_REF(L::InteroStretto),
    I("NumeroRiga", 30, 32),
    T("IDProdotto", 33, 50, 18),
    T("CodiceAssociazione", 51, 51, 1),
    I("NDistribuzione", 52, 52),
    T("CodiceInvio", 53, 53, 1),
    D("DataConsegna", 54, 61),
    A("Fornito", 62, 7, 0, true, F::Intero),
    A("FornitoInvioEspositori", 70, 7, 0, true, F::Intero),
    A("PrezzoCopertina", 78, 4, 2, false),
    A("PrezzoNetto", 84, 4, 6, true),
    A("PrezzoCessione", 95, 4, 6, false),
    A("ScontoPV", 105, 3, 2, false, F::Doppio, L::ImportoStretto),
    A("CompensoCompiegamento", 110, 1, 6, true),
    A("SviluppoNettoFornitura", 118, 5, 6, true),
    NT("FlagPrezzoZero", 130, 130, 1),
    T("ContoDeposito", 131, 131, 1),
    D("DataAddebitoCD", 132, 139),
    T("FascicoloGuida", 140, 153, 14),
    I("NumeroUscitaPerArretrato", 154, 155),
    // Kept with its cents, although a whole number would lose them.
    A("MaggiorazioneArretrati", 156, 4, 2, false, F::Valuta),
    NOTA("Note", 162, 201, 40),
};

// Lines of any length are accepted. Barcode is filled only from a line of exactly 194 characters,
// the position where it ends, and DataInBuono and ScadBuono are filled by no line.
constexpr InfoRivCampo FO_EXT[] = {
    HEAD3,
    T("IDProdotto", 11, 28, 18),
    ZP("CodiceTestata", 29, 37),
    T("CodiceEditore", 38, 40, 3),
    A("ScorporoIva", 41, 3, 2, false),
    T("NumeroConInserti", 46, 46, 1),
    TT("DescrizioneInserti", 47, 76, 30),
    A("PerScontoNatale", 77, 3, 2, false),
    I("MultPaccotti", 82, 83),
    T("CodiceBanded", 84, 92, 9),
    T("FlagFatturato", 93, 93, 1),
    D("DataFattRestante50", 94, 101),
    T("CodBuonoSconto", 102, 110, 9),
    T("DescBuonoSconto", 111, 130, 20),
    A("PrezzoBuonoSconto", 131, 4, 2, false, F::Valuta),
    D("DataInizioPromozione", 137, 144),
    D("DataFinePromozione", 145, 152),
    T("UltNum", 153, 159, 7),
    T("FlagBuonoScaduto", 160, 160, 1),
    D("DataResaBuono", 161, 168),
    A("CopieResaBuono", 169, 7, 0, true, F::Intero),
    {"Barcode", 177, 194, L::Testo, F::Testo, 18, 0, 0, false, 194},
    NONE("DataInBuono", F::Data),
    NONE("ScadBuono", F::Data),
};

// SviluppoNetto starts at 128 and takes 5 + 6 digits and a sign, which ends it at 139, the length
// required of the line.
constexpr InfoRivCampo FB[] = {
    HEAD2,
    NOTE_REF(L::NumeroIniziale),
    T("IDProdotto", 30, 47, 18),
    I("TipoMovimento", 48, 49),
    TT("DescrizioneMovimento", 50, 79, 30),
    A("Copie", 80, 7, 0, true, F::Intero),
    A("PrezzoCopertina", 88, 4, 2, false),
    A("PrezzoNetto", 94, 4, 6, true),
    A("PrezzoCessione", 105, 4, 6, false),
    A("ScontoPV", 115, 3, 2, false),
    A("CompensoCompiegamento", 120, 1, 6, true),
    A("SviluppoNetto", 128, 5, 6, true),
};

// MaggiorazioneArretrati is stored as Doppio here but as Valuta in FO, so the two values differ in
// type.
constexpr InfoRivCampo FU[] = {
    HEAD2,
    NOTE_REF(L::NumeroIniziale),
    TT("Descrizione", 30, 49, 20),
    T("IDProdotto", 50, 67, 18),
    T("FascicoloGuida", 68, 81, 14),
    I("NumeroUscitaPerArretrato", 82, 83),
    A("MaggiorazioneArretrati", 84, 4, 2, false),
};

// TotaleCopieRese has no decimals but keeps the default type Doppio, unlike the Copie counts
// stored as Intero.
constexpr InfoRivCampo TD[] = {
    HEAD2,
    NOTE_REF(L::NumeroIniziale),
    TT("DescrizioneBolla", 30, 49, 20),
    A("TotaleCopieRese", 50, 7, 0, true),
    A("TotaleBollaResa", 58, 6, 2, true),
    // These two are kept with their cents, although whole numbers would lose them.
    A("ValoriFuoriResa", 67, 6, 2, true, F::Valuta),
    A("TotaleFIEG", 76, 6, 2, true),
    A("TotaleAltri", 85, 6, 2, true),
    A("ValoreBuoni", 94, 6, 2, false, F::Valuta),
    I("NumeroPacchi", 102, 106),
    I("NumeroCeste", 107, 109),
    I("NumeroCesteVuote", 110, 112),
    NOTA("NoteServizio", 113, 142, 30),
};

constexpr InfoRivCampo RR[] = {
    HEAD2,
    NOTE_REF(L::NumeroIniziale),
    I("CausaliResa", 30, 31),
    TT("DescRichResa", 32, 61, 30),
    I("NumeroRiga", 62, 64),
    T("IDProdotto", 65, 82, 18),
    A("Copie", 83, 7, 0, true, F::Intero),
    A("PrezzoCopertina", 91, 4, 2, false),
    A("PrezzoNetto", 97, 4, 6, true),
    A("PrezzoCessione", 108, 4, 6, false),
    A("ScontoPV", 118, 3, 2, false),
    A("CompensoCompiegamento", 123, 1, 6, true),
    A("SviluppoNetto", 131, 5, 6, true),
    T("FlagCDep", 143, 143, 1),
    T("FlagBuono", 144, 144, 1),
    NOTA("Note", 145, 164, 20),
};

// DataRicRilevamento and OraMin overlap: positions 28 to 31 give the time part of the first and
// the whole of the second.
constexpr InfoRivCampo RL[] = {
    HEAD2,
    T("IDFoglioRilevamento", 10, 19, 10),
    {"DataRicRilevamento", 20, 31, L::DataOraRil, F::Data, 0, 0, 0, false, 0},
    {"OraMin", 28, 31, L::OraRil, F::Ora, 0, 0, 0, false, 0},
    T("IDProdotto", 32, 49, 18),
    I("ModDay", 50, 50),
    I("ModDayExit", 51, 52),
    I("Num", 53, 54),
    A("FornitoTot", 55, 7, 0, true, F::Intero),
    I("QtaGiac", 63, 69),
    D("DataRil", 70, 77),
    // Hours and minutes as they stand, which must be digits.
    {"OraMinRil", 78, 81, L::Testo, F::Intero, 0, 0, 0, false, 0},
    T("FlagVendita", 82, 82, 1),
};

// Shared by eight codes, so a change here reaches all of them. Three signed amounts of nine
// characters each follow one another from 94 to 120.
constexpr InfoRivCampo EC[] = {
    HEAD2,
    I("NumeroEC", 10, 19),
    D("DataEC", 20, 27),
    I("NumeroECRif", 28, 37),
    D("DataECRif", 38, 45),
    TT("DescCausale", 46, 85, 40),
    D("DataMovCont", 86, 93),
    A("Importo", 94, 6, 2, true),
    A("ImportoFIEG", 103, 6, 2, true),
    A("ImportoAltri", 112, 6, 2, true),
    NOTA("Note", 121, 150, 30),
};

constexpr InfoRivCampo FR[] = {
    HEAD2,
    T("CodiceRichiesta", 10, 18, 9),
    T("TipoMovimento", 19, 19, 1),
    T("IDProdotto", 20, 37, 18),
    D("DataRipRich", 38, 45),
    NT("CausaleEvasioneM", 46, 46, 1),
    NOTA("Nota", 47, 76, 30),
};

// Testo may reach 95 + 800 - 1 = 894. A line may end anywhere from 96 to 894, so the text read is
// between 2 and 800 characters long.
constexpr InfoRivCampo MB[] = {
    HEAD2,
    T("IDProdotto", 10, 27, 18),
    D("Data", 28, 35),
    TT("TipoBolla", 36, 37, 2),
    I("NumeroBolla", 38, 47),
    I("NumeroECRivendita", 48, 57),
    T("CausaleMessagio", 58, 77, 20),
    D("DataInizioValidita", 78, 85),
    D("DataFineValidita", 86, 93),
    T("Priorita", 94, 94, 1),
    NOTA("Testo", 95, 894, 800),
};

// The same fields as MB; no line fills them.
constexpr InfoRivCampo MR[] = {
    NONE("TipoRecord", F::Testo, 3),
    NONE("CodiceFIEG", F::Testo, 3),
    NONE("CodiceEdicola", F::Testo, 4),
    NONE("IDProdotto", F::Testo, 18),
    NONE("Data", F::Data),
    NONE("TipoBolla", F::Testo, 2),
    NONE("NumeroBolla", F::Intero),
    NONE("NumeroECRivendita", F::Intero),
    NONE("CausaleMessagio", F::Testo, 20),
    NONE("DataInizioValidita", F::Data),
    NONE("DataFineValidita", F::Data),
    NONE("Priorita", F::Testo, 1),
    NONE("Testo", F::Testo, 800),
};

// Has no HEAD2: the fields of the record in error follow the type code at once, so positions 3 to
// 9 do not hold the distributor and shop codes.
constexpr InfoRivCampo ER[] = {
    T("TipoRecord", 1, 2, 3),
    T("TipoRecordErrato", 3, 4, 2),
    T("DatiRecord", 5, 404, 400),
    T("NumeroCampiNonCorretto", 405, 454, 50),
};

// TipoRecord has size 2 here, not 3 as in the other layouts, and no distributor or shop code
// follows it.
constexpr InfoRivCampo ED[] = {
    T("TipoRecord", 1, 2, 2),
    T("Codice", 3, 9, 7),
    TT("Descrizione", 10, 39, 30),
};

// std::size needs the array itself, not a pointer to it, so campi must name the array; the count
// then follows when fields are added or removed.
#define LAYOUT(tipi, min, max, parsed, campi) {tipi, min, max, parsed, campi, int(std::size(campi))}

// No code stands in two rows, so the order of the rows does not affect a lookup. The greatest
// length here also sets the longest line that the copy to the work table accepts.
constexpr InfoRivTracciato Tracciati[] = {
    LAYOUT("AP", 156, 156, true, AP),
    LAYOUT("@AP", 229, 229, true, AP_EXT),
    LAYOUT("FS", 0, 0, false, FS),
    LAYOUT("BC", 135, 135, true, BC),
    LAYOUT("FO", 201, 201, true, FO),
    LAYOUT("@FO", 0, 0, true, FO_EXT),
    LAYOUT("FB", 139, 139, true, FB),
    LAYOUT("FU", 89, 89, true, FU),
    LAYOUT("TD", 142, 142, true, TD),
    LAYOUT("RR RD", 164, 164, true, RR),
    LAYOUT("RL RC", 82, 82, true, RL),
    LAYOUT("SA SP FC TE XD XC VE VP", 150, 150, true, EC),
    LAYOUT("FR", 76, 76, true, FR),
    // The message text runs to the end of the line, at most 800 characters.
    LAYOUT("MB", 96, 894, true, MB),
    LAYOUT("MR", 0, 0, false, MR),
    LAYOUT("ER", 454, 454, true, ER),
    LAYOUT("ED", 39, 39, true, ED),
};

// Compares whole codes in the blank-separated list: in "RR RD" the code RD matches the second
// entry, while "R" matches none because the lengths differ.
bool listed(const char* tipi, QByteArrayView code)
{
    if (code.isEmpty())
        return false;
    for (const char* p = tipi; *p;) {
        const char* e = std::strchr(p, ' ');
        const size_t n = e ? size_t(e - p) : std::strlen(p);
        if (n == size_t(code.size()) && std::memcmp(p, code.data(), n) == 0)
            return true;
        if (!e)
            break;
        p = e + 1;
    }
    return false;
}
}  // namespace

// Expects the bare code, not the whole line: the comparison is exact, so any further character
// makes the lookup fail.
const InfoRivTracciato* InfoRivTracciatoGet(QByteArrayView tipoRecord)
{
    for (const InfoRivTracciato& t : Tracciati)
        if (listed(t.tipi, tipoRecord))
            return &t;
    return nullptr;
}

const InfoRivTracciato* InfoRivTracciati(int* count)
{
    *count = int(std::size(Tracciati));
    return Tracciati;
}
