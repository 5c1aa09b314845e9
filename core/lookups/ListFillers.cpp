/*
 * Fills combo boxes and list widgets with rows of the database, keeping an integer key with each
 * text. A load function describes its list in a Riempimento (the query, its values, how a row
 * becomes an entry, what to select) and gives it to riempi, which handles both kinds of widget
 * through Voci. riempi clears, reads on a connection of its own and adds with the control's
 * signals blocked, then selects with them restored. BolleLoad goes through the same steps by
 * itself. VoceChiave reads an entry's key back.
 */
#include "core/lookups/ListFillers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QSignalBlocker>
#include <functional>

#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/lookups/DocumentiLookups.h"
#include "core/Procedura.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

namespace {

// The two kinds of list the fillers fill.
class Voci {
public:
    virtual ~Voci() = default;
    // The widget itself, for riempi to block and restore its signals.
    virtual QObject* controllo() = 0;
    virtual void svuota() = 0;
    virtual void aggiungi(const QString& testo, int chiave) = 0;
    virtual int conta() const = 0;
    // An index of -1 leaves nothing selected.
    virtual void seleziona(int indice) = 0;
};

class VociCombo : public Voci {
public:
    // The widget belongs to the caller; this wrapper lives for one filling and does not delete it.
    explicit VociCombo(QComboBox* c) : c_(c) {}
    QObject* controllo() override { return c_; }
    void svuota() override { c_->clear(); }
    // The key goes into the item's user data, where VoceChiave finds it.
    void aggiungi(const QString& testo, int chiave) override { c_->addItem(testo, chiave); }
    int conta() const override { return c_->count(); }
    void seleziona(int indice) override { c_->setCurrentIndex(indice); }

private:
    QComboBox* c_;
};

class VociLista : public Voci {
public:
    explicit VociLista(QListWidget* l) : l_(l) {}
    QObject* controllo() override { return l_; }
    void svuota() override { l_->clear(); }
    void aggiungi(const QString& testo, int chiave) override
    {
        // Constructed with the list as its parent, the item is appended to the list, which then
        // owns it.
        auto* item = new QListWidgetItem(testo, l_);
        item->setData(Qt::UserRole, chiave);
    }
    int conta() const override { return l_->count(); }
    void seleziona(int indice) override
    {
        l_->setCurrentRow(indice);
        // The current row and the selection are separate things in a list widget: both must go for
        // no row to stay highlighted.
        if (indice < 0)
            l_->clearSelection();
    }

private:
    QListWidget* l_;
};

const QString kListFiller = QStringLiteral("ListFiller");

// Text orders put empty values first, as the shop's database always has.
// One filling: what it reads, how a row becomes an entry, which entry it selects.
struct Riempimento {
    // The name under which Procedura reports a failure. A plain pointer: it must be given a string
    // literal, or something that outlives the filling.
    const char* nome;
    QString dettaglio;  // the error line's text
    QString sql;
    // One value for each "?" of sql, in the same order.
    QVariantList valori;
    // It takes index 0, so the rows then start from index 1; dopo receives a count that includes
    // it.
    std::optional<QString> primaVoce;  // the entry with key 0 before the rows
    // For lists that may be long: the windows stay responsive while the rows are added.
    bool cede = false;                 // pending events run after each row
    // Applies last, after voce and dopo, and only to a filling that did not fail.
    bool primaPredefinita = false;     // the first entry when nothing else is selected
    // The entry of a row: its text and key; true when the row is to be selected.
    std::function<bool(const Query&, QString& testo, int& chiave)> voce;
    // After the rows: the index to select when the rows selected none (-1 for none).
    std::function<int(int conta)> dopo;
};

// Fills a list as r describes and returns whether the reading succeeded, not whether anything was
// selected: an empty table still gives true. The selection is decided in order by the rows
// themselves, by dopo, then by primaPredefinita. On a failure the entries added up to that point
// stay in the list.
bool riempi(Voci& v, const Riempimento& r)
{
    int selezione = -1;
    // The earlier state is kept and put back below, so a caller that had blocked the signals
    // itself finds them still blocked.
    const bool bloccato = v.controllo()->blockSignals(true);
    const bool ok = Procedura(NomeDettaglio{QString::fromLatin1(r.nome), r.dettaglio}, false, [&] {
        // Cleared before the connection is opened, so a failed opening leaves an empty list rather
        // than old entries.
        v.svuota();
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, r.sql, r.valori);
        q.execOrThrow();
        // Added once the query has run: a failed query does not leave this entry alone in the
        // list.
        if (r.primaVoce)
            v.aggiungi(*r.primaVoce, 0);
        while (q.next()) {
            QString testoVoce;
            int chiaveVoce = 0;
            const bool scelta = r.voce(q, testoVoce, chiaveVoce);
            v.aggiungi(testoVoce, chiaveVoce);
            // The entry's own index, counting the first entry: the third row after "(tutti)" is at
            // index 3. When several rows ask to be selected, the last one wins.
            if (scelta)
                selezione = v.conta() - 1;
            if (r.cede)
                QCoreApplication::processEvents();
        }
        // Reached after all rows were read, so dopo can rely on what voce gathered along the way.
        if (selezione < 0 && r.dopo)
            selezione = r.dopo(v.conta());
        if (selezione < 0 && r.primaPredefinita && v.conta() > 0)
            selezione = 0;
        return true;
    });
    // A combo box makes its first item current by itself as items arrive. Going back to -1 while
    // signals are blocked makes the final selection a real change, so the control signals it even
    // for index 0; with nothing to select the list ends without a current entry.
    v.seleziona(-1);
    v.controllo()->blockSignals(bloccato);
    if (selezione >= 0)
        v.seleziona(selezione);
    return ok;
}

