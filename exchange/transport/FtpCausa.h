#pragma once

#include <QString>

// Why an exchange with an FTP server failed, in the words the shop is shown; the server's own
// reply goes to the error log beside it.
enum class FtpCausa {
    Nessuna,
    ServerIrraggiungibile,
    AccessoRifiutato,
    CartellaMancante,
    TrasferimentoInterrotto,
    DiscoPieno,
    Altro,
};

// The failure of the last operation of a cFTP.
struct FtpGuasto {
    FtpCausa causa = FtpCausa::Nessuna;
    QString risposta;  // the server's reply, or the network's account when the server said nothing
};

// The cause from libcurl's result, the last reply code of the server (0 when none came) and
// whether the failure came while logging in.
FtpCausa FtpCausaDa(int codiceCurl, long codiceRisposta, bool accesso);

// "Server non raggiungibile", "Accesso rifiutato dal server", "Cartella non trovata sul
// server", "Trasferimento interrotto", "Spazio su disco esaurito", "Errore del server FTP"; empty for
// Nessuna.
QString FtpCausaTesto(FtpCausa causa);
