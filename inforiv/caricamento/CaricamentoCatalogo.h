#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/Comando.h"
#include "platform/Failure.h"

class Connection;
class EditoriInMemoria;

// The record steps of a distributor's catalogue load: the AP record (a title's issue), the FS
// record (its supply history) and the extension records @FO (issue) and @AP (title), turned into
// rows of Prodotti and Uscite of one distributor. The routes decide the order of the steps and
// when a row is saved; this unit holds the product row and the issue row in hand.
//
// Lines are the file's bytes (Windows-1252, NUL bytes already made blanks); positions and lengths
// count bytes. Everything runs on the caller's connection, inside its transaction, which this
// unit commits every `lotto` records (Passo) and at the end (Completa); each commit takes the
// product row in hand with it, so that no committed issue names a title that is not stored.
//
// Speed: keys come in blocks; publishers, market segments, periodicities, product types and
// titles are read once and answered from memory, and a call that would change nothing sends
// nothing. The issue rows go by COPY as they come, the other writes (titles, publishers, FS
// updates, stock moves) in one pipeline after them, answered when a batch is full or before a
// statement that needs an answer now. Each stretch sent runs under one savepoint: when a
// statement of it fails, the stretch is rolled back and sent again a statement at a time, and the
// failing one is handled by the rule of the route: recorded and passed over (Prosegui), or the
// end of the load with what was saved before it (Ferma, thrown); a publisher, segment or
// periodicity that cannot be written is recorded as its own step records it. The error records of
// the rejected records are written in their place among the rows, once.
//
// A title already stored is reused, untouched, instead of adding it again: of any distributor
// (Titoli::Tutti) or of this one only (Titoli::DelDistributore: the one title a distributor has
// for a code stays one, also when its issues come in separate runs or when the deletion kept it
// for another distributor's issue). Its issues take its publisher and sub-publisher.
class CaricamentoCatalogo {
public:
    // The number of the failure thrown when a publisher, sub-publisher or association cannot be
    // found or created, or when the connection itself fails: it ends every route, after its own
    // error record.
    static constexpr const char* kAnagrafica = "ANAGRAFICA";

    enum class Esito { Fatto, Scartato };
    // How the FS step sets the stock: the supplied copies, or supplied less returned.
    enum class Giacenza { Fornite, ForniteMenoRese };
    enum class Titoli { Tutti, DelDistributore };
    enum class SuErrore { Prosegui, Ferma };

    struct Opzioni {
        Titoli titoli = Titoli::DelDistributore;
        SuErrore suErrore = SuErrore::Ferma;
        int lotto = 1000;                    // records between two commits
        std::function<void()> primaDelCommit;  // called before each commit of a batch
        bool usciteInMemoria = false;        // FSSuEsistente is used: the issues saved are remembered
    };

    CaricamentoCatalogo(Connection& cn, qint32 IDDL, Opzioni opzioni);
    ~CaricamentoCatalogo();

    // The titles the AP step may reuse, read once after the distributor's catalogue was deleted,
    // and the market segments and periodicities.
    void TitoliLeggi();

    // The record in hand, named in every error record; n is the line counter.
    void Riga(const QByteArray& line, const QString& tipo, qint32 n);

    // The AP step: a new product row when the title code changes (a stored title is reused
    // instead), and a new issue row in hand; the issue row held before is saved first.
    // Scartato: wrong length.
    Esito AP();
    // The FS step on the issue row in hand (false: none). sempre999: 999 returned copies become
    // 0 and sold out whatever was supplied.
    Esito FS(Giacenza regola, bool sempre999);
    void FO();
    Esito APEstensione();

    // The issue row in hand saved now, and no longer in hand.
    void SalvaUscita();
    // The issue row in hand forgotten unsaved.
    void ScartaUscita();
    // The product row being filled saved (added, or written again with what came since).
    void SalvaProdotto();

    // The FS step on the issue saved in this run with the line's product key: false when there
    // is none. The same record again writes nothing; otherwise the stock moves through the
    // documents engine by what it lacks to the new value.
    bool FSSuEsistente(Giacenza regola);

