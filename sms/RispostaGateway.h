#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace VelmoSMS {

// The gateway's reply read as it arrives, within a bound: the markers are looked for once per
// arrival over what is new (with the few bytes before it, so that a marker split over two
// arrivals is found), only in a reply whose status line says 200. A reply of another status,
// one that is no HTTP reply, or one that reaches the bound without a marker is a server error.
class RispostaGateway {
public:
    // The most of a reply that is read: the gateway's answers are a few dozen bytes.
    static constexpr qsizetype kMassimo = 8 * 1024;

    // Takes one arrival; true once the reply is decided (later arrivals are ignored).
    bool aggiungi(QByteArrayView arrivo);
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

    QByteArray letto_;
    qsizetype cercatoFino_ = 0;  // the markers have been looked for up to here
    bool statoLetto_ = false;
    bool visto_[4] = {};  // 501#, 502#, 503#, 600#
    short codice_ = 0;
    std::optional<short> credito_;
};

}  // namespace VelmoSMS
