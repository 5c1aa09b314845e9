#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Caratteri;
class Connection;
class QPainter;

// The address labels and the customer card sheets: the lists, the texts of a label and how a
// label is painted. No widget; the windows (frmEtichetteIndirizzi, frmStampaTesserino) lay the
// labels out with FoglioEtichette. Failures are thrown to the caller's procedure.

// The parties with their type; tipo is the type's Descrizione, empty for every type. Each row is
// handed over as its list cells: IDSoggetto, RagioneSociale, Citta, Indirizzo, CAP, Prov.
void IndirizziCerca(Connection& cn, const QString& tipo, const std::function<void(const QStringList&)>& riga);
// The prepaid cards with their holders (vClientiBadge), as above: codbadge, IDSoggetto,
// RagioneSociale, Citta, Indirizzo, CAP, Prov.
void TessereCerca(Connection& cn, const QString& tipo, const std::function<void(const QStringList&)>& riga);

// The three lines of a party's address label: the name, the street and the town, each followed
// by two blanks; the town line empty when CAP, Citta and Prov all are. False when the party is
// not there (the lines untouched).
bool IndirizzoTestiLeggi(Connection& cn, int IDSoggetto, QString righe[3]);
// The holder's name of a card followed by two blanks; false when the card is not there.
bool TesseraTestoLeggi(Connection& cn, const QString& codbadge, QString* riga);

// An address label at (x, y): the three lines 20 pixels apart, at 11 points, or at 8, 9 and 9
// when the name line (with its two blanks) is longer than 25 characters.
void IndirizzoDisegna(Caratteri& caratteri, QPainter* p, int x, int y, const QString righe[3]);
// A card at (x, y): the code's bars at (x + 60, y + 20), a white band over their upper 30
// pixels, and the holder's name (trimmed, cut to 35) at 8 points from TitolareX.
void TesseraDisegna(Caratteri& caratteri, QPainter* p, int x, int y, const QString& codice, const QString& nome);
// Where the holder's name starts: x + 70 minus its trimmed length below 30 characters, x + 14 from 30.
int TitolareX(int x, const QString& nome);
