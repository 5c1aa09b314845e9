#pragma once

#include <memory>

#include "core/FinestraDialogo.h"
#include "sales/registers/RegistriVendita.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class ReportEngine;

// What the daily and the period sales register share: the filters, the list, the totals panel,
// the search and the pickers. Each register adds its dates, its list's name, its columns' order
// and its print. The window only reads; its rules are in RegistriVendita.
class RegistroVenditeFinestra : public FinestraDialogo {
    Q_OBJECT
public:
    ~RegistroVenditeFinestra() override;

    QLineEdit* txtDescrizioneTitolo;  // "Titolo F6:"
    QComboBox* cboOperatore;
    QComboBox* cboDL;
    QLineEdit* txtFornitore;  // "Fornitore F8:"
    QComboBox* cboTipoProdotto;
    QCheckBox* chkRiepilogo;
    QPushButton* cmdCerca;
    QPushButton* cmdPrint;
    QPushButton* cmdChiudi;

    QLabel* LblTot;
    QLabel* LblToTScontato;
    QLabel* lblTotEditorialiRicavo;
    QLabel* LblAcquisto;
    QLabel* LblToTVendita;
    QLabel* LblTotivato;
    QLabel* lblTotNonEditorialiRicavo;
    QLabel* LabelPrezzoAcquistiEsenti;
    QLabel* LabelPrezzoVenditaEsenti;
    QLabel* LabelUtileEsenti;
    QLabel* lblTotale;
    QLabel* lblTotRicavo;

    // The title filter lasts one completed search; the supplier filter until changed.
    int IDProdFiltro = 0;
    int IDFornitoreFiltro = 0;
    // The last search's statement and mode, which the print runs again.
    RegistroStatement SQLUltimaRicerca;
    bool RiepilogoUltimaRicerca = false;

    void Cerca();
    void InitializeLvwRegistroVendite();
    void CaricaOperatore();
    void TitoloFind();
    void FornitoreFind();
    // The figures as the panel shows them.
    FigureRegistro Figure() const;
    // The report of the last print, while its preview is open; nullptr before one.
    const ReportEngine* StampaAperta() const { return mStampa.get(); }

protected:
    // The list takes the register's own name.
    RegistroVenditeFinestra(bool annuale, const char* nomeLista, QWidget* parent);

    QTreeWidget* Lista() const { return mLista; }
    // Where the register puts its date pickers: the first row of the "Ricerca" frame.
    QGridLayout* RicercaGriglia() const { return mRicerca; }
    void DataAttach(QDateTimeEdit* data);
    static QDateTimeEdit* DataCrea(QWidget* parent, const char* nome);

    virtual QDateTime Dal() const = 0;
    virtual QDate Al() const = 0;
    virtual void DateIniziali() = 0;
    virtual void Stampa() = 0;
    // The print through the rules, under the procedure's name.
    void StampaEsegui(const char* procedura, const RegistroStampaDati& dati);

    void Caricamento() override;
    void Chiusura() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FigureMostra(const FigureRegistro& f);
    void ElencoVuoto();

    bool mAnnuale;
    QTreeWidget* mLista = nullptr;
    QGridLayout* mRicerca = nullptr;
    int mOrdine = -1;  // the column the user sorted by, -1 for none
    std::unique_ptr<ReportEngine> mStampa;
};
