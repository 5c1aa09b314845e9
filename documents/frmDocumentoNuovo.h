#pragma once

#include <QDate>
#include "core/FinestraDialogo.h"
#include <QString>

class Connection;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The header of a new document as the new-document window gives it to the save: the values of
// its boxes, still as typed where the save has to read them.
struct DocumentoNuovoTestata {
    int IDTipoDocumento = 0;
    QString Descrizione;  // the type as the type list shows it
    int Numero = 0;
    QDate Data;
    int IDFornitore = 0;
    int IDOperatore = 0;
    int IDTipoPagamento = 0;
    QString NumScontrino;  // digits; empty for 0
    QDate DataScontrino;
    QString Note1;
    QString Note2;
    // Transport data, written for customer delivery notes only.
    int Vettore = 0;
    QString colli = QStringLiteral("0");  // its leading number counts
    QString peso = QStringLiteral("0");   // a number in the workstation's format, or the save fails
    QString trasporto;
    QString porto;
    QDate dataintrasporto;
    QString oraintrasporto;
    QString aspetto;
    QString IncaricatoTrasporto;  // "D", "M", "V", or empty: left unwritten
};

enum class DocumentoNuovoEsito {
    Salvato,
    NumeroUsato,  // another document of the type already has the number in the document's year
    Fallito,      // reported; nothing was written
};

// Saves a new header on the caller's connection, in one transaction of its own: the key from
// "IDDocumento", the header row (the transport columns for a customer delivery note) and, when
// the document takes exactly the next number of its type's counter, the counter. Types with
// sign "+" are numbered by hand and touch no counter, except the type whose counter always
// advances. The number is checked against the document's year and written while the type's
// numbering is locked, so two workstations saving at once never store the same number.
DocumentoNuovoEsito DocumentoNuovoSalva(Connection& cn, const DocumentoNuovoTestata& testata, int* IDDocumento);

// On the caller's connection: the counter's next value (1 when the counter has no row). Throws on
// a failure.
int NumeroDocumentoGet(Connection& cn, const QString& nomeContatore);
// True when a document of the type has the number and a date within the year.
bool NumeroDocumentoEsiste(Connection& cn, int IDTipoDocumento, int Numero, int anno);

// "Nuovo Documento": chooses the type, the party, the number and the date of a new document,
// saves its header and opens the document editor on it. The opener sets IDTipoSoggetto and reads
// IDTipoDocumento back after the window has closed.
class frmDocumentoNuovo : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(QString IDTipoSoggetto MEMBER IDTipoSoggetto)
    Q_PROPERTY(int IDTipoDocumento MEMBER IDTipoDocumento)

public:
    explicit frmDocumentoNuovo(QWidget* parent = nullptr);

    QString IDTipoSoggetto;   // "FO" or "CL"; the party-type options change it
    int IDTipoDocumento = 0;  // the type selected last; 0 while none is

    QRadioButton* optSoggetto[3];  // "FO", "DL" (hidden), "CL"
    QComboBox* cboTipoDocumento;
    QLineEdit* txtNumero;
    QLineEdit* txtSoggetto;
    QLabel* lblData;
    QDateEdit* dtpData;
    QLabel* lblTipoPagamento;
    QComboBox* cboTipoPagamento;
    QGroupBox* FrameDDT;
    QComboBox* CboVettore;
    QLineEdit* txtcolli;
    QLineEdit* txtpeso;
    QLineEdit* txttrasporto;
    QLineEdit* txtporto;
    QDateEdit* txtData;
    QLineEdit* txtora;
    QLineEdit* txtAspetto;
    QRadioButton* OptIncaricato[3];  // "Destinatario", "Mittente", "Vettore"
    QGroupBox* FramePagamenti;
    QLineEdit* textNumScontri;
    QDateEdit* DTScontri;
    QLineEdit* TextNote1;
    QLineEdit* TextNote2;
    QPushButton* cmdSave;
    QPushButton* cmdChiudi;

    // The key of the document saved last by this window; 0 before.
    int IDDocumentoNuovo() const { return mIDDocumento; }

    // Own connection; a failing check is reported and counts as no match.
    bool NumeroDocumentoExist(int tipo, int numero);
    bool DocumentoExist(int tipo, int soggetto, int numero, const QDate& data);
    bool DocumentoInDate(int tipo, int soggetto, const QDate& data);
    bool SaveDocumentoTestata();

protected:
    void Caricamento() override;
    QWidget* PrimoCampo() const override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void optSoggetto_Click(int indice);
    void cboTipoDocumento_Click(int indice);
    void cboTipoPagamento_Click(int indice);
    void SoggettoScegli();
    void cmdSave_Click();
    void DocumentoEditorApri();
    DocumentoNuovoTestata testata(int numero) const;

    int mIDSoggetto = 0;
    int mIDTipoPagamento = 0;
    QString mSegno;
    QString mNomeContatore;
    int mIDDocumento = 0;
    bool mNumeroUsato = false;  // the last save found the number taken meanwhile
    int mNumero = 0;            // the number read from its box by the save
};
