#pragma once

#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "reservations/PrenotazioniWindows.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PdfTesto.h"
#include "tests/support/Percorsi.h"

// The reservations' windows over customers 5 and 12, the daily 100 and the weekly 200 (issue
// 2000 of 1 June), the templates in the program folder, message boxes answered from a script.
class PrenotazioniProvaTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        PrenotazioniWindowsRegister();
        ModelliReportCopia(folder());
        MsgBoxScript::install();
        DatiProva::Soggetto(*admin, 5, "CL", "Bar Centrale");
        DatiProva::Soggetto(*admin, 12, "CL", "Rossi Mario");
        DatiProva::Titolo(*admin, 100, "Corriere", 2);
        DatiProva::Titolo(*admin, 200, "Settimanale", 4);
        DatiProva::Uscita(*admin, 2000, 200, "23", QDate(2024, 6, 1).startOfDay());
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        WindowRegistry::unloadAll();
        AlLavoroTest::TearDown();
    }
    template <class W>
    W* apri(const char* nome)
    {
        auto* w = WindowRegistry::get<W>(nome);
        w->show();
        EXPECT_TRUE(aspetta([w] { return w->isVisible(); }));
        return w;
    }
    QString righe(const QString& sql) { return testo("SELECT COALESCE(string_agg(r, '|' ORDER BY r), '') FROM (" + sql + ") t(r)"); }
    // The text of the engine's last print, read back from its PDF.
    QString pdf(ReportEngine* engine, const QString& titolo)
    {
        if (!engine)
            return QString();
        EXPECT_EQ(engine->preview() ? engine->preview()->windowTitle() : QString(), titolo);
        const QString file = folder() + "/stampa.pdf";
        EXPECT_TRUE(engine->pages().writePdf(file, titolo));
        return PdfTesto(file);
    }
};
