/*
 * Decides whether a window may be shown, by looking up its object name, and for some windows the
 * value of one property, in a fixed table of permissions. The first row that fits settles the
 * answer through PermessoCheck, and later rows are not read. A window that fits no row is allowed.
 */
#include "core/DirittiFinestre.h"

#include <QVariant>
#include <QWidget>

#include "core/Permessi.h"

const QList<DirittoFinestra>& DirittiFinestre()
{
    // Built at the first call and kept until the program ends, so the reference returned stays
    // valid. Each permission text reaches PermessoCheck exactly as spelled here: a changed letter
    // asks for a different permission.
    static const QList<DirittoFinestra> tabella = {
        {"frmInfoRiv", nullptr, nullptr, "Iinvia/Ricevi"},
        {"frmControlloBolla", nullptr, nullptr, "Controllo Bolla"},
        {"frmConfermaResa", nullptr, nullptr, "Conferma Resa"},
        {"frmVariazioniServizio", nullptr, nullptr, "Variazioni di Servizio"},
        {"frmMancanzeEccedenze", nullptr, nullptr, "Manc\\Ecc..."},
        {"frmRifornimenti", nullptr, nullptr, "Rifornimenti"},
        {"frmMessaggi", nullptr, nullptr, "Messaggi"},
        {"frmRilevamenti", nullptr, nullptr, "Rilevamenti"},
        {"frmDocumenti", "Mode", "0", "Documenti"},
        {"frmDocumenti", "Mode", "1", "Scheda Cliente"},
        {"frmRegistroGiornaliero", nullptr, nullptr, "Registro Vendite Giornaliero"},
        {"frmRegistroAnnuale", nullptr, nullptr, "Registro Vendite Annuale"},
        {"frmTitoli", nullptr, nullptr, "Anagrafica Titoli"},
        {"frmUscite", nullptr, nullptr, "Anagrafica Uscite"},
        {"frmProdotti", nullptr, nullptr, "Altri Prodotti"},
        {"frmBarcodeAlternativi", nullptr, nullptr, "BArcode Alternativi"},
        {"frmEtichetteProdotti", nullptr, nullptr, "Stampa Etichette"},
        {"frmTitoliStampa", nullptr, nullptr, "Stampa Prodotti"},
        {"frmAbbinaBanded", nullptr, nullptr, "Abbina BAnded"},
        {"frmPrenotazioni", nullptr, nullptr, "Prenotazioni"},
        {"frmPrenotazioniValorizzate", nullptr, nullptr, "Scarica Prenotazioni"},
        {"frmFattureDifferite", nullptr, nullptr, "Fatturazine Differita"},
        {"frmEstrattoContoContabileCliente", nullptr, nullptr, "Estratto Conto Cont."},
        {"frmEstrattiConto", nullptr, nullptr, "Estratto Conto DL"},
        {"frmPagamenti", nullptr, nullptr, "Pagamenti"},
        {"frmResaRiscontrata", nullptr, nullptr, "Rese Riscontrate"},
        {"frmEstrattoContoEdicola", nullptr, nullptr, "Estratto Conto Edicola"},
        {"frmSoggetti", "IDTipoSoggetto", "CL", "Clienti"},
        {"frmSoggetti", "IDTipoSoggetto", "FO", "Fornitori"},
        {"frmSoggetti", "IDTipoSoggetto", "VE", "Vettori"},
        {"frmSoggetti", "IDTipoSoggetto", "ET", "Editori"},
    };
    return tabella;
}

bool FinestraConsentita(QWidget* finestra)
{
    if (!finestra)
        return false;
    const QString nome = finestra->objectName();
    for (const DirittoFinestra& d : DirittiFinestre()) {
        if (nome != QLatin1String(d.finestra))
            continue;
        // With Mode 1, frmDocumenti skips the "0" row and asks for "Scheda Cliente". A property
        // that is missing reads as empty text and matches none of the listed values.
        if (d.campo && finestra->property(d.campo).toString().trimmed().compare(QLatin1String(d.valore), Qt::CaseInsensitive) != 0)
            continue;
        if (PermessoCheck(QString::fromUtf8(d.permesso)))
            return true;
        // setProperty on an undeclared name would add a dynamic property, so ret is written only
        // where the window's class declares it.
        if (finestra->metaObject()->indexOfProperty("ret") >= 0)
            finestra->setProperty("ret", false);
        return false;
    }
    // Also reached by a listed window whose field holds a value without a row, such as
    // frmDocumenti with Mode 2.
    return true;
}
