#pragma once

#include <QDate>
#include <QStringList>

#include "core/WindowRegistry.h"
#include "inforiv/import/tests/LoadersProva.h"
#include "inforiv/import/tests/RigheProva.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"

// Returns notes as the import makes them: a delivery note's header (BC) with the lines of its
// returns call-up (RR) gives the shop's returns note of group RI, its rows never counted with
// the copies supplied before; an acknowledged return's header (TD) with its lines (RD) gives the
// distributor's acknowledgement of group RD. Distributor 10 (FIEG code "123") and 11 ("999").
class ReseImportateTest : public AlLavoroTest {
protected:
    static constexpr int kDL = LoadersProva::kDL;
    static constexpr int kDL999 = 11;

    void SetUp() override
    {
        AlLavoroTest::SetUp();
        LoadersProva::Soggetto(*admin, kDL, "DL", "Distribuzione Nord", "123", LoadersProva::kEdicola);
        LoadersProva::Soggetto(*admin, kDL999, "DL", "Edicole Riunite", "999", LoadersProva::kEdicola);
        MsgBoxScript::install();
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        WindowRegistry::unloadAll();
        AlLavoroTest::TearDown();
    }

    // An issue of its own title, product code "P" and its key, cover number its key % 100.
    void uscita(int IDUscita, const QString& testata, int giacenza, int fornite, const QString& prezzoNetto = QStringLiteral("0.80"),
                const QString& barcode = QString(), int IDDL = kDL)
    {
        LoadersProva::Catalogo(*admin, {IDUscita, IDUscita + 1000, testata, prodotto(IDUscita), QString::number(IDUscita % 100),
                                        QDate(2024, 3, 1), giacenza, fornite},
                               IDDL);
        esegui("UPDATE Uscite SET PrezzoNetto = ?::numeric, PrezzoCopertinaEuroDistributore = 1.50, BarcodeAddon = ? WHERE IDUscita = ?",
               {prezzoNetto, barcode.isEmpty() ? QVariant() : QVariant(barcode), IDUscita});
    }
    static QString prodotto(int IDUscita) { return QStringLiteral("P%1").arg(IDUscita, 9, 10, QLatin1Char('0')); }

    static InfoRivGen::Bolla nota(qint64 numero) { return RigheProva::BollaDel(numero); }
    // A line of a call-up (RR) or of an acknowledgement (RD).
    static QByteArray riga(const QString& tipo, const InfoRivGen::Bolla& b, int numeroRiga, int IDUscita, qint64 copie, int causale = 1)
    {
        RigheProva::RigaReso r;
        r.bolla = b;
        r.numeroRiga = numeroRiga;
        r.idProdotto = prodotto(IDUscita);
        r.copie = copie;
        r.causale = causale;
        r.sviluppo = 12500000;
        return RigheProva::Reso(tipo, r);
    }
    static QByteArray riscontro(const InfoRivGen::Bolla& b, qint64 copie, qint64 totaleCentesimi)
    {
        RigheProva::Riscontro t;
        t.bolla = b;
        t.copie = copie;
        t.totale = totaleCentesimi;
        return RigheProva::TD(t);
    }

    void importa(const QList<QByteArray>& righe, int IDDL = kDL)
    {
        const QString path = LoadersProva::File(folder(), QStringLiteral("rese%1.txt").arg(++mFile), righe);
        LoadersProva::Copione copione;
        ASSERT_EQ(LoadersProva::Importa(path, copione.domande_(), IDDL), 0);
    }
    // The note of a group with that number.
    int documento(const char* gruppo, qint64 numero, int IDDL = kDL)
    {
        return valore("SELECT d.IDDocumento FROM Documenti d JOIN TipiDocumento t USING (IDTipoDocumento) "
                      "WHERE t.GruppoInforiv = ? AND d.Numero = ? AND d.IDFornitore = ?",
                      {QString::fromLatin1(gruppo), numero, IDDL})
            .toInt();
    }
    int notaResa(qint64 numero, int IDDL = kDL) { return documento("RI", numero, IDDL); }

    void risposte(const QList<MsgBoxResult>& r)
    {
        MsgBoxScript::install(r);
        MsgBoxScript::clearShown();
    }
    // The messages shown, each as "title: text".
    QStringList messaggi()
    {
        QStringList r;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            r << m.title + QStringLiteral(": ") + m.text;
        return r;
    }

private:
    int mFile = 0;
};
