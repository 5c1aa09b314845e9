#pragma once

#include <QString>

class Connection;

// One party of the register (a Soggetti row) in memory: Initialize with the key (0 for a new
// party) and the type code, read or set the values, Save. A distributor's trade code and FTP
// account are read through it by the exchange.
class CSoggetto {
public:
    // Public fields, read and written directly.
    QString mFTPServer;
    QString mFTPUsername;
    QString mFTPPassword;
    QString FTPPath;
    QString mCodiceFIEG;
    QString CodiceEdicola;
    int DocumentoRiepilogativo = 0;  // 0 "Nessuno", 1 "Fattura Differita", 2 "Estratto Conto"

    // Makes sure the distributor's exchange folders exist; False (reported) when one cannot be
    // created or the code is not a plain folder name.
    bool InfoRivFolderCreate(const QString& CodiceFIEGDL);

    int IDSoggetto() const { return mIDSoggetto; }

    QString RagioneSociale() const { return mRagioneSociale; }
    void setRagioneSociale(const QString& v) { mRagioneSociale = v; }
    QString Indirizzo() const { return mIndirizzo; }
    void setIndirizzo(const QString& v) { mIndirizzo = v; }
    QString CAP() const { return mCAP; }
    void setCAP(const QString& v) { mCAP = v; }
    QString Citta() const { return mCitta; }
    void setCitta(const QString& v) { mCitta = v; }
    QString Provincia() const { return mProvincia; }
    void setProvincia(const QString& v) { mProvincia = v; }
    QString PIVA() const { return mPIVA; }
    void setPIVA(const QString& v) { mPIVA = v; }
    QString Piazza() const { return mPiazza; }
    void setPiazza(const QString& v) { mPiazza = v; }
    QString CF() const { return mCF; }
    void setCF(const QString& v) { mCF = v; }
    bool DLCorvalli() const { return mDLCorvalli; }
    void setDLCorvalli(bool v) { mDLCorvalli = v; }

    QString CodiceFIEG() const { return mCodiceFIEG; }
    void setCodiceFIEG(const QString& v) { mCodiceFIEG = v; }
    QString FTPServer() const { return mFTPServer; }
    void setFTPServer(const QString& v) { mFTPServer = v; }
    QString FTPPassword() const { return mFTPPassword; }
    void setFTPPassword(const QString& v) { mFTPPassword = v; }
    QString FTPUserName() const { return mFTPUsername; }
    void setFTPUserName(const QString& v) { mFTPUsername = v; }

    QString Tel() const { return mTel; }
    void setTel(const QString& v) { mTel = v; }
    QString Cel() const { return mCel; }
    void setCel(const QString& v) { mCel = v; }
    QString Fax() const { return mFax; }
    void setFax(const QString& v) { mFax = v; }
    QString Email() const { return mEmail; }
    void setEmail(const QString& v) { mEmail = v; }
    QString Sito() const { return mSito; }
    void setSito(const QString& v) { mSito = v; }

    int IDTipoPagamento() const { return mIDTipoPagamento; }
    void setIDTipoPagamento(int v) { mIDTipoPagamento = v; }

    QString Banca() const { return mBanca; }
    void setBanca(const QString& v) { mBanca = v; }
    QString ABI() const { return mABI; }
    void setABI(const QString& v) { mABI = v; }
    QString CAB() const { return mCAB; }
    void setCAB(const QString& v) { mCAB = v; }
    QString CC() const { return mCC; }
    void setCC(const QString& v) { mCC = v; }

    // Stores key and type; a key other than 0 is loaded at once (its result is the answer).
    bool Initialize(int pIDSoggetto, const QString& pIDTipoSoggetto);
    // Writes the row, or adds it with a new key when the held key has none. False (reported
    // under "SoggettoSave") when nothing was stored; the object then keeps its values.
    bool Save();
    // The next value of the counter, in the connection's open transaction; throws when the
    // counter gives no value, so a key of -1 is never handed out.
    int SoggettoTransIDGet(Connection& cn, const QString& soggetto);
    // Reads the row of the held key; False when there is none, and False after an error line
    // (under "SoggettoLoad") when it cannot be read. The object is then left as it was.
    bool Load();

private:
    int mIDSoggetto = 0;
    QString mIDTipoSoggetto;
    QString mRagioneSociale;
    QString mIndirizzo;
    QString mCAP;
    QString mCitta;
    QString mProvincia;
    QString mPIVA;
    QString mCF;
    QString mTel;
    QString mCel;
    QString mFax;
    QString mEmail;
    QString mSito;
    QString mBanca;
    QString mPiazza;
    QString mABI;
    QString mCAB;
    QString mCC;
    int mIDTipoPagamento = 0;
    bool mDLCorvalli = false;
};
