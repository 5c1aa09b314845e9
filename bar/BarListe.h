#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class Connection;

// The bar's set-up without any window: its lists of product buttons, which list each block shows,
// and the buttons' colours. Every writer runs in one transaction of its own on the caller's
// connection; new list keys and button positions are taken under a lock of their table, so that
// two workstations never take the same one and the 50 buttons of a list are never exceeded.
// Failures are thrown.

constexpr int kMaxProdottiLista = 50;
// The colours of a new button, and what the editor shows for an empty one: dark text on the pale
// yellow, which a light cyan text on it could not be read.
constexpr int kColoreTestoLista = 0;
constexpr int kColoreSfondoLista = 12648447;

struct ListaBar {
    int IDLista = 0;
    QString Descreizione;
};
// Every list by key.
QList<ListaBar> ListeLeggi(Connection& cn);
// A new list named as given (empty is a name too): the highest key plus one, 0 for the first.
int ListaCrea(Connection& cn, const QString& nome);
// Deletes the list with its buttons; the blocks that show it keep their row and show nothing.
void ListaElimina(Connection& cn, int IDLista);

struct RigaLista {
    int IDPosizione = 0;
    int IDProdotto = 0;
    QString Descrizione;
    int ColoreRiga = kColoreTestoLista;  // the defaults when empty
    int Sfondoriga = kColoreSfondoLista;
};
// The list's buttons by position.
QList<RigaLista> ListaRigheLeggi(Connection& cn, int IDLista);

// A product the editor offers: a title of the chosen type with its latest issue's cover price.
struct ProdottoOfferto {
    int IDProd = 0;
    QString Testata;
    QVariant Prezzo;  // Null without an issue
};
// The products of the type by title, without those the list holds already (IDLista < 0: none
// left out).
QList<ProdottoOfferto> ProdottiOffertiLeggi(Connection& cn, int IDTipoProdotto, int IDLista);
// The caption of a button: the trimmed title cut or padded to 20 characters.
QString DescrizionePulsante(const QString& testata);
// Adds the products in order, each at the list's highest position plus one; stops at the 50th
// button. How many were added, and whether the limit stopped the run.
struct ProdottiAggiunti {
    int aggiunti = 0;
    bool pieno = false;
};
ProdottiAggiunti ListaProdottiAggiungi(Connection& cn, int IDLista, const QList<ProdottoOfferto>& prodotti);
// Removes the button at the position and renumbers the others 0 to n-1 in their order.
void ListaProdottoRimuovi(Connection& cn, int IDLista, int IDPosizione);
// Exchanges the buttons at da and a; false (nothing changed) when there is none at a.
bool ListaProdottoSposta(Connection& cn, int IDLista, int da, int a);

// The list a block shows: its row is replaced, or added with IDMENU 1.
void BloccoListaAssegna(Connection& cn, int IdBlocco, int IdLista);
// The block shows no list.
void BloccoListaTogli(Connection& cn, int IdBlocco);

// The colours of one button; false when the list has no button there.
bool ColoriPulsanteSalva(Connection& cn, int IDLista, int IDPosizione, int ColoreRiga, int Sfondoriga);
// The same colours for several buttons, all or none.
void ColoriPulsantiSalva(Connection& cn, int IDLista, const QList<int>& posizioni, int ColoreRiga, int Sfondoriga);

// What the product detail window passes back and forth.
extern int gBarIDProdotto;
extern QString gBarDescrizione;
extern bool gBarSalva;