// An entry "key, four blanks, description" of the three reference tables.
Riempimento codiceDescrizione(const char* nome, const QString& tabella, const QString& colonnaChiave, int daSelezionare)
{
    // Shared by the loads whose rows are a key and Descrizione. It sets neither dopo nor
    // primaPredefinita, so a key that is not in the table selects nothing.
    Riempimento r;
    r.nome = nome;
    r.sql = QStringLiteral("SELECT %1, Descrizione FROM %2 ORDER BY %1").arg(colonnaChiave, tabella);
    // The captures are copies, because the lambda is called by riempi after this function has
    // returned.
    r.voce = [colonnaChiave, daSelezionare](const Query& q, QString& t, int& k) {
        k = ColonnaIntero(q.value(colonnaChiave), colonnaChiave, kListFiller);
        // Key 3 with "Riviste" gives "3    Riviste"; a null description leaves the key and the
        // blanks.
        t = QString::number(k) + QStringLiteral("    ") + ColonnaTesto(q.value(QStringLiteral("Descrizione")));
        return k == daSelezionare;
    };
    return r;
}

// Chooses the wrapper from the widget's type at compile time, so both overloads of
// TipoProdottoLoad share this body.
template <class L>
void tipoProdotto(L* lista, int id)
{
    auto v = std::conditional_t<std::is_same_v<L, QComboBox>, VociCombo, VociLista>(lista);
    riempi(v, codiceDescrizione("TipoProdottoLoad", QStringLiteral("TipiProdotto"), QStringLiteral("IDTipoProdotto"), id));
}

