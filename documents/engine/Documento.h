#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/Currency.h"

class Connection;

// The fixed document types the program relies on.
namespace TipoDocumentoFisso {
constexpr int Cassa = 7;               // the daily cash-sale document
constexpr int DaScontrino = 8;         // typed from a till receipt
constexpr int DDT = 9;                 // customer delivery note, with transport data
constexpr int FatturaDifferita = 10;   // deferred invoice
constexpr int SottoScorta = 107;       // offers the under-stock search; its counter always advances
constexpr int EstrattoConto = 112;     // customer accounting statement
// The returns type of one of the starting delivery-note types (1 to 6).
constexpr int ResoDi(int tipoBolla) { return tipoBolla + 200; }
}  // namespace TipoDocumentoFisso

// What a document type decides (a row of TipiDocumento).
struct TipoDocumento {
    int IDTipoDocumento = 0;
    QString Descrizione;
    QString IDTipiSoggetto;
    QString ValorizzazioneMagazzino;  // "+", "-" or empty
    bool AggiornaGiacenza = false;
    bool Contabile = false;
    bool Riepilogativa = false;
    QString NomeContatore;
    int IDTipoDocSorgente = 0;
    QString ReportFileName;
    int IDDL = 0;
    QString TipoBollaInforiv;
    QString GruppoInforiv;

    // The party types are compared as a whole: "CL;FO" is neither a customer nor a supplier type.
    bool PerClienti() const { return IDTipiSoggetto == QLatin1String("CL"); }
    bool PerFornitori() const { return IDTipiSoggetto == QLatin1String("FO"); }
    // The report template of the type, "ReportFattura.rpt" when it names none.
    QString Report() const;
};

// A document header (a row of Documenti). A new one starts with its flags false, its totals 0,
// its copy links 0 and its other links and send stamp empty.
struct Documento {
    int IDDocumento = 0;
    int IDTipoDocumento = 0;
    qint64 Numero = 0;
    QDateTime Data;
    QString Descrizione;
    int IDFornitore = 0;
    int IDOperatore = 0;
    QDateTime Scadenza;  // the empty date 1900-01-01 when there is none
    QString CondizionePagamento;
    QString Note1;
    QString Note2;
    int NumScontrino = 0;
    QDateTime DataScontrino;
    Currency TotaleImponibile;
    Currency TotaleIVA;
    Currency TotaleBolla;
    bool FlagRegistrata = false;
    bool FlagRegistrataResa = false;
    bool Pagato = false;
    QDateTime DataPagamento;  // invalid when not paid
    bool Contabilizzato = false;
    std::optional<int> IDFatturaDifferita;
    std::optional<int> IDEstrattoConto;
    QDateTime InfoRivDataInvio;  // invalid while not sent
};

// A document row (a row of DocumentiRighe). A note row has no issue and no movement reason.
struct DocumentoRiga {
    int IDDocumentoRiga = 0;
    int IDDocumento = 0;
    int NumeroRiga = 0;
    int IDUscita = 0;
    QString Descrizione;
    QString UM;
    Currency Qta;
    Currency QtaRec;
    QString PrezzoNetto = QStringLiteral("0");     // exact decimal text: prices have six decimals
    QString PrezzoCopertina = QStringLiteral("0");
    Currency IVA;
    int IDCausaleMovimento = 0;
    QDateTime DataOraVendita;
    bool Spunta = false;
    int IDOperatore = 0;
    QString Provenienza;
    int IDCliente = 0;
    int IDDocRif = 0;
    int IDDocRigaRif = 0;

    bool IsNota() const { return IDUscita == 0 && IDCausaleMovimento == 0; }
};

// Reads a type, a header or a row on the caller's connection; false when there is none or on a
// failure (reported under the procedure's name).
bool TipoDocumentoLoad(Connection& cn, int IDTipoDocumento, TipoDocumento& tipo);
bool DocumentoLoad(Connection& cn, int IDDocumento, Documento& documento);
bool DocumentoRigaLoad(Connection& cn, int IDDocumentoRiga, DocumentoRiga& riga);
