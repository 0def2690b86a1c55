/*
 * Parses server text of the form host, host:port or [address]:port into a host and a port. Builds
 * a client request packet, checks a reply and reads its transmit seconds, then turns those seconds
 * into Unix seconds and ctime text. Every parser returns an empty optional for text or a packet it
 * rejects.
 */
#include "settings/time_query.h"

#include <QtEndian>

namespace {

// Adding this modulo 2^32 is the same as subtracting 2208988800, the number of seconds from the
// NTP epoch (1900) to the Unix epoch (1970).
constexpr std::uint32_t kUnixEpochInNtpEra = 2085978496u; // 2^32 - 2208988800
constexpr int kTransmitSecondsAt = 40;

// The mode, version and stratum fields of a packet.
int Mode(std::uint8_t first)
{
    return first & 0x7;
}
int Version(std::uint8_t first)
{
    return (first >> 3) & 0x7;
}

// A port: 1 to 5 decimal digits with a value of 1 to 65535.
std::optional<int> ParsePort(QStringView text)
{
    // Text longer than five characters is rejected before the loop, so the sum cannot overflow;
    // "0" and "65536" fail the range check.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    int port = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        port = port * 10 + (c.unicode() - u'0');
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

std::optional<SntpServerText> Server(QStringView host, int port)
{
    if (host.isEmpty())
        return std::nullopt;
    return SntpServerText{host.toString(), port};
}

std::optional<SntpServerText> Server(QStringView host, QStringView port)
{
    const std::optional<int> number = ParsePort(port);
    if (!number)
        return std::nullopt;
    return Server(host, *number);
}

} // namespace

const std::vector<SntpServer>& SntpPresets()
{
    static const std::vector<SntpServer> presets{
        {QStringLiteral("Google Public NTP"), QStringLiteral("time.google.com")},
        {QT_TRANSLATE_NOOP("CPropPage6", "MFEED時刻情報提供サービス"), QStringLiteral("ntp.jst.mfeed.ad.jp")},
        {QT_TRANSLATE_NOOP("CPropPage6", "豊橋技術科学大学"), QStringLiteral("ntp.tut.ac.jp")},
        {QT_TRANSLATE_NOOP("CPropPage6", "東京大学"), QStringLiteral("ntp.nc.u-tokyo.ac.jp")},
        {QT_TRANSLATE_NOOP("CPropPage6", "東北大学"), QStringLiteral("ntp.tohoku.ac.jp")},
    };
    return presets;
}

std::optional<SntpServerText> ParseSntpServerText(QStringView text)
{
    // Examples: "[::1]:123" gives host "::1" and port 123; "[::1]" and "host" take kSntpPort;
    // "host:" and "host:abc" fail at the port; "[]" fails for its empty host.
    text = text.trimmed();
    if (text.startsWith(u'[')) {
        // "[address]" or "[address]:port"
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        const QStringView host = text.sliced(1, close - 1);
        const QStringView rest = text.sliced(close + 1);
        if (rest.isEmpty())
            return Server(host, kSntpPort);
        if (!rest.startsWith(u':'))
            return std::nullopt;
        return Server(host, rest.sliced(1));
    }
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return Server(text, kSntpPort);
    // Two or more colons outside brackets mean the whole text is the host, so "fe80::1" takes
    // kSntpPort.
    if (text.indexOf(u':', colon + 1) >= 0)
        return Server(text, kSntpPort); // a bare IPv6 address
    return Server(text.first(colon), text.sliced(colon + 1));
}

std::array<std::uint8_t, kSntpPacketSize> SntpRequest()
{
    std::array<std::uint8_t, kSntpPacketSize> request{};
    request[0] = 0x0B; // leap indicator 0, version 1, mode 3 (client)
    return request;
}

std::optional<std::uint32_t> SntpTransmitSeconds(const QByteArray& datagram)
{
    if (datagram.size() != kSntpPacketSize)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(datagram.constData());
    const int version = Version(bytes[0]);
    const int stratum = bytes[1];
    // A reply must be in server mode 4, with version 1 to 4 and stratum 1 to 15; stratum 0, and
    // any stratum above 15, are rejected.
    if (Mode(bytes[0]) != 4 || version < 1 || version > 4 || stratum < 1 || stratum > 15)
        return std::nullopt;
    // The whole seconds of the transmit timestamp are read big-endian from byte 40; zero means the
    // server sent no time.
    const std::uint32_t seconds = qFromBigEndian<std::uint32_t>(bytes + kTransmitSecondsAt);
    if (seconds == 0)
        return std::nullopt;
    return seconds;
}

std::int64_t SntpToUnixSeconds(std::uint32_t ntpSeconds)
{
    // The result always fits in 32 bits; for example, 2208988860 gives 60.
    return static_cast<std::uint32_t>(ntpSeconds + kUnixEpochInNtpEra);
}

std::optional<QString> CtimeText(std::time_t time)
{
    char text[64];
    // ctime_r needs at least 26 bytes, and its text ends in a newline, which trimmed removes.
    if (!ctime_r(&time, text))
        return std::nullopt;
    return QString::fromLatin1(text).trimmed();
}
