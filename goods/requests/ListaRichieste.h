#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "core/lookups/ListaTabella.h"
#include "goods/requests/RicercaRichieste.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class ReportEngine;

// What tells one request list from another.
struct ListaRichiesteImpostazioni {
    ListaTabellaImpostazioni tabella;
    QString sorgenteTitoli;  // the title picker's source of the list's own rows
    QString cerca;           // the search button's caption
    QString chiudi;          // the close button's caption
    QString nessuna;         // the message of a search that finds nothing
    QString conteggio;       // the count label's text before the number
    QString stampa = QStringLiteral("&Stampa");  // the print button's caption
    bool titoloEInvio = true;  // the title box and the send-state boxes; a list without them filters otherwise
};

// The shape every request list shares: the "Ricerca" frame (distributor with "(tutti)", a title
// chosen with F6 or a double click that holds for one load, the send state, the request-day
// range), the list of the rows found, "&Nuova", "&Elimina" for a row still pending, and
// "&Stampa" of the last load: its conditions and values are kept, and the print runs them on
// its own view, so it prints what the list shows, not what the filters say now.
class ListaRichieste : public ListaTabella {
    Q_OBJECT
public:
    ~ListaRichieste() override;

    QGroupBox* fraSearch;
    QComboBox* cboDL;
    QLineEdit* txtDescrizioneTitolo;
    QCheckBox* chkTutte;
    QCheckBox* chkSend;
    QCheckBox* chkNoSend;
    QCheckBox* chkData;
    QDateTimeEdit* dtpDal;
    QDateTimeEdit* dtpAl;
    QPushButton* cmdCerca;
    QPushButton* cmdPrint;
    QLabel* lblConteggio;

    // The title filter through the picker of the list's own rows; a choice loads at once.
    void TitoloFind();
    int TitoloFiltro() const { return mTitolo; }
    const CondizioniRichieste& UltimaRicerca() const { return mUltima; }
    ReportEngine* Stampa() const { return mStampa.get(); }

protected:
    ListaRichieste(QWidget* parent, const ListaRichiesteImpostazioni& impostazioni);

    QGridLayout* filtri() const { return mFiltri; }
    // The filters as a new showing has them: the pickers from dal to today, "Tutte", the date
    // filter off, "(tutti)", "Tutti", nothing loaded or selected.
    void FiltriInit(const QDate& dal);
    RicercaRichieste Ricerca() const;
    // Fills the list from sql under c, one row by riga. Then the count, the first row selected
    // and "&Stampa" enabled, or the message when nothing was found; the title filter is
    // cleared. A failed load leaves the rows read so far and everything else as it was.
    bool RichiesteCarica(const char* procedura, const CondizioniRichieste& c, const QString& sql,
                         const std::function<void(Query&)>& riga);
    // A new record in the editor opened by name with those fields: its ret.
    bool EditorNuovo(const QString& nome, const CampiFinestra& campi);

    virtual void Cerca() = 0;
    virtual void ListaPrint() = 0;

    std::unique_ptr<ReportEngine> mStampa;

private:
    void chkData_Click();
    void chkInvio_Click(QCheckBox* cliccata);
    void TitoloReset();

    ListaRichiesteImpostazioni mRichieste;
    QGridLayout* mFiltri;
    QLabel* mEtichettaTitolo;
    int mTitolo = 0;
    int mOrdine = -1;  // the column a heading click sorted by, kept for the later loads
    CondizioniRichieste mUltima;
};
