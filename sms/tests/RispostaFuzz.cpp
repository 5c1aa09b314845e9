// Fuzzing of the reading of the gateway's reply: any bytes, in arrivals of any size, are read
// within the bound and end in one of the four codes or in waiting; a decided reply stays as it
// was decided; fed whole and ended, a reply is accepted only with status 200 and "600#" within
// the bound.
#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "sms/Costanti.h"
#include "sms/RispostaGateway.h"

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

bool codiceValido(short c)
{
    return c == 0 || c == VelmoSMS::kAccettato || c == VelmoSMS::kAccountErrato || c == VelmoSMS::kErroreServer ||
           c == VelmoSMS::kAccountDisabilitato;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using VelmoSMS::RispostaGateway;
    const QByteArray in(reinterpret_cast<const char*>(data), qsizetype(size));

    // In arrivals whose sizes come from the bytes themselves.
    RispostaGateway aPezzi;
    qsizetype da = 0;
    short deciso = 0;
    while (da < in.size()) {
        const qsizetype n = 1 + (static_cast<unsigned char>(in[da]) * 37) % 97;
        const bool fatto = aPezzi.aggiungi(QByteArrayView(in).sliced(da, std::min(n, in.size() - da)));
        check(aPezzi.letti() <= RispostaGateway::kMassimo, "more than the bound held");
        check(codiceValido(aPezzi.codice()), "a code of its own");
        check(fatto == aPezzi.decisa(), "decided told as it is");
        if (deciso != 0)
            check(aPezzi.codice() == deciso, "a decided reply changed");
        deciso = aPezzi.codice();
        da += n;
    }
    check(aPezzi.credito() == std::nullopt || aPezzi.codice() == VelmoSMS::kAccettato, "a credit without 600");
    // The end of the reply decides a 600 waiting for its credit, and changes no decided reply.
    const bool finita = aPezzi.finita();
    check(finita == aPezzi.decisa(), "ended told as it is");
    if (deciso != 0)
        check(aPezzi.codice() == deciso, "a decided reply changed at its end");

    // Whole, and ended.
    RispostaGateway intera;
    intera.aggiungi(in);
    intera.finita();
    const QByteArray letto = in.left(RispostaGateway::kMassimo);
    const qsizetype fineRiga = letto.indexOf('\n');
    static const QRegularExpression stato200(QStringLiteral("^HTTP/[^ ]* 200([ \r].*)?$"), QRegularExpression::DotMatchesEverythingOption);
    const bool ok200 = fineRiga >= 0 && stato200.match(QString::fromLatin1(letto.left(fineRiga))).hasMatch();
    if (intera.codice() == VelmoSMS::kAccettato)
        check(ok200 && letto.indexOf("600#", fineRiga) >= 0, "accepted without status 200 and its marker");
    if (ok200 && letto.indexOf("600#", fineRiga) >= 0)
        check(intera.codice() == VelmoSMS::kAccettato, "a 600 within the bound not seen");
    if (in.size() >= RispostaGateway::kMassimo)
        check(intera.decisa(), "a reply at its bound still waiting");

    // The credit field alone: any bytes read as a number or as none.
    const std::optional<short> credito = RispostaGateway::CreditoLeggi(in.left(64));
    (void)credito;
    return 0;
}
