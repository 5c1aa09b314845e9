#pragma once

#include <QString>
#include <functional>

#include "exchange/flussi/FlussiInfoRiv.h"

// The checks a received flow file passes before its import.

// Rewrites the file with its NUL characters turned into blanks and without blank or repeated
// lines (judged with the blanks around them removed, over the whole file). Each distinct
// dropped line is one error-log line under "Controllo Bolla", with " (N volte)" when it was
// dropped more than once. Lines may end in CR LF, LF or CR; each kept line is written back as
// it was read, ended by CR LF. The new content is written beside the file and takes its place
// in one step: a failure (thrown to the caller) leaves the file whole.
//
// The file is read a block at a time and no line is held longer than FlussoRigaMassima(): a
// longer line (a file that is no flow, or has no line ends) refuses the file, which is left as
// it was; the result is then false and perche, when given, says why.
//
// The memory stays bounded whatever the file: the lines compared are the first
// FlussoRigheDiverseMassime() distinct ones; a line first met after them is kept without being
// compared with the later ones (its own repeats stay), and one error-log line says how many were
// left so. Only the first FlussoScartiMassimi() distinct dropped lines have a line of their own;
// the others are counted in one line.
bool FlussoCaratteriCheck(const QString& FilePath, QString* perche = nullptr);
qsizetype FlussoRigheDiverseMassime();
qsizetype FlussoScartiMassimi();

// The longest line a received flow may have: the longest record layout and a margin.
qsizetype FlussoRigaMassima();

// Sets a received file (or archive) aside: its last three characters become "ERR" in its
// folder, replacing an older file of that name. The activity line "Flusso <name> rinominato in
// .ERR: <why>" and an error-log line under the procedure's name tell it. False when the file
// kept its name (reported too).
bool FlussoMettiDaParte(const QString& FilePath, const QString& perche, const QString& procedura, const MsgAddFn& MsgAdd);
// The same lines for a file already set aside by someone else.
void FlussoMessoDaParteSegnala(const QString& FilePath, const QString& perche, const QString& procedura, const MsgAddFn& MsgAdd);

// The file belongs to the distributor whose trade code its first line carries (characters 3
// to 5). The current distributor's own file stays. A code of no distributor sets the file aside
// as ".ERR"; another distributor's file moves into that distributor's INPUT folder, unless a
// file of that name waits there already: it is never replaced, and the file is set aside as
// ".ERR" instead. Activity lines go to MsgAdd; inputRefresh is called after a move. Any other
// failure (an empty file included) leaves the file where it is, reported under
// "Errore nel contrllo codice Fieg". True when the file was set aside; a code of no
// distributor then also names the file in an activity line and the error log.
bool FlussoCodiceFIEGCheck(qint32 IDDLCorrente, const QString& FilePath, const QString& FileName, const MsgAddFn& MsgAdd,
                           const std::function<void()>& inputRefresh = {});

// The duplicate notes among the waiting files of a folder: a file of the extension whose
// content equals that of an earlier one (in name order) is set aside as ".ERR", with an
// activity line. Reported under "EliminaBollaDoppia".
void EliminaBollaDoppia(qint32 IDDL, const QString& cartella, const QString& InforivFlussoExt, const MsgAddFn& MsgAdd);
