#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <memory>

#include "core/FinestraDialogo.h"
#include "core/Finestre.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QRadioButton;
class GrigliaRighe;
class QTableView;
class QTimer;
class ReportEngine;

// "Controllo Bolla": one distributor's delivery note row by row, to count the copies that
// arrived, tick the rows and close the note. The opener sets IDBolla and DescBolla and shows it;
// without a note the window lets the user pick one. Every cell of the grid is found by its
// column caption, the interface with the windows that write into it.
class frmControlloBolla : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDBolla MEMBER IDBolla)
    Q_PROPERTY(QString DescBolla MEMBER DescBolla)
    Q_PROPERTY(QString data_bolla_public MEMBER data_bolla_public)

public:
    explicit frmControlloBolla(QWidget* parent = nullptr);
    ~frmControlloBolla() override;

    int IDBolla = 0;
    QString DescBolla;
    QString data_bolla_public;

    QMenuBar* menuBar;
    QAction* mnuEsci;
    QAction* mnuBarcode;
    QMenu* mnuSceltaDx;
    QAction* mnuEliminaRiga;

    QFrame* FrameTB;
    QLineEdit* txtBolla;
    QPushButton* cmdBolle;
    QFrame* Frame1;
    QLineEdit* txtBarcode;
    QLineEdit* txtDescrizioneTitolo;
    QRadioButton* ViewOption[2];
    QTableView* grdRighe;
    GrigliaRighe* righe;
    QFrame* fracaricamentobolla;
    QLabel* lblcaricamentobolla;
    QProgressBar* PrgBarCaricamentoBolla;
    QLabel* LblTot;
    QLabel* LblTotFieg;
    QLabel* LblTotAltri;
    QLabel* LblTotcalc;
    QLabel* LblTotCopie;
    QLabel* lblTotRighe;
    QFrame* picLegendaBox;
    QFrame* picLegenda[11];
    QLabel* lblLegenda[11];
    QFrame* fraInfo;
    QLabel* lblInfo;
    QTimer* TimerTip;
    QTimer* tmrShow;

    QPushButton* cmdLegenda;
    QPushButton* cmdMessaggi;
    QPushButton* CmdFU;
    QPushButton* cmdNew;
    QPushButton* cmdTitolo;
    QPushButton* cmdUscita;
    QPushButton* cmdEdicolaInfo;
    QPushButton* CmdBarcode;
    QPushButton* CmdPrenotazioni;
    QPushButton* cmdAllPren;
    QPushButton* cmdconai;
    QPushButton* CmdResi;
    QPushButton* CmdPrintME;
    QPushButton* cmdPrintBolla;
    QPushButton* cmdSpuntaRighe;
    QPushButton* cmdRec;
    QPushButton* CmdClose;

    // The window's state, read by the windows it opens and by the tests.
    int IDDL = 0;
    bool BollaRegistrata = false;
    bool GrigliaInAggiornamento = false;
    int RigaCorrente = 0;
    int IDDocumentoRiga = 0;
    int IDUscita = 0;
    int IDProd = 0;
    QString Barcode;
    QString TestoMessaggi;
    bool TutteLeRighe = true;
    bool BarcodeControllo = false;
    bool Regola999 = false;

    void BollaSelect(int IDBolla, const QString& DescBolla);
    // False when the note could not be read: the user was told and may close or pick another.
    bool BollaLoad(int IDDocumento);
    void BollaInitialize();
    void ItemSelect(int Row);
    void ItemSetImage(int Row, const QString& Caption, const QIcon& picture);
    void ItemBackColorSet(int Row, int rgb);
    void ControlsEnabled(bool Flag);
    void InserisciRiga(const QString& Riga);
    int Righe() const;

    void BolleList();
    void TitoloSearch();
    bool TitoloRigaSelect(int IDProd);
    void TitoloFindWithBarcode(const QString& Barcode);
    void InsertQta();
    void QtaInsert(int IDDocumentoRiga, int CopieDL, int CopiePV, int Row);
    void cmdSpuntaRighe_Click();
    void cmdRec_Click();
    void mnuEliminaRiga_Click();
    void mnuBarcode_Click();
    void cmdPrintBolla_Click();
    // The linked windows of the note: its titles with nothing supplied, the returns of the
    // selected row's title, the note's claims (reloading the note when they changed).
    void PubbDisponibiliShow();
    void ConfermaResaShow();
    void MancanzeEccedenzeShow();
    // The reservations of the selected row's issue, or of the whole note.
    void PrenotazioniStampa(bool Tutte);
    // The last print, whose preview stays open while the window keeps it.
    ReportEngine* Stampa() const { return mStampa.get(); }

protected:
    void Caricamento() override;
    void Chiusura() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tmrShow_Timer();
    void ViewOption_Click(int Index);
    void InfoTipShow(const QString& testo, int x, int y);
    void ItemButtonsEnabled(int Row);
    void RegistrabileMostra(bool registrabile);
    void TotaliMostra();
    void FinestraApri(const QString& nome, const CampiFinestra& campi, bool barcodeDopo);
    int colonna(const QString& caption) const;
    QString cella(int Row, const QString& caption) const;

    QList<QWidget*> mComandiCaricamento;  // disabled while a note loads
    std::unique_ptr<ReportEngine> mStampa;
};
