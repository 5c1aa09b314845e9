#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "platform/Currency.h"
#include "platform/Failure.h"
#include "sales/VenditaRegole.h"

class Connection;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSerialPort;
class RchControllo;
class QTreeWidget;
class QTreeWidgetItem;

// The reserved issues the reservation windows' confirmed choice hands to the sale (one key of
// PrenotazioniUscite each), and the title a reservation started from a sale row is for.
extern QList<int> gRsPrenotazioni;
extern bool gPrenotazioneDaVendita;
extern int gIDProdPrenotazione;

// The counter sale of the main window: the mask of the issue about to be sold, the sale's rows
// and totals, and its commands. The rules are those of VenditaRegole; this panel maps its
// controls to them and keeps the sale's state.
class VenditaPanel : public QWidget {
    Q_OBJECT
public:
    explicit VenditaPanel(QWidget* parent = nullptr);
    ~VenditaPanel() override;

    // The panel of the main window, when there is one.
    static VenditaPanel* Principale();

    // The sale's state.
    int IDDocumento = 0;
    int IDUscitaMaschera = 0;
    int IDProdMaschera = 0;
    int IDRigaSelezionata = 0;
    QString BarcodeBanco;
    bool BarcodeFisso = false;
    QString ComandoBarcode;
    bool FlagPrenotazioni = false;
    Currency TotaleVendita;
    Currency ImponibileVendita;
    Currency IvaVendita;
    Currency IvatoVendita;

    // Scan and lookups.
    void ScanRoad();
    int UscitaFind2(const QString& codice);
    int UscitaFind(const QString& codice);
    int BarcodeAlternativoFind(const QString& codice);
    QString BarcodeFixFind(const QString& codice);
    // A prepaid card's code: its balance with no sale, otherwise the sale charged to the card.
    // False when no card has the code.
    bool controllofydelity(const QString& codice);
    // A lookup of the code just read could not reach the database: the cashier is told so
    // ("Impossibile collegarsi al database: ..."), never that the code does not exist, and the
    // barcode box is emptied. True when it was so.
    bool CollegamentoPersoMostra();

    // The mask.
    // The issue in the mask, the focus in the quantity box without a serial scanner.
    bool MascheraMostra(int IDUscita);
    bool CaricaProdotto(int IDUscita);
    void MascheraVenditaLoad(const UscitaMaschera& u);
    void MascheraVenditaClear(bool ClearTitle);
    void InfoEditorialiShow(bool visibile);

    // Rows and the sale.
    void DocumentoVenditaRigaAdd();
    bool DocumentoVenditaCreate(int& documento);
    bool DocumentoRigaInsert();
    void DocumentoVenditaRigaDelete();
    bool RigaDelete(int IDDocumentoRiga);
    bool DocumentoRigheLoad();
    void TotaliVenditaShow();
    int DocumentoRigheCount() const;
    void VenditaChiudi();
    // Sends the sale to the cash register, then closes the sale whatever the register did, logs
    // the user's name and puts the focus into the barcode box. False on every path.
    bool RegistratoreInvioDati();
    // A register in use or not: the register buttons of the sale and of the change window are
    // shown or hidden, and the serial port takes the register's set-up without being opened.
    void RegistratoreImposta(bool inUso);

    // Reserved issues at the counter.
    void PrenotazioniSell();
    void SmsPrenotazioni();
    // The choice confirmed in a reservation window (FlagPrenotazioni and gRsPrenotazioni) into
    // the sale; the choice is used up whether or not it could be sold.
    void PrenotazioniVendi();
    bool PrenotazioniRigheInsert();
    void PrenotazioneDaRigaCreate(bool flag);

    // The terminal's sales with a known issue into the sale (when vendi, the terminal window's
    // VenditaTerminale, is set); those without one stay.
    void ScaricaVenditaTerminale(bool vendi);

