/*
 * Drives the document list and the new-document window through real clicks and keystrokes, then
 * reads the database back to see what was stored. The fixture seeds parties, types, counters and
 * one issue in stock, registers the windows and takes the shared instances from the registry.
 * Saving or viewing a document opens the editor modally, so a helper object watches for it and
 * closes it; without that the click would not return. Steps meant for a modal window are queued
 * before the action that opens it, and message boxes are answered from a script set beforehand.
 * One test skips the windows and calls the save from two threads.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "core/ConnectionStrings.h"
#include "core/Help.h"
#include "core/lookups/ListaReport.h"
#include "documents/DocumentsWindows.h"
#include "documents/frmDocumenti.h"
#include "documents/frmDocumento.h"
#include "documents/frmDocumentoNuovo.h"
#include "documents/tests/DocumentiProva.h"
#include "parties/PartiesWindows.h"
#include "parties/frmSoggettoSearch.h"
#include "platform/Currency.h"
#include "platform/MsgBox.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"

using namespace DatiProva;

namespace {

// The day the tests treat as today: SetUp builds adesso from it, and the date question is expected
// for the day before it but not for the day itself. The dates expected in the delivery note test
// follow it, so moving it means revising those as well.
const QDate kOggi(2024, 6, 12);

// The user at the document editor that the list and the new-document window open modally: each
// showing is noted with the document asked for, the test's step (when one is set) runs inside
// the editor's modal wait, and "Chiudi" then closes it.
class EditorUtente : public QObject {
public:
    // The editor belongs to the registry, not to this object; Qt drops the filter by itself when
    // either of the two is destroyed.
    explicit EditorUtente(frmDocumento* editor) : editor_(editor) { editor->installEventFilter(this); }
    // Document keys in the order of the showings. Nothing empties the list during a test, so a
    // test with several openings looks at last() or compares the whole sequence.
    QList<int> aperture;
    // Runs at each showing until it is replaced. A step that captures locals by reference has to
    // be reset before those locals go out of scope if the editor can open again.
    std::function<void(frmDocumento*)> passo;

protected:
    // Observes without consuming: the base filter returns false, so the editor still handles its
    // own Show event.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == editor_ && event->type() == QEvent::Show) {
            // The key is read at the moment of showing, so it records what the caller had set
            // before opening the editor, not what the editor may hold later.
            aperture << editor_->IDDocumento;
            // The rest is deferred because the editor is still being shown at this point; closing
            // it from inside its own Show event would come before the modal wait has begun.
            inAttesa(this, [this] {
                // By the time the deferred step runs the editor may have been destroyed, which
                // leaves the pointer null, or already closed.
                if (!editor_ || !editor_->isVisible())
                    return;
                if (passo)
                    passo(editor_);
                // The step may have closed the editor itself. If it did not, this click ends the
                // modal wait and lets the test's own click return.
                if (editor_->isVisible())
                    QTest::mouseClick(editor_->cmdChiudi, Qt::LeftButton);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A QPointer becomes null when the window is destroyed, which can happen while this object
    // still exists because TearDown empties the registry first.
    QPointer<frmDocumento> editor_;
};

// Leaving out the time gives midnight: dt(2024, 5, 5) is the first instant of that day and
// dt(2024, 5, 5, 23, 59, 59) its last second, the two edges that the year and day-range tests rely
// on.
QDateTime dt(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

// Keeps one set of windows for the whole test. Loops reuse the same nuovo and elenco from case to
// case, so each pass has to leave the window closed before the next one shows it.
class frmDocumentiTest : public DocumentiProvaTest {
protected:
    void SetUp() override
    {
        // Assigned ahead of the base SetUp, so the base already runs with this moment. The
        // delivery note test expects the transport hour "11.20" from it.
        adesso = QDateTime(kOggi, QTime(11, 20, 5));
        DocumentiProvaTest::SetUp();
        // Three parties beside number 30, which is not inserted here and must already exist after
        // the base SetUp: it is the "Bar Centrale" that the tests pick by typing "Bar".
        Soggetto(*admin, 31, "CL", "Edicola Nord");
        Soggetto(*admin, 40, "FO", "Cartiera Sud");
        Soggetto(*admin, 50, "VE", "Trasporti Veloci");
        // Gives party 30 the payment type that the delivery note test expects to see proposed as
        // "30 giorni fine mese".
        esegui("UPDATE Soggetti SET IDTipoPagamento = 3 WHERE IDSoggetto = 30");
        // A second operator, so that the operator filter of the list has something to separate
        // from operator 1.
        esegui("INSERT INTO Utenti (IDUtente, Username) VALUES (2, 'mario')");
        // A supplier type numbered by hand that still names a counter, and a customer type whose
        // counter has no row.
        esegui("INSERT INTO TipiDocumento (IDTipoDocumento, Descrizione, IDTipiSoggetto, ValorizzazioneMagazzino, NomeContatore) VALUES "
               "(120, 'Carico a mano', 'FO', '+', 'NumeroCarico'), (121, 'Preventivo', 'CL', '-', 'NumeroMancante')");
        esegui("INSERT INTO Contatori (Nome, Valore) VALUES ('NumeroCarico', 0)");
        // Keys of the documents written by the tests stay clear of those written here.
        esegui("SELECT contatore_imposta('IDDocumento', 1000)");
        Titolo(*admin, 100, "Settimanale", 1);
        Uscita(*admin, 1000, 100, "12");
        // The stock tests count from this 10: deleting a delivery of 5 must bring it to 15, and a
        // document that moved nothing must leave it at 10.
        esegui("UPDATE Uscite SET Giacenza = 10 WHERE IDUscita = 1000");

        // The registry can hand out a window once it has been registered, so both calls come
        // before the first get.
        DocumentsWindowsRegister();
        PartiesWindowsRegister();
        auto* documento = WindowRegistry::get<frmDocumento>("frmDocumento");
        // A failed assertion in SetUp makes the framework skip the test body, so no test runs with
        // a null window.
        ASSERT_NE(documento, nullptr);
        // The filter is in place before any test can open the editor; a showing it missed would
        // leave the modal wait with nobody to close it.
        editor = std::make_unique<EditorUtente>(documento);
        nuovo = WindowRegistry::get<frmDocumentoNuovo>("frmDocumentoNuovo");
        elenco = WindowRegistry::get<frmDocumenti>("frmDocumenti");
        ASSERT_NE(nuovo, nullptr);
        ASSERT_NE(elenco, nullptr);
    }
    void TearDown() override
    {
        // The registry is emptied while the filter object and the base's data still exist. After
        // this line nuovo and elenco must not be used.
        WindowRegistry::clear();
        editor.reset();
        DocumentiProvaTest::TearDown();
    }

    // Values replace the question marks in order. A statement that fails throws, so a mistake in
    // the test data stops the test here instead of surfacing later as a puzzling expectation.
    void esegui(const QString& sql, const QVariantList& valori = {}) { ExecOrThrow(*admin, sql, valori); }
    QVariant scalare(const QString& sql, const QVariantList& valori = {}) { return ScalarOrThrow(*admin, sql, valori); }
    // Writes the header straight into the table, so no counter moves and no check is made. Tests
    // give these rows keys up to 1000 and the windows write from 1001 on, which is why
    // "IDDocumento > 1000" selects what a window saved. IDFornitore holds the party for customer
    // documents too.
    void documento(int id, int tipo, int numero, const QDateTime& data, int fornitore, int operatore = 1)
    {
        esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore, IDOperatore) VALUES (?, ?, ?, ?, ?, ?)",
               {id, tipo, numero, data, fornitore, operatore});
    }
    // The row key doubles as the row number. The quantity travels as text and is cast by the
    // database, so "2.5" arrives as an exact decimal.
    void riga(int id, int documento, int uscita, const QString& qta)
    {
        esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta) VALUES (?, ?, ?, ?, ?::numeric)",
               {id, documento, id, uscita, qta});
    }
    int documenti(int tipo) { return scalare("SELECT count(*) FROM Documenti WHERE IDTipoDocumento = ?", {tipo}).toInt(); }
    // Null when the counter has no row, which differs from a row whose value is 0; the counter
    // test relies on that difference.
    QVariant contatore(const QString& nome) { return scalare("SELECT contatore_valore(?)", {nome}); }

    // F8 in the window, and in the party picker the first name that begins with the text (an
    // empty text confirms no party).
    static void scegliSoggetto(QWidget* finestra, const QString& testo)
    {
        // Queued before F8 is sent, because the key press does not return until the picker has
        // closed.
        inAttesa(finestra, [testo] {
            auto* picker = WindowRegistry::get<frmSoggettoSearch>("frmSoggettoSearch");
            if (!testo.isEmpty())
                QTest::keyClicks(picker->txtComboBox, testo);
            QTest::mouseClick(picker->CmdConfirm, Qt::LeftButton);
        });
        QTest::keyClick(finestra, Qt::Key_F8);
    }
    static void scegliTipo(QComboBox* lista, int tipo)
    {
        // Looks the type up by its key, not by its caption. A failed assertion here leaves only
        // this helper: the calling test goes on, with the failure recorded.
        const int i = lista->findData(tipo);
        ASSERT_GE(i, 0) << tipo;
        lista->setCurrentIndex(i);
    }

    // The new-document window opened for a party type, a type chosen and a party picked.
    void compila(const QString& tipoSoggetto, int tipo, const QString& soggetto)
    {
        // Set before show() because the type list has to offer the types of this party type by the
        // time scegliTipo searches it.
        nuovo->IDTipoSoggetto = tipoSoggetto;
        nuovo->show();
        scegliTipo(nuovo->cboTipoDocumento, tipo);
        // With an empty name the picker is not opened at all, unlike scegliSoggetto with an empty
        // text, which opens it and confirms no party.
        if (!soggetto.isEmpty())
            scegliSoggetto(nuovo, soggetto);
    }
    // Returns when the whole save is over, including the editor it opens on success, which the
    // fixture's filter closes meanwhile. A refused save returns with the window still open.
    void salva() { QTest::mouseClick(nuovo->cmdSave, Qt::LeftButton); }
    QList<MsgBoxShown> messaggi() const { return MsgBoxScript::shown(); }
    static void risposte(const QList<MsgBoxResult>& r)
    {
        // Loads the answers for the coming questions and forgets the boxes shown so far, so that
        // the size of messaggi() counts from here.
        MsgBoxScript::install(r);
        MsgBoxScript::clearShown();
    }

    void elencoApri(int mode = 0)
    {
        // Set before showing, since the title, the visible buttons and the help topic are already
        // expected to match the mode as soon as show() returns. The window is not modal here, so
        // the test keeps control and closes it with reject().
        elenco->Mode = mode;
        elenco->show();
    }
    QStringList righe() const
    {
        // Reads the document keys from the first column in display order, so comparisons check the
        // sorting as well as the content.
        QStringList r;
        for (int i = 0; i < elenco->lvwDocumenti->topLevelItemCount(); ++i)
            r << elenco->lvwDocumenti->topLevelItem(i)->text(0);
        return r;
    }
    void evidenzia(int id)
    {
        // An exact match on the key column, so that looking for 1 does not also find 1001.
        const auto trovati = elenco->lvwDocumenti->findItems(QString::number(id), Qt::MatchExactly, 0);
        ASSERT_EQ(trovati.size(), 1) << id;
        elenco->lvwDocumenti->setCurrentItem(trovati[0]);
    }
    void cerca() { QTest::mouseClick(elenco->Cmdfiltra, Qt::LeftButton); }

    // Borrowed from the registry; the fixture does not delete them.
    frmDocumentoNuovo* nuovo = nullptr;
    frmDocumenti* elenco = nullptr;
    std::unique_ptr<EditorUtente> editor;
};

// ---- New document ----

TEST_F(frmDocumentiTest, DatesTypedIntoTheNewDocumentsDateBoxesAreSaved)
{
    // The box is held as a pointer to member, so one loop can reach three different widgets of the
    // same window. The column name is put into the SQL text because a placeholder can stand for a
    // value but not for a name.
    struct Caso { int tipo; QDateEdit* frmDocumentoNuovo::* casella; const char* colonna; QDate data; };
    const QList<Caso> casi = {
        {9, &frmDocumentoNuovo::dtpData, "Data", QDate(2024, 6, 5)},
        {9, &frmDocumentoNuovo::txtData, "dataintrasporto", QDate(2024, 6, 7)},
        {8, &frmDocumentoNuovo::DTScontri, "DataScontrino", QDate(2024, 5, 31)},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.colonna);
        compila("CL", c.tipo, "Bar");
        // Keyboard focus needs an active window; without the wait the typed digits could miss the
        // date box.
        nuovo->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(nuovo));
        QDateEdit* casella = nuovo->*c.casella;
        // Focus goes elsewhere first, so that the next call is a real change of focus. Arriving
        // with the Tab reason places a QDateEdit on its first section, and the digits then fill
        // day, month and year in turn: "05062024" becomes 5 June 2024.
        nuovo->txtNumero->setFocus(Qt::TabFocusReason);
        casella->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(casella, c.data.toString("ddMMyyyy"));
        EXPECT_EQ(casella->date(), c.data);
        salva();
        // Stops here on failure, since a window left open would spoil the next case and its key
        // would not be that of a saved document.
        ASSERT_FALSE(nuovo->isVisible());
        EXPECT_EQ(scalare(QStringLiteral("SELECT %1 FROM Documenti WHERE IDDocumento = ?").arg(c.colonna), {nuovo->IDDocumentoNuovo()})
                      .toDate(),
                  c.data);
    }
}

TEST_F(frmDocumentiTest, TheListAnswersToTheLettersItsCaptionsUnderline)
{
    elencoApri();
    elenco->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(elenco));
    // The first option must start checked; otherwise the letter tried second would have nothing to
    // prove.
    ASSERT_TRUE(elenco->optSoggetto[0]->isChecked());
    // A button's letter clicks it as a short press does: the check follows once it is released.
    QTest::keyClick(elenco->focusWidget(), Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(aspetta([this] { return elenco->optSoggetto[2]->isChecked(); }));
    EXPECT_EQ(elenco->IDTipoSoggetto, "CL");
    // Sent to whichever widget has the focus now, because the previous click may have moved it.
    QTest::keyClick(elenco->focusWidget(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(aspetta([this] { return elenco->optSoggetto[0]->isChecked(); }));
    EXPECT_EQ(elenco->IDTipoSoggetto, "FO");
    elenco->reject();
}

TEST_F(frmDocumentiTest, TheProposedNumberAndWhenTheCounterMoves)
{
    struct Caso {
        const char* nome;
        QString tipoSoggetto;
        int tipo;
        QString soggetto;
        QString nomeContatore;
        std::optional<int> valore;  // none: the counter has no row
        QString proposto;
        QString numero;  // as typed over the proposal
        std::optional<int> dopo;
    };
    // The proposal is the counter plus one, padded to at least four digits: 41 gives "0042", while
    // 12344 gives "12345" uncut. Saving 42 moves the counter to 42, but typing 50 leaves it at 41.
    // Types 107 and 120 both save the proposed 42, yet the counter moves for 107 and stays for
    // 120. A counter without a row is read as 0 and proposes "0001".
    const QList<Caso> casi = {
        {"preso il numero proposto", "CL", 9, "Bar", "NumeroDDT", 41, "0042", "42", 42},
        {"un altro numero a mano", "CL", 9, "Bar", "NumeroDDT", 41, "0042", "50", 41},
        {"più di quattro cifre", "CL", 9, "Bar", "NumeroDDT", 12344, "12345", "12345", 12345},
        {"il tipo che avanza sempre", "FO", 107, "Cart", "NumeroOrdineFornitore", 41, "0042", "42", 42},
        {"un altro tipo di carico", "FO", 120, "Cart", "NumeroCarico", 41, "0042", "42", 41},
        {"contatore senza riga", "CL", 121, "Bar", "NumeroMancante", std::nullopt, "0001", "1", std::nullopt},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Documents of the previous case would get in the way: a repeated number is refused within
        // the year, and a second document for the same party and day raises a question.
        esegui("DELETE FROM Documenti");
        if (c.valore)
            esegui("UPDATE Contatori SET Valore = ? WHERE Nome = ?", {*c.valore, c.nomeContatore});
        MsgBoxScript::clearShown();
        compila(c.tipoSoggetto, c.tipo, c.soggetto);
        // Read before anything is typed: choosing the type is what fills in the proposal.
        EXPECT_EQ(nuovo->txtNumero->text(), c.proposto);
        // Typed without the padding. The stored number is compared as an integer, so "0042" and
        // "42" are the same document number.
        nuovo->txtNumero->setText(c.numero);
        salva();
        EXPECT_TRUE(messaggi().isEmpty()) << (messaggi().isEmpty() ? "" : messaggi()[0].text.toStdString());
        EXPECT_FALSE(nuovo->isVisible());
        ASSERT_FALSE(editor->aperture.isEmpty());
        // The editor must have been opened on the key just created, not on that of an earlier
        // case.
        EXPECT_EQ(editor->aperture.last(), nuovo->IDDocumentoNuovo());
        EXPECT_EQ(scalare("SELECT Numero FROM Documenti WHERE IDDocumento = ?", {nuovo->IDDocumentoNuovo()}).toInt(), c.numero.toInt());
        if (c.dopo) {
            EXPECT_EQ(contatore(c.nomeContatore).toInt(), *c.dopo);
        } else {
            EXPECT_TRUE(contatore(c.nomeContatore).isNull());
        }
        // The window keeps its type after closing, which is how the list learns what to show next.
        EXPECT_EQ(nuovo->IDTipoDocumento, c.tipo);
    }
    // Proposing from a missing counter and saving with that number must not create the row.
    EXPECT_EQ(scalare("SELECT count(*) FROM Contatori WHERE Nome = 'NumeroMancante'").toInt(), 0);
}

TEST_F(frmDocumentiTest, ANumberUsedInTheDocumentsYearIsRefusedItsFirstMidnightIncluded)
{
    // Five numbers around the limits of 2024: the first midnight, an hour before it, the following
    // year, the last second, and a document of another type. The new document is of type 9 and
    // dated in 2024, so 15 and 18 are taken while 16, 17 and 19 are free. The rows belong to party
    // 31 and the new document to party 30, so a refusal shows that numbers are shared between
    // parties, and no same-day question interferes.
    documento(1, 9, 15, dt(2024, 1, 1), 31);
    documento(2, 9, 16, dt(2023, 12, 31, 23, 0), 31);
    documento(3, 9, 17, dt(2025, 3, 3), 31);
    documento(4, 9, 18, dt(2024, 12, 31, 23, 59, 59), 31);
    documento(5, 8, 19, dt(2024, 3, 3), 31);
    struct Caso {
        int numero;
        bool rifiutato;
    };
    const QList<Caso> casi = {{15, true}, {16, false}, {17, false}, {18, true}, {19, false}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.numero);
        // Removes what the previous pass saved and keeps the five fixed rows, so each number is
        // judged against the same data.
        esegui("DELETE FROM Documenti WHERE IDDocumento > 1000");
        MsgBoxScript::clearShown();
        compila("CL", 9, "Bar");
        nuovo->txtNumero->setText(QString::number(c.numero));
        salva();
        if (c.rifiutato) {
            ASSERT_EQ(messaggi().size(), 1);
            EXPECT_EQ(messaggi()[0].text, "Esiste già un documento con lo stesso numero!\nSpecificare un numero documento diverso!");
            EXPECT_EQ(messaggi()[0].title, "Attenzione");
            EXPECT_EQ(messaggi()[0].icon, vbExclamation);
            EXPECT_TRUE(nuovo->isVisible());
            // The refused number stays in the box for the user to correct.
            EXPECT_EQ(nuovo->txtNumero->text(), QString::number(c.numero));
            // A refusal leaves the window open, and the next pass has to show it afresh.
            nuovo->reject();
        } else {
            EXPECT_TRUE(messaggi().isEmpty());
            EXPECT_FALSE(nuovo->isVisible());
        }
        // Confirms the outcome in the table too: one new row for an accepted number, none for a
        // refused one.
        EXPECT_EQ(scalare("SELECT count(*) FROM Documenti WHERE IDDocumento > 1000").toInt(), c.rifiutato ? 0 : 1);
    }
}

TEST_F(frmDocumentiTest, TheDateAndSameDayQuestionsAndTheirAnswers)
{
    // Makes today a day on which party 30 already has a document of type 9. Its number is 5 and
    // the cases use 6, so the duplicate check stays out of the way.
    documento(1, 9, 5, dt(2024, 6, 12), 30);
    struct Caso {
        const char* nome;
        QDate data;
        MsgBoxResult risposta;
        QString domanda;
        int icona;
        bool aperta;    // the window after the answer
        bool salvato;
    };
    const QString nonOggi = "La Data fattura è diversa da quella corrente, Continuare?";
    const QString stessoGiorno = "E' già presente un Documento in questa giornata, Crearne uno Nuovo?";
    // The two questions treat "no" differently: after the date question the window stays open so
    // the date can be changed, after the same-day question it closes. Neither writes anything,
    // while "yes" saves in both. The date question carries no icon, hence the 0.
    const QList<Caso> casi = {
        {"ieri, no", kOggi.addDays(-1), vbNo, nonOggi, 0, true, false},
        {"ieri, sì", kOggi.addDays(-1), vbYes, nonOggi, 0, false, true},
        {"stesso giorno, no", kOggi, vbNo, stessoGiorno, vbExclamation, false, false},
        {"stesso giorno, sì", kOggi, vbYes, stessoGiorno, vbExclamation, false, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        esegui("DELETE FROM Documenti WHERE IDDocumento > 1000");
        risposte({c.risposta});
        compila("CL", 9, "Bar");
        nuovo->txtNumero->setText("6");
        // Set after compila, so the date under test replaces whatever the window proposed when it
        // opened.
        nuovo->dtpData->setDate(c.data);
        salva();
        // One box per case: yesterday has no other document for this party, so the date question
        // is not followed by the same-day one.
        ASSERT_EQ(messaggi().size(), 1);
        EXPECT_EQ(messaggi()[0].text, c.domanda);
        EXPECT_EQ(messaggi()[0].title, "Documento");
        EXPECT_EQ(messaggi()[0].buttons, vbYesNo);
        EXPECT_EQ(messaggi()[0].icon, c.icona);
        EXPECT_EQ(nuovo->isVisible(), c.aperta);
        // The type survives even when the window closes without saving.
        EXPECT_EQ(nuovo->IDTipoDocumento, 9);
        // At most one row can match, since the loop deletes the earlier ones; a null value means
        // that nothing was written.
        const QVariant data = scalare("SELECT Data FROM Documenti WHERE IDDocumento > 1000");
        EXPECT_EQ(!data.isNull(), c.salvato);
        if (c.salvato) {
            // The stored value is the bare day at midnight, although the clock of the tests says
            // 11:20:05.
            EXPECT_EQ(data.toDateTime(), QDateTime(c.data, QTime(0, 0)));
        }
        if (nuovo->isVisible())
            nuovo->reject();
    }
}

TEST_F(frmDocumentiTest, WhatTheSaveRefusesBeforeWritingAnything)
{
    struct Caso {
        const char* nome;
        QString tipoSoggetto;
        int tipo;  // 0: none chosen
        QString soggetto;
        QString numero;
        QString testo;
        QString titolo;
    };
    // Each case breaks one condition and fills in the rest, so the text shows which check stopped
    // the save. An empty number and a 0 count alike as missing, while text that is not all digits
    // gets its own message quoting what was typed.
    const QList<Caso> casi = {
        {"nessun tipo", "CL", 0, "Bar", "1", "E' necessario selezionare un tipo documento", ProgramTitle()},
        {"carico senza numero", "FO", 107, "Cart", "", "E' necessario specificare il numero documento", ProgramTitle()},
        {"carico con numero 0", "FO", 120, "Cart", "0", "E' necessario specificare il numero documento", ProgramTitle()},
        // The number as typed, or refused with the reason.
        {"numero con lettere", "FO", 107, "Cart", "12abc", "Il valore inserito non è valido: \"12abc\".\nScrivere solo cifre.", ProgramTitle()},
        {"numero con la virgola", "FO", 107, "Cart", "3,5", "Il valore inserito non è valido: \"3,5\".\nScrivere solo cifre.", ProgramTitle()},
        {"nessun soggetto", "CL", 9, "", "7", "E' necessario selezionare un soggetto", ProgramTitle()},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        MsgBoxScript::clearShown();
        // Opened by hand and not through compila, because the first case must leave the type
        // unchosen.
        nuovo->IDTipoSoggetto = c.tipoSoggetto;
        nuovo->show();
        if (c.tipo != 0)
            scegliTipo(nuovo->cboTipoDocumento, c.tipo);
        if (!c.soggetto.isEmpty())
            scegliSoggetto(nuovo, c.soggetto);
        // Comes after the type is chosen; the other way round, the proposed number would overwrite
        // this one.
        nuovo->txtNumero->setText(c.numero);
        salva();
        // A single box: the save stops at the first condition that fails.
        ASSERT_EQ(messaggi().size(), 1);
        EXPECT_EQ(messaggi()[0].text, c.testo);
        EXPECT_EQ(messaggi()[0].title, c.titolo);
        EXPECT_EQ(messaggi()[0].icon, vbExclamation);
        EXPECT_TRUE(nuovo->isVisible());
        nuovo->reject();
        // A refusal does not disturb the type; with none chosen it reads 0.
        EXPECT_EQ(nuovo->IDTipoDocumento, c.tipo);
    }
    // Checked once after the loop, because no case may write a document or open the editor.
    EXPECT_EQ(scalare("SELECT count(*) FROM Documenti").toInt(), 0);
    EXPECT_TRUE(editor->aperture.isEmpty());
}

TEST_F(frmDocumentiTest, ADeliveryNoteKeepsItsTransportDataAndABadWeightWritesNothing)
{
    // With the counter at 3 the proposal is 4, the number expected in the saved row further down.
    esegui("SELECT contatore_imposta('NumeroDDT', 3)");
    compila("CL", 9, "Bar");
    EXPECT_EQ(nuovo->windowTitle(), "Nuovo Documento");
    EXPECT_EQ(nuovo->txtSoggetto->text(), "Bar Centrale");
    EXPECT_TRUE(nuovo->FrameDDT->isVisible());
    EXPECT_FALSE(nuovo->FramePagamenti->isVisible());
    // An accounting type: the party's own payment type is proposed.
    EXPECT_TRUE(nuovo->cboTipoPagamento->isVisible());
    EXPECT_EQ(nuovo->cboTipoPagamento->currentText(), "30 giorni fine mese");
    // The first entry means no carrier and is stored as 0, as the second save in this test shows.
    EXPECT_EQ(nuovo->CboVettore->itemText(0), "Nessuno");
    EXPECT_EQ(nuovo->txtora->text(), "11.20");
    // Chosen by key: party 50 is the carrier added in SetUp.
    nuovo->CboVettore->setCurrentIndex(nuovo->CboVettore->findData(50));
    // Text after the number is tolerated here: "3 pacchi" is stored as 3. The weight is stricter,
    // as the next step shows.
    nuovo->txtcolli->setText("3 pacchi");
    nuovo->txtporto->setText("Franco");
    nuovo->OptIncaricato[1]->click();

    // A weight that is not a number fails the save as a whole.
    nuovo->txtpeso->setText("due");
    salva();
    ASSERT_EQ(messaggi().size(), 1);
    EXPECT_EQ(messaggi()[0].text, "Impossibile completare l'operazione.");
    EXPECT_EQ(messaggi()[0].title, "Crea Documento");
    EXPECT_TRUE(nuovo->isVisible());
    EXPECT_EQ(scalare("SELECT count(*) FROM Documenti").toInt(), 0);
    // Neither the number counter nor the key counter may have moved. A save that failed halfway
    // and kept either step would leave a gap, and the retry would not get number 4 and key 1001.
    EXPECT_EQ(contatore("NumeroDDT").toInt(), 3);
    EXPECT_EQ(contatore("IDDocumento").toInt(), 1000);

    // The comma is accepted as the decimal separator and reaches the table as 2.5.
    nuovo->txtpeso->setText("2,5");
    salva();
    // Still the one box from the failed attempt: the second save asked and reported nothing.
    ASSERT_EQ(messaggi().size(), 1);
    ASSERT_FALSE(nuovo->isVisible());
    Query q(*admin, "SELECT * FROM Documenti WHERE IDDocumento = ?", {nuovo->IDDocumentoNuovo()});
    q.execOrThrow();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("IDDocumento").toInt(), 1001);
    EXPECT_EQ(q.value("Numero").toInt(), 4);
    EXPECT_EQ(q.value("Data").toDateTime(), dt(2024, 6, 12));
    EXPECT_EQ(q.value("Descrizione").toString(), "DOCUMENTO DI TRASPORTO");
    EXPECT_EQ(q.value("IDFornitore").toInt(), 30);
    EXPECT_EQ(q.value("IDOperatore").toInt(), 1);
    EXPECT_EQ(q.value("CondizionePagamento").toString(), "30 giorni fine mese");
    // From 12 June this payment type leads to 30 July.
    EXPECT_EQ(q.value("Scadenza").toDateTime(), dt(2024, 7, 30));
    EXPECT_EQ(q.value("NumScontrino").toInt(), 0);
    EXPECT_EQ(q.value("Note1").toString(), "CONTRIBUTO CONAI ASSOLTO");
    EXPECT_EQ(q.value("Note2").toString(), "ESENTE IVA EX ART.74");
    EXPECT_EQ(q.value("Vettore").toInt(), 50);
    EXPECT_EQ(Currency::fromVariant(q.value("colli")), Currency(3));
    EXPECT_EQ(q.value("peso").toString(), "2.5");
    EXPECT_EQ(q.value("porto").toString(), "Franco");
    EXPECT_EQ(q.value("oraintrasporto").toString(), "11.20");
    EXPECT_EQ(q.value("dataintrasporto").toDateTime(), dt(2024, 6, 12));
    // The letter stored for the second of the transport options, the one clicked above.
    EXPECT_EQ(q.value("IncaricatoTrasporto").toString(), "M");
    EXPECT_EQ(contatore("NumeroDDT").toInt(), 4);
    EXPECT_EQ(editor->aperture, QList<int>({1001}));

    // The next use starts empty: no carrier, no one in charge of the transport.
    compila("CL", 9, "Edicola");
    // One past the 4 just saved. The party is a different one, so the same-day question does not
    // come up.
    EXPECT_EQ(nuovo->txtNumero->text(), "0005");
    EXPECT_EQ(nuovo->CboVettore->currentIndex(), 0);
    salva();
    EXPECT_FALSE(nuovo->isVisible());
    Query r(*admin, "SELECT Vettore, IncaricatoTrasporto, peso FROM Documenti WHERE IDDocumento = ?", {nuovo->IDDocumentoNuovo()});
    r.execOrThrow();
    ASSERT_TRUE(r.next());
    // Fields left alone are stored in different ways: the carrier as 0, the person in charge as
    // null, the weight as zero.
    EXPECT_EQ(r.value(0).toInt(), 0);
    EXPECT_TRUE(r.value(1).isNull());
    EXPECT_EQ(Currency::fromVariant(r.value(2)), Currency(0));
}

TEST_F(frmDocumentiTest, TwoWorkstationsSavingAtOnceNeverShareANumber)
{
    // Two workstations with 25 saves each must together produce exactly the numbers 1 to 50.
    constexpr int kPerPostazione = 25;
    // Read once before the threads start; both only read it.
    const ConnectionParams dati = DataConnectionString();
    // Each workstation runs on its own thread with a connection of its own.
    struct Esito {
        QList<int> numeri;
        // Counts lost races. How many there are depends on timing, so no expectation is placed on
        // it.
        int rifiutati = 0;
        int falliti = 0;
    };
    // The threads share nothing they write to: each fills the result it was given, and the
    // expectations wait until both have finished.
    auto postazione = [&](int soggetto, Esito* e) {
        Connection cn(dati);
        // A refused number means another try and does not count towards the limit, while three
        // failures end the loop, so that a broken connection fails the test instead of hanging it.
        while (e->numeri.size() < kPerPostazione && e->falliti < 3) {
            DocumentoNuovoTestata t;
            t.IDTipoDocumento = 9;
            t.Descrizione = "DOCUMENTO DI TRASPORTO";
            t.Data = kOggi;
            t.DataScontrino = kOggi;
            t.dataintrasporto = kOggi;
            t.IDFornitore = soggetto;
            t.IDOperatore = 1;
            try {
                // The number the workstation proposes, taken from the counter before the save.
                t.Numero = NumeroDocumentoGet(cn, "NumeroDDT");
            } catch (...) {
                // An exception leaving a thread's function would terminate the whole program, so
                // it is turned into a count.
                ++e->falliti;
                continue;
            }
            int chiave = 0;
            // The number was read before the save, so the other thread may have used it in
            // between. The save then answers NumeroUsato, and the next turn of the loop reads a
            // fresh number.
            switch (DocumentoNuovoSalva(cn, t, &chiave)) {
            case DocumentoNuovoEsito::Salvato:
                e->numeri << t.Numero;
                break;
            case DocumentoNuovoEsito::NumeroUsato:
                ++e->rifiutati;
                break;
            case DocumentoNuovoEsito::Fallito:
                ++e->falliti;
                break;
            }
        }
    };
    Esito a;
    Esito b;
    // The threads hold pointers to a and b, which therefore have to outlive both joins.
    std::thread ta(postazione, 30, &a);
    std::thread tb(postazione, 31, &b);
    ta.join();
    tb.join();

    EXPECT_EQ(a.falliti + b.falliti, 0);
    EXPECT_EQ(a.numeri.size(), kPerPostazione);
    EXPECT_EQ(b.numeri.size(), kPerPostazione);
    QList<int> tutti = a.numeri + b.numeri;
    // The threads interleave differently on each run, so the numbers are sorted before being
    // compared with 1 to 50. Equality rules out gaps as well as duplicates.
    std::sort(tutti.begin(), tutti.end());
    QList<int> attesi;
    for (int n = 1; n <= 2 * kPerPostazione; ++n)
        attesi << n;
    EXPECT_EQ(tutti, attesi);
    EXPECT_EQ(scalare("SELECT count(DISTINCT Numero) FROM Documenti WHERE IDTipoDocumento = 9").toInt(), 2 * kPerPostazione);
    EXPECT_EQ(documenti(9), 2 * kPerPostazione);
    // Refused attempts must not have moved the counter: it ends at 50, the number of documents
    // saved.
    EXPECT_EQ(contatore("NumeroDDT").toInt(), 2 * kPerPostazione);
}

// ---- Document list ----

TEST_F(frmDocumentiTest, OpeningAsTheListAndAsTheCustomerCard)
{
    elencoApri(0);
    EXPECT_EQ(elenco->windowTitle(), "Documenti");
    EXPECT_EQ(elenco->IDTipoSoggetto, "FO");
    EXPECT_TRUE(elenco->optSoggetto[0]->isChecked());
    EXPECT_EQ(elenco->lblTotaleRecord->text(), "Totale record trovati: 0");
    EXPECT_EQ(elenco->lvwDocumenti->topLevelItemCount(), 0);
    EXPECT_FALSE(elenco->cmdModify->isEnabled());
    EXPECT_FALSE(elenco->cmdDelete->isEnabled());
    EXPECT_TRUE(elenco->cmdNuovo->isVisible());
    EXPECT_FALSE(elenco->cmdEstrattoConto->isVisible());
    // Checked means that the date range is off: the caption then offers to turn it on, and the
    // date boxes are disabled.
    EXPECT_TRUE(elenco->chkData->isChecked());
    EXPECT_FALSE(elenco->dtpDal->isEnabled());
    EXPECT_EQ(elenco->chkData->text(), "Attiva Ricerca Per Data");
    EXPECT_EQ(elenco->CboOp->currentText(), "(tutti)");
    EXPECT_EQ(elenco->CboTipoDoc->currentIndex(), 0);
    EXPECT_EQ(HelpContextGet(elenco), 220);
    elenco->reject();

    // The customer card as the menus open it: every field they set is accepted.
    for (const auto& [campo, valore] : QList<QPair<const char*, QVariant>>{
             {"IDTipoSoggetto", "CL"}, {"IDOperatore", 0}, {"Mode", 1}, {"ValorizzazioneMagazzino", "-"}})
        EXPECT_TRUE(elenco->setProperty(campo, valore)) << campo;
    // The loop above has already reported any field the window does not declare: setProperty
    // returns true for a declared property, while an unknown name becomes a dynamic property and
    // returns false.
    elenco->show();
    EXPECT_EQ(elenco->windowTitle(), "Scheda cliente");
    EXPECT_EQ(elenco->IDTipoSoggetto, "CL");
    // The card is for customers, so the options for the other party types and the button for a new
    // document disappear, and the account statement button takes their place.
    EXPECT_FALSE(elenco->optSoggetto[0]->isVisible());
    EXPECT_FALSE(elenco->optSoggetto[1]->isVisible());
    EXPECT_TRUE(elenco->optSoggetto[2]->isChecked());
    EXPECT_FALSE(elenco->cmdNuovo->isVisible());
    EXPECT_TRUE(elenco->cmdEstrattoConto->isVisible());
    EXPECT_TRUE(elenco->cmdEstrattoConto->isEnabled());
    EXPECT_EQ(HelpContextGet(elenco), 260);
    elenco->reject();
}

TEST_F(frmDocumentiTest, TheTypeComboShowsItsLongestTypeAndNoHeadingIsCut)
{
    elencoApri(0);
    // Measured with the combo's own font, so the widths match what it draws.
    const QFontMetrics fm(elenco->CboTipoDoc->font());
    for (int opzione : {0, 2}) {
        SCOPED_TRACE(opzione);
        // Switching the party type refills the combo, so the width has to be right for both the
        // supplier types and the customer types.
        elenco->optSoggetto[opzione]->click();
        // The refill may leave a layout request pending. Handling events and activating the layout
        // brings the combo to its final size before it is measured.
        QApplication::processEvents();
        if (QLayout* l = elenco->layout())
            l->activate();
        ASSERT_GT(elenco->CboTipoDoc->count(), 0);
        QStyleOptionComboBox o;
        o.initFrom(elenco->CboTipoDoc);
        // The part of the combo left for text once frame and arrow are taken away, which is
        // narrower than the widget itself.
        const QRect testo =
            elenco->CboTipoDoc->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, elenco->CboTipoDoc);
        for (int i = 0; i < elenco->CboTipoDoc->count(); ++i)
            EXPECT_LE(fm.horizontalAdvance(elenco->CboTipoDoc->itemText(i)), testo.width()) << elenco->CboTipoDoc->itemText(i).toStdString();
    }
    // Every column as it comes back when shown (the payment ones by an accounting type).
    QHeaderView* intestazione = elenco->lvwDocumenti->header();
    // A hidden column reports a width of 0 and would fail the comparison whatever its real width,
    // so all are shown first.
    for (int c = 0; c < elenco->lvwDocumenti->columnCount(); ++c)
        elenco->lvwDocumenti->setColumnHidden(c, false);
    for (int c = 0; c < elenco->lvwDocumenti->columnCount(); ++c)
        EXPECT_GE(elenco->lvwDocumenti->columnWidth(c), intestazione->sectionSizeHint(c))
            << elenco->lvwDocumenti->headerItem()->text(c).toStdString();
    elenco->reject();
}

TEST_F(frmDocumentiTest, TheDayRangeCoversBothEndsAndThePartyAndOperatorFiltersNarrowIt)
{
    // Documents 1 and 2 sit on the first and last second of 5 May, 3 and 4 one second outside on
    // either side. A range from 5 May to 5 May must therefore return 1 and 2. Document 5 lies
    // inside the day but has another type.
    documento(1, 9, 1, dt(2024, 5, 5), 30);
    documento(2, 9, 2, dt(2024, 5, 5, 23, 59, 59), 31, 2);
    documento(3, 9, 3, dt(2024, 5, 6), 30);
    documento(4, 9, 4, dt(2024, 5, 4, 23, 59, 59), 30);
    documento(5, 107, 5, dt(2024, 5, 5), 40);
    // The payment date 1900-01-01 stands for no payment: the list is expected to show an empty
    // cell for it.
    esegui("UPDATE Documenti SET TotaleImponibile = 1000, TotaleIVA = 234.5, TotaleBolla = 1234.5, CondizionePagamento = 'Rimessa diretta', "
           "Scadenza = '2024-05-31', DataPagamento = '1900-01-01' WHERE IDDocumento = 1");
    esegui("UPDATE Documenti SET DataPagamento = '2024-05-20' WHERE IDDocumento = 2");
    elencoApri(0);
    elenco->optSoggetto[2]->click();
    scegliTipo(elenco->CboTipoDoc, 9);
    // The box starts checked, so this click turns the range on.
    elenco->chkData->click();
    EXPECT_TRUE(elenco->dtpDal->isEnabled());
    EXPECT_EQ(elenco->chkData->text(), "Disattiva Ricerca Per Data");
    elenco->dtpDal->setDate(QDate(2024, 5, 5));
    elenco->dtpAl->setDate(QDate(2024, 5, 5));
    cerca();
    EXPECT_EQ(righe(), QStringList({"1", "2"}));
    EXPECT_EQ(elenco->lblTotaleRecord->text(), "Totale record trovati: 2");
    // A search highlights its first row, which is also what enables the view button.
    EXPECT_EQ(elenco->DocumentoSelezionato(), 1);
    EXPECT_TRUE(elenco->cmdModify->isEnabled());
    QTreeWidgetItem* primo = elenco->lvwDocumenti->topLevelItem(0);
    QTreeWidgetItem* secondo = elenco->lvwDocumenti->topLevelItem(1);
    EXPECT_EQ(QStringList({primo->text(1), primo->text(2), primo->text(3), primo->text(4), primo->text(5), primo->text(6), primo->text(7),
                           primo->text(8), primo->text(9)}),
              QStringList({"1", "05/05/2024", "1.000,00", "234,50", "1.234,50", "Rimessa diretta", "31/05/2024", "", "Bar Centrale"}));
    // The time appears when it is not midnight; the first row, stored at 00:00, shows the date
    // alone.
    EXPECT_EQ(secondo->text(2), "05/05/2024 23:59:59");
    EXPECT_EQ(secondo->text(8), "20/05/2024");
    // An accounting type shows the payment columns.
    EXPECT_FALSE(elenco->lvwDocumenti->isColumnHidden(6));

    // Document 2 is the only one written by operator 2.
    elenco->CboOp->setCurrentIndex(elenco->CboOp->findText("mario"));
    cerca();
    EXPECT_EQ(righe(), QStringList({"2"}));
    elenco->CboOp->setCurrentIndex(0);
    scegliSoggetto(elenco, "Bar");
    EXPECT_EQ(elenco->txtSoggetti->text(), "Bar Centrale");
    cerca();
    EXPECT_EQ(righe(), QStringList({"1"}));
    // Turns the range off again. The party filter is still on, so the documents of party 30 on any
    // day come back: 1, 3 and 4.
    elenco->chkData->click();
    cerca();
    EXPECT_EQ(righe(), QStringList({"1", "3", "4"}));
    scegliSoggetto(elenco, "");
    EXPECT_EQ(elenco->txtSoggetti->text(), "Tutti");
    cerca();
    EXPECT_EQ(righe(), QStringList({"1", "2", "3", "4"}));

    // With the range off, a first date after the second still stops the search.
    elenco->dtpDal->setDate(QDate(2024, 5, 6));
    MsgBoxScript::clearShown();
    cerca();
    ASSERT_EQ(messaggi().size(), 1);
    EXPECT_EQ(messaggi()[0].text, "La prima Data è maggiore della seconda");
    // The stopped search leaves the earlier result in place.
    EXPECT_EQ(righe(), QStringList({"1", "2", "3", "4"}));

    // Another type empties the list; a type outside the accounts hides the payment columns.
    elenco->optSoggetto[0]->click();
    EXPECT_EQ(righe(), QStringList());
    // With the list empty there is no highlighted document, and the key reads 0.
    EXPECT_EQ(elenco->DocumentoSelezionato(), 0);
    scegliTipo(elenco->CboTipoDoc, 107);
    // Puts the first date back to the second one; otherwise the order check would stop this search
    // as well.
    elenco->dtpDal->setDate(QDate(2024, 5, 5));
    cerca();
    EXPECT_EQ(righe(), QStringList({"5"}));
    EXPECT_TRUE(elenco->lvwDocumenti->isColumnHidden(6));
    EXPECT_TRUE(elenco->lvwDocumenti->isColumnHidden(8));

    // Nothing found.
    MsgBoxScript::clearShown();
    elenco->optSoggetto[2]->click();
    // A type with no documents in this test, to reach the message for an empty result.
    scegliTipo(elenco->CboTipoDoc, 10);
    cerca();
    ASSERT_EQ(messaggi().size(), 1);
    EXPECT_EQ(messaggi()[0].text, "Nessun Documento Trovato ! ");
    EXPECT_EQ(elenco->lblTotaleRecord->text(), "Totale record trovati: 0");

    // Closing forgets the party.
    elenco->reject();
    elencoApri(0);
    elenco->optSoggetto[2]->click();
    scegliTipo(elenco->CboTipoDoc, 9);
    cerca();
    EXPECT_EQ(righe(), QStringList({"1", "2", "3", "4"}));
    elenco->reject();
}

TEST_F(frmDocumentiTest, DeletingGivesBackOnlyTheStockTheDocumentMoved)
{
    struct Caso {
        const char* nome;
        int tipo;
        QString qta;
        QString giacenza;  // after the delete, from 10
    };
    // The first three types took goods out of stock, so deleting gives them back: 10 + 5 = 15, 10
    // + 2.5 = 12.5, 10 + 3 = 13. The other four leave the 10 untouched, although their rows carry
    // a quantity.
    const QList<Caso> casi = {
        {"consegna a un cliente", 9, "5", "15"},
        {"consegna di 2,5", 9, "2.5", "12.5"},
        {"vendita al banco", 7, "3", "13"},
        {"bolla di un distributore ancora aperta", 1, "5", "10"},
        {"reso ancora aperto", 201, "5", "10"},
        {"ordine a un fornitore", 107, "5", "10"},
        {"fattura da scontrino", 8, "5", "10"},
    };
    int id = 1;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Restores the starting stock, because the first three cases change it.
        esegui("UPDATE Uscite SET Giacenza = 10 WHERE IDUscita = 1000");
        // Every case gets a new document key, and ten times that key leaves room for its three
        // rows: document 2 owns rows 20, 21 and 22.
        const int doc = id++;
        documento(doc, c.tipo, doc, dt(2024, 6, 1), 30);
        riga(doc * 10, doc, 1000, c.qta);
        riga(doc * 10 + 1, doc, 0, "0");     // a note
        riga(doc * 10 + 2, doc, 9999, "4");  // an issue no longer there
        // Called directly, so no question is asked. It must succeed even though one row has no
        // issue and another names one that does not exist.
        EXPECT_TRUE(elenco->DocumentoDelete(doc));
        EXPECT_EQ(giacenza(1000), c.giacenza);
        EXPECT_EQ(scalare("SELECT count(*) FROM Documenti WHERE IDDocumento = ?", {doc}).toInt(), 0);
        // The rows have to go together with their header.
        EXPECT_EQ(scalare("SELECT count(*) FROM DocumentiRighe WHERE IDDocumento = ?", {doc}).toInt(), 0);
    }
}

TEST_F(frmDocumentiTest, SentAndRegisteredDocumentsStayAndNoChangesNothing)
{
    documento(1, 9, 1, dt(2024, 6, 1), 30);
    documento(2, 9, 2, dt(2024, 6, 1), 30);
    documento(3, 9, 3, dt(2024, 6, 1), 30);
    // All three carry a quantity that a successful delete would add back, so a stock still at 10
    // proves that none went through.
    riga(10, 1, 1000, "5");
    riga(20, 2, 1000, "5");
    riga(30, 3, 1000, "5");
    // A sent document is recognised by this date and a registered one by the flag set below.
    esegui("UPDATE Documenti SET InfoRivDataInvio = '2024-06-02 08:00' WHERE IDDocumento = 1");
    esegui("UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento = 2");
    elencoApri(0);
    elenco->optSoggetto[2]->click();
    scegliTipo(elenco->CboTipoDoc, 9);
    cerca();
    ASSERT_EQ(righe(), QStringList({"1", "2", "3"}));

    // Sent: it can be viewed, not deleted, not even by a direct call.
    evidenzia(1);
    EXPECT_TRUE(elenco->cmdModify->isEnabled());
    EXPECT_FALSE(elenco->cmdDelete->isEnabled());
    EXPECT_FALSE(elenco->DocumentoDelete(1));

    // Registered.
    evidenzia(2);
    // Unlike a sent document, a registered one leaves the button enabled: the refusal comes after
    // the click.
    ASSERT_TRUE(elenco->cmdDelete->isEnabled());
    // The answer stays unused. The single box expected is the refusal, so the check precedes the
    // question.
    risposte({vbYes});
    QTest::mouseClick(elenco->cmdDelete, Qt::LeftButton);
    ASSERT_EQ(messaggi().size(), 1);
    EXPECT_EQ(messaggi()[0].text, "Documento già registrato Impossibile Eliminarlo");
    EXPECT_EQ(messaggi()[0].title, "Elimina Documento");
    // The rule holds without the button too, as for the sent document.
    EXPECT_FALSE(elenco->DocumentoDelete(2));

    // No to the question.
    evidenzia(3);
    risposte({vbNo});
    QTest::mouseClick(elenco->cmdDelete, Qt::LeftButton);
    ASSERT_EQ(messaggi().size(), 1);
    EXPECT_EQ(messaggi()[0].text, "Sei sicuro di voler procedere con l'operazione?");
    EXPECT_EQ(messaggi()[0].buttons, vbYesNo);
    EXPECT_EQ(messaggi()[0].icon, vbExclamation);

    EXPECT_EQ(scalare("SELECT count(*) FROM Documenti").toInt(), 3);
    EXPECT_EQ(scalare("SELECT count(*) FROM DocumentiRighe").toInt(), 3);
    EXPECT_EQ(giacenza(1000), "10");
    EXPECT_EQ(righe(), QStringList({"1", "2", "3"}));
    elenco->reject();
}

TEST_F(frmDocumentiTest, DeletingASummaryDocumentMakesWhatItCollectedCollectableAgain)
{
    struct Caso {
        const char* nome;
        int tipo;
        // The column through which a collected document points to its summary; it differs between
        // the two summary types, so it is joined into the statements.
        const char* legame;
    };
    const QList<Caso> casi = {{"fattura differita", 10, "IDFatturaDifferita"}, {"estratto conto", 112, "IDEstrattoConto"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        esegui("DELETE FROM Documenti");
        documento(100, c.tipo, 1, dt(2024, 6, 1), 30);
        documento(101, 9, 11, dt(2024, 5, 1), 30);
        documento(102, 8, 12, dt(2024, 5, 2), 30);
        documento(103, 9, 13, dt(2024, 5, 3), 30);  // collected by another one
        documento(104, 9, 14, dt(2024, 5, 4), 30);  // still waiting
        const QString legame = QString::fromLatin1(c.legame);
        // Documents 101 and 102 are the ones collected by summary 100, one of type 9 and one of
        // type 8.
        esegui("UPDATE Documenti SET Contabilizzato = true, " + legame + " = 100 WHERE IDDocumento IN (101, 102)");
        esegui("UPDATE Documenti SET Contabilizzato = true, " + legame + " = 999 WHERE IDDocumento = 103");
        riga(1000, 100, 1000, "5");
        elencoApri(0);
        elenco->optSoggetto[2]->click();
        scegliTipo(elenco->CboTipoDoc, c.tipo);
        cerca();
        ASSERT_EQ(righe(), QStringList({"100"}));
        risposte({vbYes});
        QTest::mouseClick(elenco->cmdDelete, Qt::LeftButton);
        // The list is read again and finds nothing more of the type.
        ASSERT_EQ(messaggi().size(), 2);
        // The first box was the question before the delete.
        EXPECT_EQ(messaggi()[1].text, "Nessun Documento Trovato ! ");
        Query q(*admin, "SELECT IDDocumento, Contabilizzato, " + legame + " FROM Documenti ORDER BY IDDocumento");
        q.execOrThrow();
        QStringList stato;
        while (q.next())
            stato << QStringLiteral("%1:%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toBool() ? 1 : 0).arg(q.value(2).isNull() ? QStringLiteral("-") : q.value(2).toString());
        // Each entry reads key, collected flag, link. Deleting summary 100 clears the flag on 101
        // and 102, while their link still reads 100: being collectable again depends on the flag.
        // Document 103, tied to 999, and 104, not yet collected, stay as they were.
        EXPECT_EQ(stato, QStringList({"101:0:100", "102:0:100", "103:1:999", "104:0:-"}));
        // A summary type moves no stock.
        EXPECT_EQ(giacenza(1000), "10");
        // The next case opens the list again and has to start from a closed window.
        elenco->reject();
    }
}

TEST_F(frmDocumentiTest, NewAndViewOpenTheirWindowsAndTheListFollows)
{
    documento(1, 9, 1, dt(2024, 6, 1), 31);
    // Totals stored before the row was written: the editor's next change puts them right.
    riga(10, 1, 1000, "2");
    esegui("UPDATE Documenti SET TotaleImponibile = 99, TotaleBolla = 99 WHERE IDDocumento = 1");
    // Number 1 is taken by the document above, so the window must propose 2.
    esegui("SELECT contatore_imposta('NumeroDDT', 1)");
    elencoApri(0);
    elenco->optSoggetto[2]->click();
    // The type list shows another type: the list follows the type used in the new window.
    scegliTipo(elenco->CboTipoDoc, 8);
    // Queued before the click, because the new-document window keeps that click waiting until it
    // closes. The save inside opens the editor in turn, so two modal windows are nested at that
    // moment.
    inAttesa(elenco, [this] {
        // The list hands its current party type to the window it opens.
        EXPECT_EQ(nuovo->IDTipoSoggetto, "CL");
        EXPECT_TRUE(nuovo->optSoggetto[2]->isChecked());
        scegliTipo(nuovo->cboTipoDocumento, 9);
        scegliSoggetto(nuovo, "Bar");
        EXPECT_EQ(nuovo->txtNumero->text(), "0002");
        salva();
    });
    QTest::mouseClick(elenco->cmdNuovo, Qt::LeftButton);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(editor->aperture, QList<int>({1001}));
    // From here on this local hides the fixture's helper of the same name, so further test
    // documents would have to be inserted above this line.
    auto* documento = WindowRegistry::get<frmDocumento>("frmDocumento");
    // The editor shows the number without the padding used in the proposal.
    EXPECT_EQ(documento->txtNumero->text(), "2");
    EXPECT_EQ(righe(), QStringList({"1", "1001"}));
    // The rows are now of type 9 while the combo still says 8: following the new document does not
    // move the selection.
    EXPECT_EQ(elenco->CboTipoDoc->currentData().toInt(), 8);
    // The stale total is still there, which proves that the later change to 0,00 comes from the
    // editor.
    EXPECT_EQ(elenco->lvwDocumenti->topLevelItem(0)->text(5), "99,00");

    // The highlighted row opens in the editor; a row removed there reads the list again.
    evidenzia(1);
    // Answers the confirmation that the remove button asks for inside the editor.
    risposte({vbYes});
    QStringList righeEditor;
    // Notes the rows the editor loaded before removing the highlighted one, so the test can tell
    // an empty editor from one that was emptied. The lambda refers to righeEditor, so it is
    // cleared before the next opening.
    editor->passo = [&](frmDocumento* d) {
        for (int i = 0; i < d->lvwVendite->topLevelItemCount(); ++i)
            righeEditor << ListaReportChiave(d->lvwVendite->topLevelItem(i));
        QTest::mouseClick(d->cmdRemove, Qt::LeftButton);
    };
    QTest::mouseClick(elenco->cmdModify, Qt::LeftButton);
    EXPECT_EQ(editor->aperture.last(), 1);
    EXPECT_EQ(righeEditor, QStringList({"10"}));
    EXPECT_EQ(documento->lvwVendite->topLevelItemCount(), 0);
    EXPECT_EQ(righe(), QStringList({"1", "1001"}));
    // Removing the last row made the total zero, and the list shows it without a new search by the
    // user.
    EXPECT_EQ(elenco->lvwDocumenti->topLevelItem(0)->text(5), "0,00");
    ASSERT_EQ(messaggi().size(), 1);
    EXPECT_EQ(messaggi()[0].text, "Sei sicuro di voler procedere con l'operazione ?");
    // Enter in the list opens the highlighted row too.
    editor->passo = nullptr;
    // With no step set, the editor is just noted and closed.
    evidenzia(1001);
    QTest::keyClick(elenco->lvwDocumenti, Qt::Key_Return);
    EXPECT_EQ(editor->aperture.last(), 1001);
    EXPECT_EQ(documento->txtNumero->text(), "2");

    // Closed without choosing a type: nothing of type 0 is found.
    MsgBoxScript::clearShown();
    inAttesa(elenco, [this] { QTest::mouseClick(nuovo->cmdChiudi, Qt::LeftButton); });
    QTest::mouseClick(elenco->cmdNuovo, Qt::LeftButton);
    // The type of the earlier save must not linger: opening afresh and leaving gives 0, and the
    // list searches with that.
    EXPECT_EQ(nuovo->IDTipoDocumento, 0);
    ASSERT_EQ(messaggi().size(), 1);
    EXPECT_EQ(messaggi()[0].text, "Nessun Documento Trovato ! ");
    elenco->reject();
}

TEST_F(frmDocumentiTest, WithoutTheEditorTheWindowsSayItIsNotAvailable)
{
    // Starts the registry again so that the editor can be replaced. The pointers taken in SetUp
    // refer to the earlier windows and are fetched again below before use.
    WindowRegistry::clear();
    DocumentsWindowsRegister();
    PartiesWindowsRegister();
    // Comes after the regular registration, so that this entry, which yields no window, is the one
    // in force for the editor.
    WindowRegistry::add("frmDocumento", [] { return nullptr; });
    nuovo = WindowRegistry::get<frmDocumentoNuovo>("frmDocumentoNuovo");
    elenco = WindowRegistry::get<frmDocumenti>("frmDocumenti");
    compila("CL", 9, "Bar");
    salva();
    // The header is saved; the editor that cannot open is reported.
    EXPECT_FALSE(nuovo->isVisible());
    // The missing editor does not undo the save: the document was already written when the window
    // tried to open it.
    EXPECT_EQ(documenti(9), 1);
    // The failure is looked for in the error log, where the last line must name the window that
    // could not be opened.
    const QStringList errori = ErrorLogLines();
    ASSERT_FALSE(errori.isEmpty());
    EXPECT_TRUE(errori.last().contains("Finestra frmDocumento non disponibile")) << errori.last().toStdString();
}

}  // namespace
