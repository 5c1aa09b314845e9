#pragma once

#include <QDate>
#include <QString>
#include <optional>

class CInfoRivTable;
class Connection;

// The document types of each distributor and note type, and the lookups of a distributor's
// note. Each pair of distributor and note-type code has four TipiDocumento rows, one per
// group: "BC" delivery note, "RR" returns call-up, "RI" declared return, "RD" acknowledged
// return. Lookups run on the caller's connection (they see its uncommitted rows and leave its
// transaction as it was, even when they fail) and answer the first matching row by key; a
// missing row gives 0 and a database failure, reported under the lookup's name, std::nullopt.
// Codes are compared and stored without their trailing blanks.

// The import run's failure flag: when set, the run rolls the whole file back at its end.
// BollaGetID sets it; the import run clears it before each file.
extern bool gImportFallito;

// The type of the distributor's note-type code in the group. When there is none and the group
// is "BC" or "RD", the four types are created first (TipiDocumentoRowCreate, committed at once
// on a connection of its own) from the description of the record being applied, and looked up
// again. 0 when there is none and none was made: a group "RR" or "RI", or a record that has no
// description to give (reported by the creation).
std::optional<qint32> TipoDocumentoGetID(Connection& cn, const QString& TipoBolla, const QString& GruppoInforiv, qint32 IDDL,
                                         const CInfoRivTable& tabella);

// Stores the four types of the note type in their own transaction, keys from the counter
// "IDTipoDocumento" in the order BC, RR, RI, RD; they stay when the caller's transaction is
// rolled back. The description is the record's Descrizione for a BC record, otherwise its
// DescrizioneBolla (only TD records have one). False, with nothing stored, on any failure.
bool TipiDocumentoRowCreate(qint32 IDDL, const QString& TipoBolla, const CInfoRivTable& tabella);

// The keys of the distributor's types of the group, each followed by a comma ("1001,1005,");
// the empty text when it has none; "0" after a failure.
QString GetIDTipoDocumentoInStr(Connection& cn, const QString& GruppoInforiv, qint32 IDDL);

// The same note type as the distributor's type IDTipoDocumento, in another group.
std::optional<qint32> GetIDTipoDocumentoByIDTipoDocSorgente(Connection& cn, qint32 IDTipoDocumento, const QString& GruppoInforiv,
                                                            qint32 IDDL);

// The supplier's document of that type, number (10 digits) and date (the day, at midnight).
// BollaGetID also sets gImportFallito after a failure; DocumentoGetID leaves it alone.
std::optional<qint32> BollaGetID(Connection& cn, qint32 IDFornitore, qint32 IDTipoDocumento, qint64 Numero, const QDate& Data);
std::optional<qint32> DocumentoGetID(Connection& cn, qint32 IDFornitore, qint32 IDTipoDocumento, qint64 Numero,
                                     const QDate& Data);
