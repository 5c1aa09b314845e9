#pragma once

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QString>
#include <QVariant>
#include <functional>

#include "catalogue/products/HttpScarica.h"

// The cover photos of the issues, without windows: the reference kept in Uscite.Foto (Null, a
// picture file's path, an empty text, or "OnLine" when the photo service has it), the service's
// two list pages and its photos, and the cache of the last ten photos downloaded, kept in the
// program folder as Foto<slot>-<IDUscita>.jpg (slot 0 the newest). Every procedure that touches
// the database opens its own connection; a failure is thrown, for the caller's boundary.
namespace FotoOnLine {

// How long one request may take, the whole reply included.
constexpr int kAttesaMs = 30000;

// The folder of the shop's own cover pictures, where the file choice starts and the only place
// from which "Elimina" deletes a picture: Nevari.ini [Foto] Cartella, by default the folder
// NEVFOTO in the program folder.
QString CartellaFoto();

// The key in the service's lists: the barcode and add-on followed by zeros, 18 characters.
QString Chiave(const QString& BarcodeAddon);
// A list reply counts when, trimmed, it is not empty and its first five characters (all of it
// when shorter) are a number.
bool ListaAccettata(const QString& risposta);
// The photo's address: the service's address trimmed, the barcode, ".jpg". The barcode enters it
// only as digits: empty when, trimmed, it holds anything else.
QString IndirizzoFoto(const QString& serverUrl, const QString& BarcodeAddon);

// One GET with no headers of our own, the whole body taken (HttpScarica::Get). stato is the
// HTTP status, 0 when no answer came; errore says why whenever the reply ends in error (refused,
// time-out, an error status, a body cut short), and when the address is no http or https one.
using RispostaHttp = HttpScarica::Risposta;
RispostaHttp HttpGet(const QString& indirizzo, int attesaMs = kAttesaMs);

// The progress of a list update: the number of candidates, then every tenth count.
struct Avanzamento {
    std::function<void(int)> massimo;
    std::function<void(int)> valore;
};

// The list update over the issues without photo: all of them, or those dated from dal (the date
// alone) when it is valid. Each issue whose key the reply holds anywhere is marked "OnLine";
// the marks are written together in one transaction, only on rows still without photo. A reply
// that does not count changes nothing. Returns the number marked.
int ListaAggiorna(const QString& risposta, const QDate& dal, const Avanzamento& avanzamento = {});
// The whole update: nothing without the service's address; the list page ("/ListaFoto.asp" for
// the recent issues, "/ListaFotoCompleta.asp" for all), then ListaAggiorna. A reply other than
// status 200 does not count; no reply at all, or a list cut short, is a failure.
int AggiornaDalServizio(const QString& serverUrl, bool parziale, const Avanzamento& avanzamento = {});

// The barcode and add-on (Uscite); false when there is no such issue.
bool UscitaBarcode(int IDUscita, QString& BarcodeAddon);
// The stored Foto of the issue (null when it has none); false when there is no such issue.
bool FotoLeggi(int IDUscita, QVariant& foto);
// Writes the text as given (an empty text stays an empty text); false when there is no such issue.
bool FotoSalva(int IDUscita, const QString& percorso);
// Removes the link (Foto becomes Null); with eliminaFile, also the picture file it named, but
// only a file inside CartellaFoto; a file that cannot be deleted is reported as "Elimanafoto"
// and the link goes all the same. False when there is no such issue.
bool FotoElimina(int IDUscita, bool eliminaFile);
// Whether a stored Foto names a file that "Elimina" may delete.
bool FileEliminabile(const QString& foto);

// The file of a cache slot (0 to 9) in the program folder, empty when the slot is empty.
QString FileSlot(int slot);
// The issue of a cache file's name: the number that its digits from the seventh character form,
// 0 when there are none.
int UscitaDelFile(const QString& nome);
// The gallery's caption of an issue: its title and cover number, trimmed, two blanks apart;
// false when the issue or its title is not there.
bool Didascalia(int IDUscita, QString& testo);

// Downloads the photo of the address for the issue. It is kept only when the service answers with
// status 200 and a whole body that decodes as a picture: written as FotoTemp.jpg (under another
// name first, then renamed, so that a broken transfer never replaces a good file), the cache
// rotated by one, the photo put in slot 0 and the issue marked "OnLine". Returns the picture; throws otherwise,
// leaving the cache and the issue as they were.
QImage Scarica(const QString& indirizzo, int IDUscita, int attesaMs = kAttesaMs);

}  // namespace FotoOnLine
