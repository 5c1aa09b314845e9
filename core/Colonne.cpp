/*
 * Keeps the table of column widths and sizes text boxes from it. CampoColonna looks a column up
 * and hands the width to CampoLarghezza, which sets both the maximum length and the minimum pixel
 * width. A width of 0 runs through the whole path as "no limit", so a column absent from the table
 * still gives a usable box.
 */
#include "core/Colonne.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// In step with the CHECK constraints of db/0013_larghezze_colonne.sql; a test compares them.
const QList<LarghezzaColonna> kColonne = {
    {"Soggetti", "IDTipoSoggetto", 10},
    {"Soggetti", "RagioneSociale", 100},
    {"Soggetti", "Indirizzo", 100},
    {"Soggetti", "Cap", 5},
    {"Soggetti", "Citta", 50},
    {"Soggetti", "Prov", 2},
    {"Soggetti", "PartitaIVA", 11},
    {"Soggetti", "CodiceFiscale", 16},
    {"Soggetti", "Telefono", 30},
    {"Soggetti", "Cellulare", 30},
    {"Soggetti", "Fax", 30},
    {"Soggetti", "Email", 100},
    {"Soggetti", "SitoWeb", 100},
    {"Soggetti", "Banca", 50},
    {"Soggetti", "Piazza", 50},
    {"Soggetti", "ABI", 5},
    {"Soggetti", "CAB", 5},
    {"Soggetti", "CC", 20},
    {"Soggetti", "CodiceFIEG", 7},
    {"Soggetti", "CodiceEdicola", 4},
    {"Soggetti", "FTPServer", 255},
    {"Soggetti", "FTPUserName", 100},
    {"Soggetti", "FTPPassword", 100},
    {"Soggetti", "FTPPath", 255},
    {"Badge", "codbadge", 50},
    {"BadgeRighe", "codbadge", 50},
    {"CartelleInforiv", "Descrizione", 100},
    {"CartelleInforiv", "Direzione", 10},
    {"Prodotti", "Testata", 100},
    {"Prodotti", "CodiceTestata", 20},
    {"Uscite", "BarcodeAddon", 30},
    {"Barcodes", "BarCode", 30},
    {"Uscite", "FascicoloGuidaPaccotti", 20},
    {"Uscite", "IDProdotto", 30},
    {"Uscite", "CodiceInfoRete", 50},
    {"TipiDocumento", "TipoBollaInforiv", 10},
    {"TipiDocumento", "GruppoInforiv", 10},
    {"TipiSoggetto", "IDTipoSoggetto", 10},
    {"VersioniDatabase", "Script", 100},
    {"AggiornamentiApplicati", "Versione", 40},
    {"TipiOperazioniLog", "IDTipoOperazione", 50},
    {"Contatori", "Nome", 50},
    {"UtentiLivelli", "NomePermesso", 50},
    {"Causali", "TipoInfoRiv", 10},
    {"EstrattoContoEdicola", "TipoRecord", 10},
    {"Associazioni", "IDAssociazione", 20},
    {"RepartoRegistratori", "IDTipoProdotto", 20},
    {"Messaggi", "TipoMessaggio", 10},
    {"BolleScaricate", "NomeFile", 255},
};

// Past this many characters a box shows a part of its text and scrolls.
constexpr int kMassimoVisibile = 40;
// A box of a column without width shows a usual name.
constexpr int kSenzaLarghezza = 30;
// Up to this many characters the text is a code: shown whole, in capitals.
constexpr int kCodice = 16;

}  // namespace

const QList<LarghezzaColonna>& ColonneLarghezze()
{
    return kColonne;
}

int ColonnaLarghezza(const QString& tabella, const QString& colonna)
{
    // Names are compared without regard to case, and a pair not in the table falls through to 0; a
    // misspelt name therefore looks the same as a column without width.
    for (const LarghezzaColonna& c : kColonne)
        if (tabella.compare(QLatin1String(c.tabella), Qt::CaseInsensitive) == 0 &&
            colonna.compare(QLatin1String(c.colonna), Qt::CaseInsensitive) == 0)
            return c.larghezza;
    return 0;
}

void CampoColonna(QLineEdit* box, const char* tabella, const char* colonna)
{
    CampoLarghezza(box, ColonnaLarghezza(QLatin1String(tabella), QLatin1String(colonna)));
}

void CampoLarghezza(QLineEdit* box, int caratteri)
{
    if (!box)
        return;
    // Qt cuts text already in the box when it passes the new maximum. 32767 is QLineEdit's own
    // default, put back when there is no limit.
    box->setMaxLength(caratteri > 0 ? caratteri : 32767);
    const QFontMetrics fm = box->fontMetrics();
    int testo = 0;
    // Codes are measured by the wide W, at three quarters plus one spare letter: 5 characters with
    // a W of 12 pixels give 60 * 3 / 4 + 12 = 57. Longer texts use the average letter, up to 40 of
    // them: with 7 pixels, a width of 100 gives 280, and no width gives 30 * 7 = 210.
    if (caratteri > 0 && caratteri <= kCodice)
        testo = fm.horizontalAdvance(QString(caratteri, QLatin1Char('W'))) * 3 / 4 + fm.horizontalAdvance(QLatin1Char('W'));
    else
        testo = fm.averageCharWidth() * (caratteri > 0 ? std::min(caratteri, kMassimoVisibile) : kSenzaLarghezza);
    // The box's frame and margins around the text, as the style draws them.
    QStyleOptionFrame opt;
    opt.initFrom(box);
    // A box without a frame gets a line width of 0, so that the style adds no room for one.
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    const QSize size = box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(testo, fm.height()), box);
    // Only the minimum is set, so a layout may still widen the box. It is worked out from the
    // present font and style and does not follow a later change of either.
    box->setMinimumWidth(size.width());
}
