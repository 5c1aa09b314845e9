#pragma once

// Fixed values of the exchange with the gateway.
namespace VelmoSMS {
// Sender put in when the caller gives none.
inline constexpr const char* kMittentePredefinito = "Velmotek";
inline constexpr int kPortaPredefinita = 80;
inline constexpr int kTimeOutPredefinitoMs = 30000;
// A number this long or shorter is not sent.
inline constexpr int kLunghezzaMinimaNumero = 3;

inline constexpr short kAccettato = 600;
inline constexpr short kAccountErrato = 501;
inline constexpr short kErroreServer = 502;
inline constexpr short kAccountDisabilitato = 503;
}  // namespace VelmoSMS