// The description used by both SottoEditoriLoad overloads. Without an id, or with one that is not
// in the view, nothing is selected, not even "(tutti)".
Riempimento sottoEditori(bool tutti, std::optional<int> id, bool codice)
{
    Riempimento r;
    r.nome = "SottoEditoriLoad";
    r.sql = QStringLiteral("SELECT IDSoggetto, RagioneSociale, CodiceFIEG FROM vSottoEditori ORDER BY RagioneSociale NULLS FIRST, IDSoggetto");
    if (tutti)
        r.primaVoce = QStringLiteral("(tutti)");
    r.cede = true;
    r.voce = [id, codice](const Query& q, QString& t, int& k) {
        k = ColonnaIntero(q.value(QStringLiteral("IDSoggetto")), QStringLiteral("IDSoggetto"), kListFiller);
        // With codice the entry reads "0123  - Edizioni", where a null code leaves the separator
        // in front; without it the entry is the name alone.
        t = codice ? ColonnaTesto(q.value(QStringLiteral("CodiceFIEG"))) + QStringLiteral("  - ") + ColonnaTesto(q.value(QStringLiteral("RagioneSociale")))
                   : ColonnaTesto(q.value(QStringLiteral("RagioneSociale")), QStringLiteral("RagioneSociale"), kListFiller);
        return id && *id == k;
    };
    return r;
}

// The description used by both DLLoad overloads.
Riempimento distributori(bool tutti, std::optional<int> id)
{
    Riempimento r;
    r.nome = "DLLoad";
    r.sql = QStringLiteral("SELECT IDSoggetto, RagioneSociale FROM vDL ORDER BY RagioneSociale NULLS FIRST, IDSoggetto");
    if (tutti)
        r.primaVoce = QStringLiteral("(tutti)");
    r.cede = true;
    // Without a matching id the first entry is selected: "(tutti)" when asked for, else the first
    // name in order.
    r.primaPredefinita = true;
    r.voce = [id](const Query& q, QString& t, int& k) {
        k = ColonnaIntero(q.value(QStringLiteral("IDSoggetto")), QStringLiteral("IDSoggetto"), kListFiller);
        t = ColonnaTesto(q.value(QStringLiteral("RagioneSociale")), QStringLiteral("RagioneSociale"), kListFiller);
        return id && *id == k;
    };
    return r;
}

// The issue lists. conData: without an issue key select the newest issue not dated after today.
Riempimento uscite(int IDProd, std::optional<int> IDUscita, bool conData)
{
    // IDUscita has three cases. A key other than 0 lists that issue alone, whatever IDProd is; 0
    // lists the product's issues and selects none by default; no value lists the product's issues
    // and lets dopo choose one.
    Riempimento r;
    r.nome = conData ? "UsciteLoadControlloData" : "UsciteLoad";
    // With gVendiUltimaUscita on, the product's list stops at its three newest issues, those dated
    // after today included.
    const QString limite = gVendiUltimaUscita ? QStringLiteral(" LIMIT 3") : QString();
    if (IDUscita && *IDUscita != 0) {
        r.sql = QStringLiteral("SELECT IDUscita, NumeroCopertina, DataUscita FROM Uscite WHERE IDUscita = ? ORDER BY IDUscita") + limite;
        r.valori = {*IDUscita};
    } else {
        // Undated issues count as the oldest.
        r.sql = QStringLiteral("SELECT IDUscita, NumeroCopertina, DataUscita FROM Uscite WHERE IDProd = ? "
                               "ORDER BY DataUscita DESC NULLS LAST, IDUscita DESC") + limite;
        r.valori = {IDProd};
    }
    r.cede = true;
    // Counts the issues dated after today. It is shared because voce increments it and dopo reads
    // it, both after this function has returned.
    auto futuri = std::make_shared<int>(0);
    // Read once, so that all rows are compared with the same day even if midnight passes during
    // the filling.
    const QDate oggi = Clock::today();
    r.voce = [IDUscita, futuri, oggi](const Query& q, QString& t, int& k) {
        k = ColonnaIntero(q.value(QStringLiteral("IDUscita")), QStringLiteral("IDUscita"), kListFiller);
        const QVariant data = q.value(QStringLiteral("DataUscita"));
        // Cover number 12 of 15 January 2024 gives "12 - 15/01/2024"; an undated issue gives "12 -
        // ".
        t = ColonnaTesto(q.value(QStringLiteral("NumeroCopertina"))).trimmed() + QStringLiteral(" - ") + ColonnaData(data).date().toString(QStringLiteral("dd/MM/yyyy"));
        // An undated issue is not counted as future, in keeping with its place at the end of the
        // order.
        if (!data.isNull() && data.toDateTime().date() > oggi)
            ++*futuri;
        return IDUscita && *IDUscita == k;
    };
    // Set only without an issue key: an explicit one, 0 included, leaves the choice to the rows.
    if (!IDUscita) {
        r.dopo = [futuri, conData](int conta) {
            if (conta == 0)
                return -1;
            // The newest issue by date, even when it is dated after today.
            if (!conData)
                return 0;
            // The newest come first, so the future issues fill the first places and their count is
            // the index of the first one that is not future. If today is the 10th and the issues
            // are of the 17th, 10th and 3rd, the count is 1 and the issue of the 10th is selected.
            // When all are future, 3 < 3 is false and none is selected. This needs rows that start
            // at index 0: a first entry added to this list would shift the result.
            return *futuri < conta ? *futuri : -1;
        };
    }
    return r;
}

