#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class Comando;
class Connection;

// The record steps of a distributor's catalogue load: the AP record (a title's issue), the FS
// record (its supply history) and the extension records @FO (issue) and @AP (title), turned into
// rows of Prodotti and Uscite of one distributor. The routes decide the order of the steps and
// when a row is saved; this unit holds the product row and the issue row in hand.
//
// Lines are the file's bytes (Windows-1252, NUL bytes already made blanks); positions and lengths
// count bytes. Everything runs on the caller's connection: keys come from the sequences of
// "IDProd" and "IDUscita". A step that meets a database failure throws; a rejected record is an
// error record ("INFORIV_ERR" and a row of Errori) and writes nothing.
class CaricamentoCatalogo {
public:
    // The number of the failure thrown when a publisher, sub-publisher or association cannot be
    // found or created: it ends every route, after its own error record.
    static constexpr const char* kAnagrafica = "ANAGRAFICA";

    enum class Esito { Fatto, Scartato };
    // How the FS step sets the stock: the supplied copies, or supplied less returned.
    enum class Giacenza { Fornite, ForniteMenoRese };

    CaricamentoCatalogo(Connection& cn, qint32 IDDL);
    ~CaricamentoCatalogo();

    // The record in hand, named in every error record.
    void Riga(const QByteArray& line, const QString& tipo);

    // The AP step: a new product row when the title code changes (cercaTitolo: a title already
    // stored, of any distributor, is reused untouched instead), and a new issue row in hand; the
    // issue row held before is saved first. Scartato: wrong length.
    Esito AP(bool cercaTitolo);
    // The FS step on the issue row in hand (false: none). sempre999: 999 returned copies become
    // 0 and sold out whatever was supplied.
    Esito FS(Giacenza regola, bool sempre999);
    void FO();
    Esito APEstensione();

    // The issue row in hand saved now (inserted), and no longer in hand.
    void SalvaUscita();
    // The issue row in hand forgotten unsaved.
    void ScartaUscita();
    // The product row being filled saved (added, or written again with what came since).
    void SalvaProdotto();

    // The FS step on the distributor's stored issue with the line's product key: false when there
    // is none. The stock moves through the documents engine by what it lacks to the new value.
    bool FSSuEsistente(Giacenza regola);

    void Errore(const QString& messaggio);  // an error record of the line in hand
    // The master data looked up so far forgotten, after a rollback that may have undone them.
    void Dimentica();
    // A group of records under one savepoint: the rows saved since GruppoInizia are saved again
    // by GruppoRipristina after the savepoint was rolled back.
    void GruppoInizia();
    void GruppoRipristina();
    bool UscitaInMano() const { return uscitaInMano_; }

private:
    qint32 editore(const QString& codice, const QString& nome);
    std::optional<qint32> tipoProdotto(const QString& lettera);
    bool fatto(const QString& chiave, const std::function<bool()>& chiama);
    [[noreturn]] void manca(const QString& messaggio, const QString& sorgente);
    QString testo(int da, int larghezza) const;
    QString codice(int da, int larghezza) const;  // right-trimmed
    QVariant data(int da) const;
    QVariant numero(int da, int interi, int decimali, bool segno) const;
    qint64 intero(int da, int larghezza) const;
    void nuovoProdotto();
    void fsColonne(QVariantList& u, Giacenza regola, bool sempre999);

    Connection& cn_;
    qint32 IDDL_;
    QByteArray bytes_;
    QString line_;
    QString tipo_;
    bool haTitolo_ = false;
    QString titolo_;              // the current title code
    bool prodottoInMano_ = false;
    QVariantList prodotto_;
    bool trovato_ = false;        // the group's issue belongs to a stored title found by the lookup
    bool uscitaInMano_ = false;
    QVariantList uscita_;
    qint32 editore_ = 0, sottoEditore_ = 0;
    QHash<QString, qint32> editori_, tipi_;
    QSet<QString> fatti_;
    qint32 sottoEditoreZero_ = 0;
    QList<QVariantList> salvatiProdotti_, salvateUscite_;
    std::unique_ptr<Comando> insUscita_, salvaProdotto_, cercaTitolo_, trovaUscita_, aggiornaFS_;
};
