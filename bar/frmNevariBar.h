#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>
#include <memory>

#include "core/FinestraDialogo.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QAction;
class QRadioButton;
class QSerialPort;
class QStatusBar;
class QTableWidget;
class Connection;
class Currency;
struct NuovaRiga;
struct RigaConto;
struct UscitaMaschera;

// The bar till: twelve blocks of product buttons, the open bill of the current place (the
// counter, six tables, the suspended bill), the title search and the code entry. Every line is
// stored in BarTavoliOrdine when it is added; the blocks and the bill are read again whenever the
// window is shown and whenever a window it opened closes. The rules live in BarOrdine and
// BarConto.
class frmNevariBar : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(QVariant Annulla1Vendi0 MEMBER Annulla1Vendi0)
    Q_PROPERTY(int Uscitaaltri MEMBER Uscitaaltri)
    Q_PROPERTY(int tavolopos MEMBER tavolopos)
    Q_PROPERTY(QString descTavolo MEMBER descTavolo)
    Q_PROPERTY(bool primavolta MEMBER primavolta)
    Q_PROPERTY(bool cercaprodotto MEMBER cercaprodotto)

public:
    explicit frmNevariBar(QWidget* parent = nullptr);
    ~frmNevariBar() override;

    QVariant Annulla1Vendi0 = 1;
    int Uscitaaltri = 0;
    int tavolopos = 0;
    QString descTavolo;
    bool primavolta = false;
    bool cercaprodotto = false;

    QGroupBox* Frame1[12];
    QTableWidget* Grid1[12];
    QPushButton* CmdAltri[12];
    QCheckBox* CambiaBlocchi;
    QGroupBox* Frame8;
    QLineEdit* TxtDisplay;
    QTableWidget* MSFlexGrid1;
    QLineEdit* TextPezzi;
    QLineEdit* TextTOT;
    QPushButton* CmdScontrino;
    QPushButton* CmdBarFattura;
    QPushButton* CmdElimina;
    QPushButton* CmdBarResto;
    QHash<int, QRadioButton*> Option1;  // 0 the counter, 1 to 6 the tables, 100 the suspended bill
    QRadioButton* OptTipoPagamento[3];
    QGroupBox* Frame6;
    QLineEdit* txtBarcode;
    QLineEdit* txtComboBox;
    QListWidget* lstComboBox;
    QComboBox* cboUscite;
    QPushButton* cmdCerca;
    QPushButton* CmdCleanArticolo;
    QLineEdit* txtGiacenza;
    QLineEdit* TextPz;
    QLineEdit* TextPrezzo;
    QPushButton* CmdNum[10];
    QPushButton* CmdVirgola;
    QPushButton* CmdCancTesto;
    QPushButton* CmdPrezzo;
    QPushButton* cmdINVIO;
    QLineEdit* txttesto;
    QPushButton* Command9;
    QPushButton* cmdChiudi;
    QGroupBox* Frame2;
    QStatusBar* stbStatus;
    QMenuBar* mnuOpzioni;
    QAction* mnuCreaLista;
    QAction* mnuNevariBar;

    void Caricaliste();
    void Option1_Click(int indice);
    void OptTipoPagamento_Click(int indice);
    void Grid1_Click(int indice);
    void CmdAltri_Click(int indice);
    void SalvaVenditaBarInTABBarTavoliOrdini(int IDProd);
    void DESELEZIONATUTTI();
    void txtBarcode_KeyPress(int tasto);
    void txtBarcode_GotFocus();
    void cmdCerca_Click();
    void CmdCleanArticolo_Click();
    void TestateLoadEx(QListWidget* lista, const QString& testo);
    void cboUscite_Click();
    bool CaricaProdotto(int IDUscita);
    void PulisciArticolo(bool ricerca);
    void PulisciBarcode();
    void Grid1_MouseMove(int indice, int y);
    void txttesto_Click();

    // Keypad, quantity and price.
    void CmdNum_Click(int indice);
    void calcolatrice(const QString& tasto);
    void CmdCancTesto_Click();
    void CmdVirgola_Click();
    void CmdPrezzo_Click();
    void TextPz_Click();
    void TextPz_GotFocus();
    void TextPz_LostFocus();
    // False when the key is dropped.
    bool TextPrezzo_KeyPress(QChar tasto, bool backspace);
    // Confirming and deleting lines.
    void cmdINVIO_Click();
    void CmdElimina_Click();
    // Closing the bill.
    void CmdScontrino_Click();
    void CmdBarFattura_Click();
    void CmdBarResto_Click();
    // The prepaid card of a code beginning with "479".
    void controllofydelity(const QString& codice);
    void Command9_Click();
    void mnuCreaLista_Click();
    void mnuNevariBar_Click();

protected:
    void Caricamento() override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;

private:
    void txtComboBox_KeyUp(int tasto);
    void titoloScelto(bool taglia);
    int righeRegistra(const QList<NuovaRiga>& righe, bool* riletto = nullptr);
    void salvataSegna(int riga, qint64 IDRiga, const Currency& qta, const Currency& importo);
    void contoCambiato();
    void totaleRicalcola();
    void ultimaRigaMostra();
    void ordineMostra(Connection& cn, int IDTavolo, bool ricalcolato);
    void UscitaInfoRefresh(const UscitaMaschera& u);
    void prodottoMostra(const UscitaMaschera& u);
    void giacenzaMostra(const QVariant& giacenza);
    int tavoloCorrente();
    int uscitaDaCodice(const QString& codice);
    // The issue the code lookup has just read, so that loading it does not read it again.
    std::shared_ptr<const UscitaMaschera> mPronta;
    bool maschera(Connection& cn, int IDUscita, UscitaMaschera* u);
    QList<RigaConto> righeConto() const;
    void contoMostraTotali();
    void contoChiudi(bool scontrino);
    void scontrinoInvia(int IDDocumento, bool apertoAnnullato);
    void impostazioneApri(const QString& finestra);
    // The register's serial line, set up for each receipt.
    QSerialPort* mPortaRegistratore;
    // The quantity field holds the quantity a button, a scan or the picker proposed, untouched.
    bool mQtaProposta = false;
    // The block row the hover label stands over.
    int mRigaEtichetta = -1;
    bool mScorrimentoAtteso = false;  // the scroll to the newest line is posted
};
