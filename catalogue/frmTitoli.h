#pragma once

#include <memory>
#include <optional>

#include "catalogue/TitoliRicerca.h"
#include "core/FinestraDialogo.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReportEngine;

// "Anagrafica Titoli": the titles by distributor, publisher and title; opens the title editor,
// makes a new title and deletes a title with its issues. No search runs until one is asked for.
class frmTitoli : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmTitoli(QWidget* parent = nullptr);
    ~frmTitoli() override;

    QLineEdit* txtDescrizioneTitolo;  // "Titolo F6:"
    QComboBox* cboDL;
    QLineEdit* txtEditore;  // "Editore F8:"
    QPushButton* cmdCerca;
    QLabel* lblTitoli;
    QTreeWidget* lvwTitoli;
    QLabel* lblMsg;
    QPushButton* cmdNuovo;
    QPushButton* cmdVisualizza;
    QPushButton* cmdElimina;
    QPushButton* cmdStampa;
    QPushButton* cmdChiudi;
    QFrame* fraCaricamento;
    QProgressBar* pbCaricamento;
    QLabel* lblPercentuale;
    QPushButton* cmdAnnulla;

    // The selected title: the key of the row last taken, 0 for none.
    int IDProd = 0;
    // The title filter (0 for all) and whether a search has applied it.
    int TitoloFiltro = 0;
    bool TitoloFiltroApplicato = false;
    // The publisher filter, 0 for all; it stays until changed or the window closes.
    int IDEditore = 0;
    // The filters of the last search, for the printed list; none before a search.
    std::optional<TitoliFiltro> UltimaRicerca;

    void TitoliFind();
    void TitoloSearch();
    void EditoreSearch();
    void ItemSelect(QTreeWidgetItem* item);
    void TitoloOpen();
    void TitoloNuovo();
    void TitoloElimina();

protected:
    void Caricamento() override;
    void Chiusura() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the title editor; true when it saved.
    bool EditorApri(int chiave);
    void ListaSvuota();
    // The list and its labels back in view once a search has ended, its buttons usable again.
    void ListaMostra();

    bool mStop = false;
    std::unique_ptr<ReportEngine> mStampa;
};
