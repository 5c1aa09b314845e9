/*
 * Sorts a failed FTP operation into one cause and gives the phrase for it. The checks run in
 * order, success first, then telling reply codes, then libcurl's result, so reply 552 with
 * CURLE_PARTIAL_FILE gives DiscoPieno and not TrasferimentoInterrotto. Neither function keeps any
 * state.
 */
#include "exchange/transport/FtpCausa.h"

#include <curl/curl.h>

FtpCausa FtpCausaDa(int codiceCurl, long codiceRisposta, bool accesso)
{
    // CURLE_OK wins over any reply code passed along with it.
    if (codiceCurl == CURLE_OK)
        return FtpCausa::Nessuna;
    // The server's reply says more than libcurl's reading of it.
    if (codiceRisposta == 530 || codiceRisposta == 331 || codiceRisposta == 332 || codiceCurl == CURLE_LOGIN_DENIED)
        return FtpCausa::AccessoRifiutato;
    if (codiceRisposta == 452 || codiceRisposta == 552)
        return FtpCausa::DiscoPieno;
    switch (codiceCurl) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return FtpCausa::ServerIrraggiungibile;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
        // Without a telling reply code, a timeout during login counts as a server not reached;
        // after login the same code counts as a transfer broken off.
        return accesso ? FtpCausa::ServerIrraggiungibile : FtpCausa::TrasferimentoInterrotto;
    case CURLE_REMOTE_ACCESS_DENIED:
        // The change into a folder is the request that libcurl reports so.
        return FtpCausa::CartellaMancante;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_UPLOAD_FAILED:
    case CURLE_ABORTED_BY_CALLBACK:
        return accesso ? FtpCausa::ServerIrraggiungibile : FtpCausa::TrasferimentoInterrotto;
    default:
        return FtpCausa::Altro;
    }
}

QString FtpCausaTesto(FtpCausa causa)
{
    switch (causa) {
    case FtpCausa::Nessuna:
        return QString();
    case FtpCausa::ServerIrraggiungibile:
        return QStringLiteral("Server non raggiungibile");
    case FtpCausa::AccessoRifiutato:
        return QStringLiteral("Accesso rifiutato dal server");
    case FtpCausa::CartellaMancante:
        return QStringLiteral("Cartella non trovata sul server");
    case FtpCausa::TrasferimentoInterrotto:
        return QStringLiteral("Trasferimento interrotto");
    case FtpCausa::DiscoPieno:
        return QStringLiteral("Spazio su disco esaurito");
    case FtpCausa::Altro:
        // The switch has no default label, so a compiler can warn when a new enumerator is left
        // out; such a value would get the general text below.
        break;
    }
    return QStringLiteral("Errore del server FTP");
}
