#pragma once

#include <QString>
#include <QStringList>

// Settings of the workstation that are not items of the configuration file. They live in
// "Nevari.ini" in the program folder (INI format), for example:
//
//   [Web]
//   Sito=https://...           the maker's web site
//   Supporto=https://...       its customer-support page
//   Forum=https://...          the newsagents' forum page
//   [Programmi]
//   Calcolatrice=gnome-calculator
//   CalcolatriceArgomenti=
//   InfoSistema=/usr/bin/hardinfo
//   InfoSistemaArgomenti=
//   [Aggiornamenti]
//   CartellaServer=/mnt/server/Nevari
//   [Porte]
//   COM2=/dev/ttyUSB0          the device of a serial port number (default /dev/ttyS<n-1>)
//   [Registratore]
//   Cartella=/srv/nevari       the folder of the cash register's receipt files (default the
//                              program folder)
//
// A program is an absolute path or a name looked up on the PATH; its arguments are a
// comma-separated list. Each subsystem documents the keys it reads beside its own code.
QString ImpostazioniPathGet();
QString ImpostazioneGet(const QString& chiave, const QString& predefinito = QString());
QStringList ImpostazioneListaGet(const QString& chiave);