// Writes "Inizio UsciteLoad 42" before a filling for product 42 and "Fine UsciteLoad" after it;
// the end line carries no product.
void debugInizioFine(const char* nome, int IDProd, bool inizio)
{
    const QString n = QString::fromLatin1(nome);
    DebugLog(inizio ? QStringLiteral("Inizio ") + n + QLatin1Char(' ') + QString::number(IDProd) : QStringLiteral("Fine ") + n);
}

}  // namespace

// Gives 0 for an index outside the list, including the -1 of a combo with nothing selected.
// Entries such as "(tutti)" and "Nessuno" have key 0 too, so the caller sees both cases as no
// particular row.
int VoceChiave(const QComboBox* lista, int indice)
{
    return (indice >= 0 && indice < lista->count()) ? lista->itemData(indice).toInt() : 0;
}

int VoceChiave(const QListWidget* lista, int indice)
{
    // item returns null for a row outside the list, which gives 0 as in the combo's version.
    const QListWidgetItem* item = lista->item(indice);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void TipoProdottoLoad(QComboBox* lista, int IDTipoProdotto)
{
    tipoProdotto(lista, IDTipoProdotto);
}

void TipoProdottoLoad(QListWidget* lista, int IDTipoProdotto)
{
    tipoProdotto(lista, IDTipoProdotto);
}

void SegmentiMercatoLoad(QComboBox* lista, int IDSegmentoMercato)
{
    VociCombo v(lista);
    riempi(v, codiceDescrizione("SegmentiMercatoLoad", QStringLiteral("SegmentiMercato"), QStringLiteral("IDSegmentoMercato"),
                                IDSegmentoMercato));
}

void PeriodicitaLoad(QComboBox* lista, int IDPeriodicita)
{
    VociCombo v(lista);
    riempi(v, codiceDescrizione("PeriodicitaLoad", QStringLiteral("Periodicita"), QStringLiteral("IDPeriodicita"), IDPeriodicita));
}

void VettoriLoad(QComboBox* lista, std::optional<int> IDVettore)
{
    Riempimento r;
    r.nome = "VettoriLoad";
    r.dettaglio = QStringLiteral("Errore nella combo Vettori");
    // Looks for the letters VE anywhere in the party's type text, so a party with several codes,
    // such as "CL;VE", is found as well.
    r.sql = QStringLiteral("SELECT IDSoggetto, RagioneSociale FROM Soggetti WHERE IDTipoSoggetto LIKE '%VE%' "
                           "ORDER BY RagioneSociale NULLS FIRST, IDSoggetto");
    r.primaVoce = QStringLiteral("Nessuno");
    r.cede = true;
    // Together with the first entry this selects "Nessuno" when no carrier is given or the one
    // given is not found.
    r.primaPredefinita = true;
    r.voce = [IDVettore](const Query& q, QString& t, int& k) {
        k = ColonnaIntero(q.value(QStringLiteral("IDSoggetto")), QStringLiteral("IDSoggetto"), kListFiller);
        t = ColonnaTesto(q.value(QStringLiteral("RagioneSociale")), QStringLiteral("RagioneSociale"), kListFiller);
        return IDVettore && *IDVettore == k;
    };
    VociCombo v(lista);
    riempi(v, r);
}

// Without a match the combo stays with nothing selected: there is no first entry and no default.
void IVALoad(QComboBox* lista, std::optional<int> IDIva)
{
    Riempimento r;
    r.nome = "IVALoad";
    r.sql = QStringLiteral("SELECT IDIva, Descrizione FROM IVA ORDER BY IDIva");
    r.voce = [IDIva](const Query& q, QString& t, int& k) {
        k = ColonnaIntero(q.value(QStringLiteral("IDIva")), QStringLiteral("IDIva"), kListFiller);
        t = ColonnaTesto(q.value(QStringLiteral("Descrizione")));
        return IDIva && *IDIva == k;
    };
    VociCombo v(lista);
    riempi(v, r);
}

// Shows the rates and selects by rate, while the entry's key is still IDIva. If two rows have the
// wanted rate, the one with the higher IDIva is selected, being the later in the order.
void IVAAliquotaLoad(QComboBox* lista, std::optional<Currency> aliquota)
{
    Riempimento r;
    r.nome = "IVAAliquotaLoad";
    r.sql = QStringLiteral("SELECT IDIva, Aliquota FROM IVA ORDER BY Aliquota, IDIva");
    r.voce = [aliquota](const Query& q, QString& t, int& k) {
        k = ColonnaIntero(q.value(QStringLiteral("IDIva")), QStringLiteral("IDIva"), kListFiller);
        // Both the text and the comparison need the rate, so it is read once through
        // ColonnaRichiesta.
        const QVariant valore = ColonnaRichiesta(q.value(QStringLiteral("Aliquota")), QStringLiteral("Aliquota"), kListFiller);
        t = NumeroTestoRegionale(valore);
        return aliquota && Currency::fromVariant(valore) == *aliquota;
    };
    VociCombo v(lista);
    riempi(v, r);
}

void ClientiLoad(QComboBox* lista, bool tutti, const QVariant&, const QVariant&)
{
    Riempimento r;
    r.nome = "ClientiLoad";
    r.dettaglio = QStringLiteral("Errore nella combo Cliente");
    r.sql = QStringLiteral("SELECT Descrizione FROM TipiSoggetto ORDER BY IDTipoSoggetto");
    if (tutti)
        r.primaVoce = QStringLiteral("(tutti)");
    r.cede = true;
    r.voce = [](const Query& q, QString& t, int& k) {
        // The query reads descriptions without a key: all entries carry 0, and only their text
        // tells them apart.
        k = 0;
        t = ColonnaTesto(q.value(QStringLiteral("Descrizione")), QStringLiteral("Descrizione"), kListFiller).trimmed();
        return false;
    };
    VociCombo v(lista);
    riempi(v, r);
}

void UtentiComboLoad(QComboBox* lista, bool tutti, std::optional<int> IDUtente)
{
    Riempimento r;
    r.nome = "UtentiComboLoad";
    r.sql = QStringLiteral("SELECT IDUtente, Username FROM Utenti ORDER BY Username NULLS FIRST, IDUtente");
    if (tutti)
        r.primaVoce = QStringLiteral("(tutti)");
    r.cede = true;
    r.voce = [IDUtente](const Query& q, QString& t, int& k) {
        k = ColonnaIntero(q.value(QStringLiteral("IDUtente")), QStringLiteral("IDUtente"), kListFiller);
        t = ColonnaTesto(q.value(QStringLiteral("Username")), QStringLiteral("Username"), kListFiller);
        return IDUtente && *IDUtente == k;
    };
    VociCombo v(lista);
    riempi(v, r);
}

void TipiProdottoLoad(QComboBox* lista, bool distributori, std::optional<int> IDTipoProdotto, std::optional<QVariant> tutti)
{
    Riempimento r;
    r.nome = "TipiProdottoLoad";
    // The flag splits the product types into two sets with no type in common: those with a
    // TipoProdottoInfoRiv and those without.
    r.sql = QStringLiteral("SELECT IDTipoProdotto, Descrizione FROM TipiProdotto WHERE TipoProdottoInfoRiv IS ") +
            (distributori ? QStringLiteral("NOT NULL") : QStringLiteral("NULL")) +
            QStringLiteral(" ORDER BY Descrizione NULLS FIRST, IDTipoProdotto");
    // The presence of the argument is what counts, not the value in it: an optional that holds a
    // false QVariant adds "Tutti" as well.
    if (tutti)
        r.primaVoce = QStringLiteral("Tutti");
    r.cede = true;
    r.voce = [IDTipoProdotto](const Query& q, QString& t, int& k) {
        k = ColonnaIntero(q.value(QStringLiteral("IDTipoProdotto")), QStringLiteral("IDTipoProdotto"), kListFiller);
        t = ColonnaTesto(q.value(QStringLiteral("Descrizione")));
        return IDTipoProdotto && *IDTipoProdotto == k;
    };
    VociCombo v(lista);
    riempi(v, r);
}

void SottoEditoriLoad(QComboBox* lista, bool tutti, std::optional<int> IDSoggetto, bool codice)
{
    VociCombo v(lista);
    riempi(v, sottoEditori(tutti, IDSoggetto, codice));
}

void SottoEditoriLoad(QListWidget* lista, bool tutti, std::optional<int> IDSoggetto, bool codice)
{
    VociLista v(lista);
    riempi(v, sottoEditori(tutti, IDSoggetto, codice));
}

void DLLoad(QComboBox* lista, bool tutti, std::optional<int> IDDL)
{
    VociCombo v(lista);
    riempi(v, distributori(tutti, IDDL));
}

void DLLoad(QListWidget* lista, bool tutti, std::optional<int> IDDL)
{
    VociLista v(lista);
    riempi(v, distributori(tutti, IDDL));
}

bool TestateLoad(QComboBox* lista, bool tutti, int IDDL, std::optional<int> IDProd)
{
    Riempimento r;
    r.nome = "TestateLoad";
    // A distributor of 0 means the products of all distributors, so the condition is left out.
    if (IDDL != 0) {
        r.sql = QStringLiteral("SELECT IDProd, CodiceTestata, Testata FROM Prodotti WHERE IDDL = ? ORDER BY Testata NULLS FIRST, IDProd");
        r.valori = {IDDL};
    } else {
        r.sql = QStringLiteral("SELECT IDProd, CodiceTestata, Testata FROM Prodotti ORDER BY Testata NULLS FIRST, IDProd");
    }
    if (tutti)
        r.primaVoce = QStringLiteral("(tutti)");
    r.voce = [IDProd](const Query& q, QString& t, int& k) {
        k = ColonnaIntero(q.value(QStringLiteral("IDProd")), QStringLiteral("IDProd"), kListFiller);
        t = ColonnaTesto(q.value(QStringLiteral("Testata")));
        return IDProd && *IDProd == k;
    };
    VociCombo v(lista);
    return riempi(v, r);
}

void TipiDocumentoByIDTipoSoggettoLoad(QComboBox* lista, const QString& IDTipoSoggetto, std::optional<QString> valorizzazioneMagazzino,
                                       std::optional<int> IDTipoDocumento)
{
    Riempimento r;
    r.nome = "TipiDocumentoByIDTipoSoggettoLoad";
    r.sql = QStringLiteral("SELECT IDTipoDocumento, Descrizione FROM TipiDocumento WHERE IDTipiSoggetto = ?");
    r.valori = {IDTipoSoggetto};
    // No value leaves the condition out, while an empty text is a condition of its own, for types
    // whose valuation is empty. Text and value are appended together to keep the "?" and the
    // values in step.
    if (valorizzazioneMagazzino) {
        r.sql += QStringLiteral(" AND ValorizzazioneMagazzino = ?");
        r.valori.append(*valorizzazioneMagazzino);
    }
    r.sql += QStringLiteral(" ORDER BY Descrizione NULLS FIRST, IDTipoDocumento");
    r.voce = [IDTipoDocumento](const Query& q, QString& t, int& k) {
        k = ColonnaIntero(q.value(QStringLiteral("IDTipoDocumento")), QStringLiteral("IDTipoDocumento"), kListFiller);
        // Upper case is for display; the rows are still ordered by the description as stored.
        t = ColonnaTesto(q.value(QStringLiteral("Descrizione"))).toUpper();
        return IDTipoDocumento && *IDTipoDocumento == k;
    };
    VociCombo v(lista);
    riempi(v, r);
}

// The end line is written after a failed filling too, since riempi reports a failure by its
// result, which is not used here.
void UsciteLoad(QComboBox* lista, int IDProd, std::optional<int> IDUscita)
{
    debugInizioFine("UsciteLoad", IDProd, true);
    VociCombo v(lista);
    riempi(v, uscite(IDProd, IDUscita, false));
    debugInizioFine("UsciteLoad", IDProd, false);
}

void UsciteLoad(QListWidget* lista, int IDProd, std::optional<int> IDUscita)
{
    debugInizioFine("UsciteLoad", IDProd, true);
    VociLista v(lista);
    riempi(v, uscite(IDProd, IDUscita, false));
    debugInizioFine("UsciteLoad", IDProd, false);
}

// Differs from UsciteLoad in the issue selected when no key is given: the newest one not dated
// after today.
void UsciteLoadControlloData(QComboBox* lista, int IDProd, std::optional<int> IDUscita)
{
    debugInizioFine("UsciteLoadControlloData", IDProd, true);
    VociCombo v(lista);
    riempi(v, uscite(IDProd, IDUscita, true));
    debugInizioFine("UsciteLoadControlloData", IDProd, false);
}

void UsciteLoadControlloData(QListWidget* lista, int IDProd, std::optional<int> IDUscita)
{
    debugInizioFine("UsciteLoadControlloData", IDProd, true);
    VociLista v(lista);
    riempi(v, uscite(IDProd, IDUscita, true));
    debugInizioFine("UsciteLoadControlloData", IDProd, false);
}

void TipiPagamentoLoad(QComboBox* lista, std::optional<int> IDTipoPagamento)
{
    Riempimento r;
    r.nome = "TipiPagamentoLoad";
    r.sql = QStringLiteral("SELECT IDTipoPagamento, Descrizione FROM TipiPagamento ORDER BY Descrizione NULLS FIRST, IDTipoPagamento");
    r.cede = true;
    // A missing or unknown payment term selects the first one in order of description.
    r.primaPredefinita = true;
    r.voce = [IDTipoPagamento](const Query& q, QString& t, int& k) {
        k = ColonnaIntero(q.value(QStringLiteral("IDTipoPagamento")), QStringLiteral("IDTipoPagamento"), kListFiller);
        t = ColonnaTesto(q.value(QStringLiteral("Descrizione")), QStringLiteral("Descrizione"), kListFiller);
        return IDTipoPagamento && *IDTipoPagamento == k;
    };
    VociCombo v(lista);
    riempi(v, r);
}

bool EstrattiContoLoad(QComboBox* lista, bool tutti, int IDDL, std::optional<int> IDEstrattoConto)
{
    Riempimento r;
    r.nome = "EstrattiContoLoad";
    // The distributor is always a condition here: unlike in TestateLoad, 0 does not stand for all
    // of them.
    r.sql = QStringLiteral("SELECT IDEstrattoConto, Numero, Data FROM vEstrattiConto WHERE IDDL = ? "
                           "ORDER BY Data DESC NULLS LAST, IDEstrattoConto DESC");
    r.valori = {IDDL};
    if (tutti)
        r.primaVoce = QStringLiteral("(tutti)");
    r.cede = true;
    r.voce = [IDEstrattoConto](const Query& q, QString& t, int& k) {
        k = ColonnaIntero(q.value(QStringLiteral("IDEstrattoConto")), QStringLiteral("IDEstrattoConto"), kListFiller);
        const QDateTime data = ColonnaData(q.value(QStringLiteral("Data")));
        // Number 7 of 15 January 2024 gives "15/01/2024   N° 7"; without a date the text begins
        // with the blanks.
        t = (data.isValid() ? data.date().toString(QStringLiteral("dd/MM/yyyy")) : QString()) + QStringLiteral("   N° ") +
            ColonnaTesto(q.value(QStringLiteral("Numero")));
        return IDEstrattoConto && *IDEstrattoConto == k;
    };
    VociCombo v(lista);
    return riempi(v, r);
}

// Follows the steps of riempi on a combo, but accepts a null list and reports its query in the
// error line. Without a matching IDDocumento nothing is selected.
bool BolleLoad(QComboBox* lista, bool tutti, int IDFornitore, std::optional<int> IDDocumento, std::optional<bool> soloNonRegistrate)
{
    if (!lista)
        return false;
    QString sql = QStringLiteral("SELECT IDDocumento, Data, Descrizione FROM vBolleDiCarico");
    QStringList condizioni;
    QVariantList valori;
    // A supplier of 0 sets no condition. Supplier 5 with soloNonRegistrate true gives " WHERE
    // IDFornitore = ? AND NOT FlagRegistrata", with 5 as the single value.
    if (IDFornitore != 0) {
        condizioni << QStringLiteral("IDFornitore = ?");
        valori << IDFornitore;
    }
    if (soloNonRegistrate.value_or(false))
        condizioni << QStringLiteral("NOT FlagRegistrata");
    if (!condizioni.isEmpty())
        sql += QStringLiteral(" WHERE ") + condizioni.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY Data DESC NULLS LAST, IDDocumento DESC");

    int selezione = -1;
    bool ok = true;
    {
        // The blocker ends with this scope, before the final selection, so that the selection is
        // signalled and the filling is not.
        const QSignalBlocker blocco(lista);
        ok = Procedura(NomeDettaglio{QStringLiteral("BolleLoad"), sql}, false, [&] {
            lista->clear();
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            Query q(cn, sql, valori);
            q.execOrThrow();
            if (tutti)
                lista->addItem(QStringLiteral("(tutti)"), 0);
            while (q.next()) {
                // Columns are read by position: 0 is the key, 1 the date and 2 the description, so
                // the order in the SELECT matters.
                const QVariant chiave = ColonnaRichiesta(q.value(0), QStringLiteral("IDDocumento"), QStringLiteral("BolleLoad"));
                lista->addItem(DataTesto(ColonnaData(q.value(1))) + QLatin1Char(' ') + ColonnaTesto(q.value(2)), chiave.toInt());
                if (IDDocumento && *IDDocumento == chiave.toInt())
                    selezione = lista->count() - 1;
                QCoreApplication::processEvents();
            }
            return true;
        });
        // Undoes the combo's automatic choice of its first item while signals are still blocked,
        // so selecting index 0 below counts as a change.
        lista->setCurrentIndex(-1);
    }
    if (selezione >= 0)
        lista->setCurrentIndex(selezione);
    return ok;
}
