#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace VelmoSMS {

// The gateway's reply read as it arrives, within a bound: the markers are looked for once per
// arrival over what is new (with the few bytes before it, so that a marker split over two
// arrivals is found), only in a reply whose status line says 200. A reply of another status,
// one that is no HTTP reply, or one that reaches the bound without a marker is a server error.
// A reply is decided when what it needs is read whole: after "600#" the credit "601#...@" is
// waited for, until it is whole, the reply ends (its stated length read, the bound reached, or
// finita()) or the exchange's time-out; a 600 whose reply ends without it keeps the last credit.
class RispostaGateway {
public:
    // The most of a reply that is read: the gateway's answers are a few dozen bytes.
    static constexpr qsizetype kMassimo = 8 * 1024;

    // Takes one arrival; true once the reply is decided (later arrivals are ignored).
    bool aggiungi(QByteArrayView arrivo);
    // Nothing more comes (the gateway closed, the socket failed, the time-out): a 600 still
    // waiting for its credit is decided without it. True when the reply is decided.
    bool finita();
    bool decisa() const { return codice_ != 0; }
    // 600, 501, 502 or 503 once decided; 0 before.
    short codice() const { return codice_; }
    // For a 600: the credit after the first "601#", up to the "@" that follows it, blanks and
    // tabs around it ignored; a field that reads as no number is 0. None when the reply does not
    // carry the field or the number does not fit 16 bits: the last credit then stays.
    std::optional<short> credito() const { return credito_; }
    qsizetype letti() const { return letto_.size(); }

    // The credit field's reading alone.
    static std::optional<short> CreditoLeggi(QByteArrayView campo);

private:
    void decidi(short codice);
    bool corpoIntero();

    QByteArray letto_;
    qsizetype cercatoFino_ = 0;  // the markers have been looked for up to here
    bool statoLetto_ = false;
    bool creditoAtteso_ = false;  // "600#" read, its credit not yet whole
    qsizetype corpo_ = -1;        // where the body starts, once the head is read
    qsizetype lunghezza_ = -1;    // the body's length, when the head states it
    bool visto_[4] = {};  // 501#, 502#, 503#, 600#
    short codice_ = 0;
    std::optional<short> credito_;
};

}  // namespace VelmoSMS