    // The list and its commands.
    void LvwVenditeInitialize();
    void ItemSelect(QTreeWidgetItem* item);
    void DocumentoRigaModify();
    void Rigabarcode();
    void cmdModify_Click();
    void cmdResto_Click();
    void cmdDocumentoVendita_Click();
    void cmdVenditaClose_Click();
    void CmdCleanArticolo_Click();

    // The title search.
    void TitoloSearch();
    void BarcodeSearch();
    void TestateLoadEx(QListWidget* lista, const QString& testo);

    // Function keys of the main window, whichever control has the focus; true when consumed.
    bool Form_KeyDown(int tasto);

    // The mask.
    QLineEdit* txtComboBox;
    QListWidget* lstComboBox;
    QComboBox* cboUscite;
    QLineEdit* txtBarcode;
    QLineEdit* txtNum;
    QLabel* LblMAX;
    QLabel* lblDataUscita;
    QLineEdit* txtDataUscita;
    QLabel* lblDataResa;
    QLineEdit* txtDataResa;
    QLineEdit* txtGiacenza;
    QLineEdit* txtlocazione;
    QLabel* LblEuro;
    // The sale.
    QTreeWidget* lvwVendite;
    QLabel* lblTotale;
    QLabel* LblImpo;
    QLabel* LblIva;
    QLabel* LblTotivato;
    QPushButton* CmdCleanArticolo;
    QPushButton* cmdModify;
    QPushButton* CmdElimina;
    QPushButton* cmdResto;
    QPushButton* cmdDocumentoVendita;
    QPushButton* cmdRegistratore;
    QPushButton* cmdVenditaClose;
    QPushButton* cmdEnd;
    // The serial port of the serial registers, handed to the RCH control too.
    QSerialPort* MSCSerial;
    std::unique_ptr<RchControllo> RchEcrOnda1;

signals:
    // The right button on a selected row: the main window shows the row's menu there.
    void MenuRiga(const QPoint& dove);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void controlliCrea();
    void cboUscite_Click();
    void titoloPrendi(bool doppioClic);
    void txtComboBox_KeyUp(int tasto);
    void FocusTxtBarcode();
    void prenotazioniScegli(const QString& finestra);
    void txtGiacenzaColore(bool esaurita);

    UscitaMaschera mCaricata;  // the issue CaricaProdotto just read, so the combo need not read it again
    bool mCaricataValida = false;
    UscitaMaschera mTrovata;  // the issue the last lookup read with its code, for CaricaProdotto
    bool mTrovataValida = false;
    UscitaMaschera mMaschera;  // the issue the mask shows, for its row
    bool mMascheraValida = false;

    // The list after a row was added: the row the insert gave back goes on top when the list held
    // the sale's rows as they were; otherwise the list is read again.
    bool elencoDopoRiga();
    // The list as it stands: its rows, their greatest key, whether it shows what mRighe holds. A
    // row's insert goes on top only when the sale held those same rows before it.
    struct ElencoStato {
        int righe = 0;
        int ultima = 0;
        bool pari = false;
        bool Segue(const RigheVendute& v) const;
    };
    ElencoStato elencoStato() const;
    void elencoConcludi(bool totaliDaScrivere);
    void elencoMostra();  // the totals, the first row current and the commands, from mRighe
    // A scan whose lookup read all its row takes sells without the mask: true when it was
    // handled (a failure leaves the issue in the mask and is reported).
    bool VenditaSubito(int IDUscita);
    QList<RigaElenco> mRighe;  // the rows the list shows, newest first
    RigheVendute mVendute;     // what the last row's insert gave back
    // The pooled connection that a scan holds from the lookup to the list; none outside a scan.
    Connection* mScansione = nullptr;
    // A lookup of the code being read found the database out of reach: why. Each road's first
    // lookup starts it again.
    std::optional<Failure> mCollegamentoPerso;
    // A lookup's boundary: its failure is reported, and one that lost the database is kept.
    template <class N, class T, class F>
    T Consulta(const N& procedura, T seErrore, F&& corpo);
};
