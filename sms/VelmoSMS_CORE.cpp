/*
 * Runs one SMS send or credit check as a blocking call on top of an event-driven window. Both
 * public calls end in scambio, which validates the request, fills the process-wide exchange state
 * with encoded fields, starts the window and spins the event loop until that state says finished.
 * The result code and credit are then copied into the instance. Callers must set the gateway and
 * account fields first, because they are read when the exchange starts.
 */
#include "sms/VelmoSMS_CORE.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

#include <memory>

#include "platform/Cp1252.h"
#include "sms/Costanti.h"
#include "sms/frmInvioSMS.h"

namespace {
VelmoSMS_CORE::Gateway& gatewayImpostato()
{
    static VelmoSMS_CORE::Gateway g;
    return g;
}
// True while an exchange waits: the caller's events run meanwhile and may ask for another.
bool inCorso = false;

// Digits, with one "+" in front at most: nothing else may reach the request unencoded.
bool numeroValido(const QString& numero)
{
    // A lone "+" leaves nothing after the slice and is refused. The range test accepts ASCII
    // digits only, so digits of other scripts fail too.
    const QStringView cifre = numero.startsWith(u'+') ? QStringView(numero).sliced(1) : QStringView(numero);
    if (cifre.isEmpty())
        return false;
    for (QChar c : cifre)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
}  // namespace

void VelmoSMS_CORE::impostaGateway(const Gateway& gateway)
{
    gatewayImpostato() = gateway;
}

VelmoSMS_CORE::Gateway VelmoSMS_CORE::gateway()
{
    return gatewayImpostato();
}

QString VelmoSMS_CORE::codiceErrore() const
{
    return QString::number(codiceErrore_);
}

// The code of the check is dropped: when it fails, the value returned is the credit known before,
// and codiceErrore() tells the failure.
short VelmoSMS_CORE::nSms()
{
    checkUtente();
    return nSms_;
}

void VelmoSMS_CORE::setNick(const QString& nick)
{
    nick_ = nick;
}

QString VelmoSMS_CORE::nick() const
{
    return nick_;
}

void VelmoSMS_CORE::setPass(const QString& pass)
{
    pass_ = pass;
}

QString VelmoSMS_CORE::pass() const
{
    return pass_;
}

bool VelmoSMS_CORE::setMostraPausa(const QString& valore)
{
    const QString v = valore.trimmed();
    if (v.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
        mostraPausa_ = true;
        return true;
    }
    if (v.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
        mostraPausa_ = false;
        return true;
    }
    bool ok = false;
    // Any number other than zero turns the flag on: "2" and "-0.5" give True, "0.0" gives False.
    // Empty text does not convert and is refused.
    const double n = v.toDouble(&ok);
    if (!ok)
        return false;
    mostraPausa_ = n != 0;
    return true;
}

QString VelmoSMS_CORE::mostraPausa() const
{
    return mostraPausa_ ? QStringLiteral("True") : QStringLiteral("False");
}

short VelmoSMS_CORE::checkUtente()
{
    return scambio(false, QString(), QString(), QString());
}

short VelmoSMS_CORE::inoltra(const QString& testoSMS, const QString& mittente, const QString& destinatario)
{
    return scambio(true, testoSMS, mittente, destinatario);
}

short VelmoSMS_CORE::scambio(bool invio, const QString& testo, const QString& mittente, const QString& numero)
{
    if (inCorso) {
        codiceErrore_ = VelmoSMS::kErroreServer;
        return codiceErrore_;
    }
    // A copy, since events run during the wait and may call impostaGateway; this exchange keeps
    // the settings it began with.
    const Gateway g = gatewayImpostato();
    QString destinatario = numero;
    if (invio) {
        if (destinatario.size() <= VelmoSMS::kLunghezzaMinimaNumero || !numeroValido(destinatario)) {
            codiceErrore_ = VelmoSMS::kErroreServer;
            return codiceErrore_;
        }
        // "3331234567" becomes "+393331234567"; a number already starting with "+39" is left
        // alone.
        if (!destinatario.startsWith(QStringLiteral("+39")))
            destinatario.prepend(QStringLiteral("+39"));
    }
    if (g.host.isEmpty()) {
        codiceErrore_ = VelmoSMS::kErroreServer;
        return codiceErrore_;
    }

    inCorso = true;
    VelmoSMS::StatoScambio& s = VelmoSMS::statoScambio();
    auto finestra = std::make_unique<VelmoSMS::frmInvioSMS>(g.host, g.porta, g.timeOutMs);
    if (invio && mostraPausa_ && QGuiApplication::primaryScreen()) {
        // Centres the window: a 260x80 window on a 1920x1040 area at the origin goes to (959-129,
        // 519-39) = (830, 480).
        finestra->move(QGuiApplication::primaryScreen()->availableGeometry().center() - finestra->rect().center());
        finestra->show();
        finestra->repaint();
    }
    // Account fields are encoded too, so that no "&" or "=" in them adds a field.
    s.nick = codificaTesto(nick_);
    s.pass = codificaTesto(pass_);
    if (invio) {
        s.invioSMS = QStringLiteral("SI");
        s.testoSMS = codificaTesto(testo);
        s.mittente = codificaTesto(mittente.isEmpty() ? QString::fromLatin1(VelmoSMS::kMittentePredefinito) : mittente);
        s.destinatario = destinatario;
    } else {
        s.invioSMS = QStringLiteral("NO");
    }
    finestra->inviaSMS();
    // inviaSMS clears finito before returning, and the window's reply, error or time-out handling
    // sets it again. The running timer guarantees an event that wakes this wait.
    while (!s.finito)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Taken from the shared state, so a reply without a credit yields the last one any instance
    // received.
    nSms_ = s.nSms;
    codiceErrore_ = s.codiceRisp;
    // The window goes before the flag is cleared: its destructor cuts the socket off, so no late
    // event can touch the state of the next exchange.
    finestra.reset();
    inCorso = false;
    return codiceErrore_;
}

// Percent-encodes byte by byte after the conversion to the code page: "a b" becomes "a%20b", and
// "è", byte E8, becomes "%E8". Three characters per byte is the worst case reserved.
QString VelmoSMS_CORE::codificaTesto(const QString& testo)
{
    const QByteArray bytes = Cp1252::FromUnicode(testo);
    QString out;
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        // Where char is signed, byte E8 would read as -24 and give no valid hex pair; the cast
        // keeps codes within 0 to 255.
        const int c = static_cast<unsigned char>(ch);
        if ((c >= '0' && c <= '9') || (c >= '@' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            out += QChar(c);
        else
            out += u'%' + esaDueCifre(c);
    }
    return out;
}

QString VelmoSMS_CORE::esaDueCifre(int codice)
{
    QString h = QString::number(codice, 16).toUpper();
    // Pads to two digits, so a line feed (10) gives "0A" and not "A".
    if (h.size() == 1)
        h.prepend(u'0');
    return h;
}