    // An error record of the line in hand, written in its place among the rows saved.
    void Errore(const QString& messaggio);
    // An unexpected failure of the record in hand, recorded as the ordered route records it.
    void ErroreInatteso(const Failure& f);
    // An error record written now, after everything queued (the failure path's).
    void ErroreSubito(const QString& messaggio);

    // One record or group handled: a full batch is sent and committed, with the product row in
    // hand.
    void Passo();
    // The product row in hand and everything queued sent, and the transaction committed (the end
    // of a run).
    void Completa();
    // The issues of this run whose title is not stored, deleted (a run that failed before it
    // saved the title in hand); how many.
    int UsciteSenzaTitoloTogli();
    // Everything queued sent and answered.
    void Invia();

    // The line counter of the statement that ended the run (Ferma), or of the record in hand.
    qint32 Linea() const { return n_; }
    bool UscitaInMano() const { return uscitaInMano_; }

private:
    struct Voce;
    struct Emessa {
        qint32 id = 0;
        qint64 giacenza = 0;
        size_t fs1 = 0, fs2 = 0;  // fingerprint of the FS record applied last
    };
    struct Titolo {
        qint32 id = 0;
        QVariant editore, sottoEditore;
    };

    qint32 editore(const QString& codice, const QString& nome, const QString& errore);
    std::optional<qint32> tipoProdotto(const QString& lettera);
    bool riferimento(const QString& tabella, const QString& chiave, const QString& descrizione,
                     const std::function<bool()>& chiama);
    void riferimentoAccoda(Comando& c, QHash<qint32, QVariant>& righe, qint32 chiave, const QString& descrizione,
                           const QString& errore, const QString& procedura);
    [[noreturn]] void manca(const QString& messaggio, const QString& sorgente);
    QString testo(int da, int larghezza) const;
    QString codice(int da, int larghezza) const;  // right-trimmed
    QVariant data(int da) const;
    QVariant numero(int da, int interi, int decimali, bool segno) const;
    double valore(int da, int interi, int decimali, bool segno) const;
    qint64 intero(int da, int larghezza) const;
    void nuovoProdotto();
    void fsColonne(QVariantList& u, Giacenza regola, bool sempre999);
    qint32 chiave(const QString& nome, QList<int>& scorta, int blocco);
    void accoda(Comando& c, const QVariantList& valori);
    void rigioca();
    void inviaUscite();
    void scriviErrore(const Voce& v);
    static QString chiaveTitolo(const QString& codice) { return codice.toLower(); }

    Connection& cn_;
    qint32 IDDL_;
    Opzioni opz_;
    QByteArray bytes_;
    QString line_;
    QString tipo_;
    QString oggi_;
    qint32 n_ = 0;
    bool haTitolo_ = false;
    QString titolo_;              // the current title code
    bool prodottoInMano_ = false;
    bool prodottoCambiato_ = false;
    QVariantList prodotto_;
    bool trovato_ = false;        // the group's issue belongs to a stored title found by the lookup
    bool uscitaInMano_ = false;
    QVariantList uscita_;
    QVariant editore_, sottoEditore_;
    std::unique_ptr<EditoriInMemoria> editori_;
    std::map<QString, std::unique_ptr<Comando>> scritture_;  // the statements of the publishers' writes
    QHash<QString, qint32> tipi_;
    QSet<QString> fatti_;
    qint32 sottoEditoreZero_ = 0;
    QHash<QString, Titolo> titoli_;
    QHash<qint32, QVariant> segmenti_, periodi_;  // key and description of the rows
    QHash<QString, Emessa> emesse_;
    QList<int> chiaviProdotti_, chiaviUscite_, chiaviSoggetti_;
    int inLotto_ = 0;
    bool puntoAperto_ = false;
    QList<Voce> voci_;
    QList<QVariantList> righeUscite_;  // issue rows queued, not yet sent
    QList<qsizetype> dopo_;            // the other statements of the stretch, by their place in voci_
    std::optional<Failure> guasto_;    // a lot of issue rows that failed: the stretch goes again
    std::unique_ptr<Comando::Copia> copiaUscite_;
    std::unique_ptr<Comando> insUscita_, salvaProdotto_, aggiornaFS_, muoviGiacenza_, segmento_, periodicita_;
};
