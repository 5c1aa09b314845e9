#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;

// The inventory of other goods and its text export; no widget. The window reads the rows once
// into the working list, keeps those of the ticked stock signs, sums them and shows them; the
// export turns what the list shows into one block of fixed-width lines.

struct RigaInventario {
    QString CodArticolo;
    QString Testata;
    double PrezzoCessione = 0;
    double PrezzoNetto = 0;
    qint32 Giacenza = 0;
    double PrezzoSviluppo = 0;  // PrezzoCessione x Giacenza
};

// The rows of vStampaInventario2 of the product type, or of every type of other goods (above 7,
// not 9) for 0, by name. passo(i, n) after each row read, i from 1 to n.
QList<RigaInventario> InventarioLeggi(Connection& cn, int IDTipoProdotto, const std::function<void(int, int)>& passo);

// Which stock signs are kept; none ticked keeps every stock but 0.
struct FiltroGiacenza {
    bool Positiva = false, Zero = false, Negativa = false;
};
bool GiacenzaTenuta(qint32 giacenza, const FiltroGiacenza& filtro);

struct TotaliInventario {
    double Lordo = 0;     // PrezzoNetto x Giacenza
    double Acquisto = 0;  // PrezzoSviluppo
    qint64 Pezzi = 0;     // Giacenza
};
TotaliInventario InventarioTotali(const QList<RigaInventario>& righe);

// One list row as a line of the export: each cell after "|", cut or filled with blanks to 25.
QString InventarioRigaTesto(const QStringList& celle);
// The export's block: an empty line, the title line, an empty line, then the rows' lines (the
// heading first), each ended by CR LF, in Windows-1252.
QByteArray InventarioBlocco(const QString& tipo, const QDateTime& quando, const QList<QStringList>& righe);
// Appends the block to the file, created when missing, in one write; throws on a failure.
void InventarioAccoda(const QString& file, const QByteArray& blocco);
