#include "sms/RispostaGateway.h"

#include <algorithm>

#include "sms/Costanti.h"

namespace VelmoSMS {

namespace {

constexpr const char* kMarcatori[4] = {"501#", "502#", "503#", "600#"};
constexpr short kCodici[4] = {kAccountErrato, kErroreServer, kAccountDisabilitato, kAccettato};
constexpr qsizetype kLunghezzaMarcatore = 4;

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

// "HTTP/x.y 200 ..." (the line without its end): the status code, or -1 when it is no status line.
int statoHttp(QByteArrayView riga)
{
    if (!riga.startsWith("HTTP/"))
        return -1;
    const qsizetype spazio = riga.indexOf(' ');
    if (spazio < 0 || riga.size() < spazio + 4)
        return -1;
    int codice = 0;
    for (qsizetype i = spazio + 1; i < spazio + 4; ++i) {
        if (riga[i] < '0' || riga[i] > '9')
            return -1;
        codice = codice * 10 + (riga[i] - '0');
    }
    if (riga.size() > spazio + 4 && riga[spazio + 4] != ' ' && riga[spazio + 4] != '\r')
        return -1;
    return codice;
}

}  // namespace

std::optional<short> RispostaGateway::CreditoLeggi(QByteArrayView campo)
{
    qsizetype i = 0;
    while (i < campo.size() && blank(campo[i]))
        ++i;
    bool negativo = false;
    if (i < campo.size() && (campo[i] == '-' || campo[i] == '+'))
        negativo = campo[i++] == '-';
    long n = 0;
    for (; i < campo.size() && campo[i] >= '0' && campo[i] <= '9'; ++i) {
        n = n * 10 + (campo[i] - '0');
        if (n > 32768)
            return std::nullopt;
    }
    if (negativo)
        n = -n;
    if (n > 32767 || n < -32768)
        return std::nullopt;
    return short(n);
}

void RispostaGateway::decidi(short codice)
{
    codice_ = codice;
}

// Whether the body the head announces has arrived whole: false while the head is not read, or
// states no length (only the end of the connection ends such a reply).
bool RispostaGateway::corpoIntero()
{
    if (corpo_ < 0) {
        const qsizetype crlf = letto_.indexOf("\r\n\r\n"), lf = letto_.indexOf("\n\n");
        if (crlf < 0 && lf < 0)
            return false;
        corpo_ = (lf < 0 || (crlf >= 0 && crlf < lf)) ? crlf + 4 : lf + 2;
        const QByteArray testa = letto_.first(corpo_).toLower();
        const qsizetype campo = testa.indexOf("\ncontent-length:");
        if (campo >= 0) {
            qsizetype i = campo + 16;
            while (i < testa.size() && blank(testa[i]))
                ++i;
            qsizetype n = 0;
            bool cifre = false;
            for (; i < testa.size() && testa[i] >= '0' && testa[i] <= '9' && n <= kMassimo; ++i) {
                n = n * 10 + (testa[i] - '0');
                cifre = true;
            }
            if (cifre)
                lunghezza_ = n;
        }
    }
    return lunghezza_ >= 0 && letto_.size() - corpo_ >= lunghezza_;
}

bool RispostaGateway::finita()
{
    if (!decisa() && creditoAtteso_)
        decidi(kAccettato);
    return decisa();
}

bool RispostaGateway::aggiungi(QByteArrayView arrivo)
{
    if (decisa())
        return true;
    const qsizetype posto = kMassimo - letto_.size();
    letto_.append(arrivo.first(std::min(posto, arrivo.size())));
    if (!statoLetto_) {
        const qsizetype fineRiga = letto_.indexOf('\n');
        if (fineRiga < 0) {
            if (letto_.size() >= kMassimo)
                decidi(kErroreServer);
            return decisa();
        }
        // An error page may well hold a marker: only a reply that succeeded is read.
        if (statoHttp(QByteArrayView(letto_).first(fineRiga)) != 200) {
            decidi(kErroreServer);
            return true;
        }
        statoLetto_ = true;
        cercatoFino_ = fineRiga + 1;
    }
    const qsizetype da = std::max<qsizetype>(0, cercatoFino_ - (kLunghezzaMarcatore - 1));
    const QByteArrayView nuovo = QByteArrayView(letto_).sliced(da);
    for (int m = 0; m < 4; ++m)
        visto_[m] = visto_[m] || nuovo.indexOf(QByteArrayView(kMarcatori[m])) >= 0;
    cercatoFino_ = letto_.size();
    // Each marker tested in turn: the last one present in this order decides.
    short codice = 0;
    for (int m = 0; m < 4; ++m)
        if (visto_[m])
            codice = kCodici[m];
    if (codice == kAccettato) {
        const qsizetype inizio = letto_.indexOf("601#");
        const qsizetype chiocciola = inizio < 0 ? -1 : letto_.indexOf('@', inizio + 4);
        if (chiocciola >= 0) {
            credito_ = CreditoLeggi(QByteArrayView(letto_).sliced(inizio + 4, chiocciola - inizio - 4));
        } else if (letto_.size() < kMassimo && !corpoIntero()) {
            // The credit may still be on its way: a reply in pieces gives it later.
            creditoAtteso_ = true;
            return false;
        }
    }
    if (codice == 0 && letto_.size() >= kMassimo)
        codice = kErroreServer;  // a reply that goes on without a marker is read no further
    if (codice != 0)
        decidi(codice);
    return decisa();
}

}  // namespace VelmoSMS
