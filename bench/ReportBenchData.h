// The report of the renderer's benchmarks: rows of issues grouped by distributor.
#pragma once

#include <QRandomGenerator>

#include "platform/report/RecordSet.h"
#include "platform/report/ReportTemplate.h"

namespace ReportBench {
// Supplies a benchmark with a report layout and the rows to fill it. The XML names its fields by
// the same strings that rows() declares, so renaming one there means renaming it here too; the #
// values in the footers refer to the total elements by name. tpl() parses the XML once and hands
// every caller the same template object, while rows() builds a new record set on each call.
inline const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report page="A4" margins="15 12 15 12">
  <font family="DejaVu Sans" size="9"/>
  <total name="CopieGruppo" field="Copie" reset="Distributore"/>
  <total name="ValoreGruppo" field="Valore" reset="Distributore"/>
  <total name="CopieTotali" field="Copie"/>
  <sort field="Testata"/>
  <group name="Distributore" field="Distributore">
    <header height="8"><text x="0" y="1" w="180" h="6" bold="1">Distributore: {Distributore}</text></header>
    <footer height="8">
      <text x="0" y="1" w="100" h="6" bold="1">Totale {Distributore}</text>
      <field x="100" y="1" w="30" h="6" value="#CopieGruppo" format="number" decimals="0" align="right"/>
      <field x="140" y="1" w="40" h="6" value="#ValoreGruppo" align="right"/>
    </footer>
  </group>
  <pageheader height="12">
    <text x="0" y="0" w="180" h="6" size="11" bold="1">ELENCO USCITE</text>
    <text x="0" y="6" w="70" h="5">Testata</text>
    <text x="70" y="6" w="20" h="5">Numero</text>
    <text x="90" y="6" w="25" h="5">Data</text>
    <text x="115" y="6" w="20" h="5" align="right">Copie</text>
    <text x="135" y="6" w="20" h="5" align="right">Prezzo</text>
    <text x="155" y="6" w="25" h="5" align="right">Valore</text>
    <line x1="0" y1="11.5" x2="180" y2="11.5"/>
  </pageheader>
  <detail height="5">
    <field x="0" y="0" w="70" h="5" value="Testata"/>
    <field x="70" y="0" w="20" h="5" value="Numero"/>
    <field x="90" y="0" w="25" h="5" value="DataUscita"/>
    <field x="115" y="0" w="20" h="5" value="Copie" align="right"/>
    <field x="135" y="0" w="20" h="5" value="Prezzo" align="right"/>
    <field x="155" y="0" w="25" h="5" value="Valore" align="right"/>
  </detail>
  <pagefooter height="8"><text x="0" y="2" w="180" h="5" align="right">Pagina {$PageNumber} di {$PageCount}</text></pagefooter>
  <reportfooter height="10">
    <text x="0" y="2" w="100" h="6" bold="1">Totale generale</text>
    <field x="100" y="2" w="30" h="6" value="#CopieTotali" format="number" decimals="0" align="right"/>
  </reportfooter>
</report>)";

// With n of zero or less the loop is skipped and the set has its seven fields but no rows.
inline RecordSet rows(int n)
{
    RecordSet rs;
    // addRow gives its values by position, so these declarations and the list in the loop must
    // keep the same order.
    rs.addField(QStringLiteral("Distributore"));
    rs.addField(QStringLiteral("Testata"));
    rs.addField(QStringLiteral("Numero"));
    rs.addField(QStringLiteral("DataUscita"), FieldType::Data);
    rs.addField(QStringLiteral("Copie"), FieldType::Intero);
    rs.addField(QStringLiteral("Prezzo"), FieldType::Numero);
    rs.addField(QStringLiteral("Valore"), FieldType::Numero);
    // The fixed seed makes each call with the same n draw the same data, so timings compare like
    // with like. Adding or reordering a draw changes the rows that follow.
    QRandomGenerator rng(7);
    for (int i = 0; i < n; ++i) {
        // The upper bound is excluded: copies run from 1 to 299 and cents from 50 to 1499, so
        // their product stays below 450,000 and fits an int.
        const int copies = int(rng.bounded(1, 300));
        const int cents = int(rng.bounded(50, 1500));
        // Amounts are worked out in whole cents and padded to two decimals: 3 copies at 1205 cents
        // give "12.05" and "36.15".
        rs.addRow({QStringLiteral("Distributore %1").arg(rng.bounded(8)), QStringLiteral("Testata di prova %1").arg(i),
                   QString::number(rng.bounded(1, 52)), QDate(2024, 1, 1).addDays(rng.bounded(365)), copies,
                   QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')),
                   QStringLiteral("%1.%2").arg(copies * cents / 100).arg(copies * cents % 100, 2, 10, QLatin1Char('0'))});
    }
    return rs;
}

inline ReportTemplate& tpl()
{
    static ReportTemplate t;
    // The static initialiser runs parse on the first call only, after t above has been
    // constructed.
    static const bool parsed = ReportTemplate::parse(kTemplate, QStringLiteral("Bench.rpt"), &t);
    (void)parsed;
    // The reference is not const, so a change made by one caller is seen by all later ones.
    return t;
}
}  // namespace ReportBench
