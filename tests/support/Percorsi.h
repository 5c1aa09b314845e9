#pragma once

#include <QString>

// Where the tests find the checkout's files and the build's programs, worked out at run time: an
// absolute path written into a compile makes that compile a miss in the compiler cache of every
// other checkout.

// A file or folder of the checkout, named from its top ("Rpt", "tests/support/pg_cluster.sh").
QString Sorgente(const QString& relativo);

// The build's programs folder (the tests and the programs they start are all built into it).
QString CartellaProgrammi();

// A program of the build, by name.
QString Programma(const QString& nome);

// Copies the report templates of a folder of the checkout (the shipped ones by default) into the
// Rpt folder of a program folder, for the prints; templates already there are kept.
void ModelliReportCopia(const QString& cartellaProgramma, const QString& sorgente = Sorgente(QStringLiteral("Rpt")));
