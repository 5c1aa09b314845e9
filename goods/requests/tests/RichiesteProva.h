#pragma once

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTreeWidget>

#include "catalogue/frmTitoloSearch.h"
#include "core/lookups/ListaReport.h"
#include "goods/requests/RichiesteWindows.h"
#include "goods/tests/FinestreProva.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "tests/support/Percorsi.h"

// The request windows over the delivery-note check's shop: distributors 20 and 21, the shop's
// own party for the prints' header (a key of its own: 1 is the counter's customer), the
// templates in the program folder.
class RichiesteProvaTest : public FinestreBollaTest {
protected:
    void SetUp() override
    {
        FinestreBollaTest::SetUp();
        RichiesteWindowsRegister();
        ModelliReportCopia(folder());
        esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, Citta, Prov, Indirizzo, Cap, PartitaIVA) VALUES "
               "(900, 'ED', 'Edicola del Ponte', 'Torino', 'TO', 'Via Roma 3', '10100', '01234567890')");
    }

    // A window shown and active.
    template <class W>
    W* mostra(W* w)
    {
        w->show();
        w->activateWindow();
        EXPECT_TRUE(aspetta([w] { return w->isVisible() && w->isActiveWindow(); }));
        return w;
    }
    // The title picker that apri opens, answered with the title typed; when several rows name
    // it, the first of the list.
    void scegliTitolo(const std::function<void()>& apri, const QString& titolo)
    {
        auto* cerca = WindowRegistry::get<frmTitoloSearch>("frmTitoloSearch");
        quandoVisibile(cerca, [=] {
            cerca->activateWindow();
            aspetta([cerca] { return cerca->isActiveWindow(); });
            QTest::keyClicks(cerca->txtComboBox, titolo);
            QTest::keyClick(cerca->txtComboBox, Qt::Key_Return);
            if (cerca->isVisible())
                QTest::keyClick(cerca->lstComboBox, Qt::Key_Return);
        });
        apri();
    }

    // The keys of a list's rows, in order.
    static QStringList chiavi(const QTreeWidget* lista)
    {
        QStringList r;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            r << ListaReportChiave(lista->topLevelItem(i));
        return r;
    }
    static QTreeWidgetItem* rigaDi(const QTreeWidget* lista, int chiave)
    {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (ListaReportChiave(lista->topLevelItem(i)).toInt() == chiave)
                return lista->topLevelItem(i);
        return nullptr;
    }
    static void seleziona(QTreeWidget* lista, int chiave, const std::function<void(QTreeWidgetItem*)>& itemSelect)
    {
        QTreeWidgetItem* item = rigaDi(lista, chiave);
        lista->setCurrentItem(item);
        itemSelect(item);
    }
    static int voce(const QComboBox* c, int chiave) { return c->findData(chiave); }

    // The text of the engine's last print, read back from its PDF.
    QString pdf(ReportEngine* engine, const QString& titolo)
    {
        if (!engine)
            return QString();
        EXPECT_EQ(engine->preview() ? engine->preview()->windowTitle() : QString(), titolo);
        const QString file = folder() + "/stampa.pdf";
        EXPECT_TRUE(engine->pages().writePdf(file, titolo));
        QProcess p;
        p.start("pdftotext", {"-layout", file, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Where each text first stands in the print; -1 when missing.
    static QList<qsizetype> posizioni(const QString& testo, const QStringList& parti)
    {
        QList<qsizetype> r;
        for (const QString& p : parti)
            r << testo.indexOf(p);
        return r;
    }
    QStringList operazioniDi(const QString& tipo)
    {
        Query q(*admin, "SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = ? ORDER BY IDOperazioneLog", {tipo});
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
};
