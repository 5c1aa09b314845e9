#pragma once

#include <QDate>
#include <QString>
#include <memory>

#include "core/FinestraDialogo.h"
#include "documents/engine/DocumentiRiepilogativi.h"

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class ReportEngine;

// What the two summary windows differ in, besides the generator's Riepilogo.
struct RiepilogoFinestra {
    const Riepilogo* riepilogo = nullptr;
    QString titolo;
    QString tooltipCliente;
    const char* nomeLista = "";
    QString etichettaLista;
    QString nessunaFonte;          // the message of a run that found nothing
    bool nessunaFonteIcona = false;  // with the exclamation icon
    bool stampaSempreAttiva = false;  // "&Stampa" enabled from the start and after a run that found nothing
    QString fallimento;
    QString fallimentoTitolo;      // empty: the program's title
    QString nessunCliente;
    int help = 0;
    bool escChiude = true;
    bool doppioClicTutti = false;  // the double click offers every customer and the choice of all
    int DocumentoRiepilogo = 0;    // the customers F8 offers: those with this summary setting
};

// A customer's summary documents: a customer, a range, "&Genera" makes one document of every
// document of his still to collect, lists it and prints it through the document print.
class frmRiepilogoCliente : public FinestraDialogo {
    Q_OBJECT
public:
    frmRiepilogoCliente(const RiepilogoFinestra& finestra, QWidget* parent = nullptr);
    ~frmRiepilogoCliente() override;

    QLineEdit* txtCliente;
    QDateEdit* dtpDal;
    QDateEdit* dtpAl;
    QListWidget* lstDocumenti;
    QCheckBox* chkPrintAuto;
    QPushButton* cmdPrint;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    // The generation for the customer: true when it ran to its end (also when there was nothing
    // to collect); false when it failed and nothing of it was kept.
    bool Genera(int IDSoggetto);
    int ClienteScelto() const { return mIDSoggetto; }
    // The document "&Stampa" prints: made or clicked last in this showing; 0 when none.
    int DocumentoCorrente() const { return mIDDocumento; }

protected:
    // The new document's date.
    virtual QDate DataDocumento() const = 0;
    QGridLayout* griglia() const { return mGriglia; }
    void Caricamento() override;
    void Chiusura() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ClienteScegli(bool tutti);
    void cmdOk_Click();
    void cmdPrint_Click();
    void Stampa();

    RiepilogoFinestra mFinestra;
    QGridLayout* mGriglia;
    int mIDSoggetto = 0;
    int mIDDocumento = 0;
    int mFatto = 0;  // the document the last run made
    std::unique_ptr<ReportEngine> mEngine;
};

// "Fatturazione Differita": a customer's delivery notes of a range into one deferred invoice.
class frmFattureDifferite : public frmRiepilogoCliente {
    Q_OBJECT
public:
    explicit frmFattureDifferite(QWidget* parent = nullptr);

    QDateEdit* DTFattura;
    QListWidget* lstFatture;

    bool FattureSave(int IDSoggetto) { return Genera(IDSoggetto); }

protected:
    QDate DataDocumento() const override;
    void Caricamento() override;
};
