#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

// The clean-up of old data, area by area. Each area deletes what lies between a start day and
// its cut-off day; a database area runs in one transaction of its own on a connection of its
// own (all of it goes, or nothing), a file area deletes the files one by one. A failure is
// reported under the area's operation name and gives false; the other areas are not touched.

struct AreaPulizia {
    int indice;               // the index of the area's box, also the events agent's
    const char* didascalia;   // the box's caption
    int giorni;               // retention in days; 0 for two calendar years
    const char* operazione;   // the name its failures are reported under
    const char* inizio;       // the lines the window lists
    const char* riuscita;
    const char* fallita;
};

// The areas in ascending index (index 1 has none).
const QList<AreaPulizia>& AreePulizia();
const AreaPulizia* AreaPuliziaDi(int indice);

// The reference day minus the area's retention; two years back keep day and month, 29 February
// giving 28 February.
QDate PuliziaDataLimite(const AreaPulizia& area, const QDate& riferimento);

// What an area tells its window while it runs; any member may be empty.
struct PuliziaOsservatore {
    std::function<void(const QString&)> riga;     // a line of the list (the file areas' files)
    std::function<void(bool)> avanzamento;        // the progress bar shown (true) or hidden
    std::function<void(int)> massimo;             // its maximum
    std::function<void(int)> posizione;           // its value
    std::function<void()> eventi;                 // let pending window events run
};

// Runs the area from dal to al (days; a row's stamp counts up to al at 00:00:00, a file's
// last change by its day). tipo is the document-type word of the documents area: "BC", "RR" or
// empty (any case) for the delivery and returns notes; another word fails the area. True when
// the area was cleaned.
bool PuliziaAreaEsegui(int indice, const QDate& dal, const QDate& al, const QString& tipo,
                       const PuliziaOsservatore& osservatore = {});
