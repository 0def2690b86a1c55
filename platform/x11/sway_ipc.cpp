/*
 * Talks to sway over its IPC socket: frames requests, decodes answers, and reads window and output
 * geometry from the JSON that sway returns. Request opens one Exchange for each message, and the
 * Exchange is a child of the caller's context. That Exchange connects, writes the message built by
 * EncodeMessage, and feeds the bytes it has gathered to DecodeAnswer until it gets a whole answer
 * or an unfit one. A socket error or the two-second timer ends it with nullopt. OuterRectOf and
 * OutputsOf then read the payloads of GetTree and GetOutputs, and MoveCommand builds a RunCommand
 * payload.
 */
#include "platform/x11/sway_ipc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::sway {

namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
// Six magic bytes plus two 32-bit numbers make a 14-byte header.
constexpr qsizetype kHeaderSize = sizeof kMagic + 2 * sizeof(std::uint32_t);
constexpr int kAnswerMs = 2000;

// The 32-bit number at the offset of the bytes, which hold it.
std::uint32_t NumberAt(const QByteArray& bytes, qsizetype offset)
{
    std::uint32_t number = 0;
    const QByteArray field = bytes.mid(offset, sizeof number);
    // A field shorter than four bytes leaves the high bytes zero. The bytes are copied in host
    // order, the same order EncodeMessage writes.
    std::memcpy(&number, field.constData(), std::min<std::size_t>(sizeof number, field.size()));
    return number;
}

QRect RectOf(const QJsonValue& value)
{
    const QJsonObject rect = value.toObject();
    return {rect.value(QLatin1String("x")).toInt(), rect.value(QLatin1String("y")).toInt(),
            rect.value(QLatin1String("width")).toInt(), rect.value(QLatin1String("height")).toInt()};
}

// The node of the tree that shows the X window, searched depth first through
// its tiled and floating children.
std::optional<QJsonObject> NodeOf(const QJsonObject& node, unsigned long xWindow)
{
    // The -1 default never equals an unsigned window id, so a node without a "window" value never
    // matches.
    if (node.value(QLatin1String("window")).toDouble(-1) == static_cast<double>(xWindow))
        return node;
    // At each level the tiled children are searched before the floating ones, and the first match
    // wins.
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
            if (auto found = NodeOf(child.toObject(), xWindow))
                return found;
        }
    }
    return std::nullopt;
}

// One request on a connection of its own; it goes once answered or given up.
class Exchange final : public QObject
{
public:
    Exchange(MessageType type, const QByteArray& message, QObject& context,
             std::function<void(std::optional<QByteArray>)> answered, const QString& socket)
        : QObject(&context), type_(type), answered_(std::move(answered))
    {
        // The message is written only once connected; it is captured by value so it outlives the
        // constructor's argument.
        connect(&socket_, &QLocalSocket::connected, this, [this, message] { socket_.write(message); });
        connect(&socket_, &QLocalSocket::readyRead, this, [this] {
            // Answers may arrive in pieces, so bytes pile up until DecodeAnswer stops returning
            // nullopt. An unfit answer reaches Finish as an empty optional.
            received_ += socket_.readAll();
            if (auto answer = DecodeAnswer(type_, received_))
                Finish(std::move(*answer));
        });
        connect(&socket_, &QLocalSocket::errorOccurred, this, [this] { Finish(std::nullopt); });
        // The timer also ends a connection that succeeded but never answers.
        connect(&timeout_, &QTimer::timeout, this, [this] { Finish(std::nullopt); });
        timeout_.setSingleShot(true);
        timeout_.start(kAnswerMs);
        socket_.connectToServer(socket);
    }

private:
    void Finish(std::optional<QByteArray> answer)
    {
        // answered_ is emptied on the first Finish, so a later error or timeout does nothing.
        if (!answered_)
            return;
        timeout_.stop();
        // Deletes itself together with its socket and timer; if the context is destroyed first,
        // the Exchange goes with it as its child.
        deleteLater();
        // Later, from the event loop: the answer may end the context, and
        // with it this exchange, whose socket is still telling of the answer.
        QMetaObject::invokeMethod(
            parent(),
            [answered = std::exchange(answered_, nullptr), answer = std::move(answer)] { answered(answer); },
            Qt::QueuedConnection);
    }

    MessageType type_;
    std::function<void(std::optional<QByteArray>)> answered_;
    QLocalSocket socket_;
    QTimer timeout_;
    QByteArray received_;
};

} // namespace

QByteArray EncodeMessage(MessageType type, const QByteArray& payload)
{
    const auto length = static_cast<std::uint32_t>(payload.size());
    const auto code = static_cast<std::uint32_t>(type);
    // Example: GetTree with payload "abc" gives the magic, the length 3, the type 4, then "abc",
    // 17 bytes in all.
    QByteArray message(kMagic, sizeof kMagic);
    message.append(reinterpret_cast<const char*>(&length), sizeof length);
    message.append(reinterpret_cast<const char*>(&code), sizeof code);
    return message + payload;
}

std::optional<std::optional<QByteArray>> DecodeAnswer(MessageType type, const QByteArray& received)
{
    if (received.size() < kHeaderSize)
        return std::nullopt;
    const std::uint32_t length = NumberAt(received, sizeof kMagic);
    // The header is judged as soon as its 14 bytes are in, so a wrong type or an oversized length
    // fails at once instead of waiting for the payload.
    if (!received.startsWith(QByteArrayView(kMagic, sizeof kMagic)) || length > kMaxPayload ||
        NumberAt(received, sizeof kMagic + sizeof length) != static_cast<std::uint32_t>(type))
        return std::optional<QByteArray>();
    // Example: a header that declares length 5 yields nullopt until 19 bytes have arrived.
    if (received.size() < kHeaderSize + static_cast<qsizetype>(length))
        return std::nullopt;
    // Any bytes beyond the declared length are ignored.
    return received.mid(kHeaderSize, length);
}

std::optional<QRect> OuterRectOf(const QByteArray& tree, unsigned long xWindow)
{
    const std::optional<QJsonObject> node = NodeOf(QJsonDocument::fromJson(tree).object(), xWindow);
    if (!node)
        return std::nullopt;
    // The title bar stands above the rectangle (its own place is given
    // relative to the workspace).
    const int titleHeight = std::max(0, RectOf(node->value(QLatin1String("deco_rect"))).height());
    return RectOf(node->value(QLatin1String("rect"))).adjusted(0, -titleHeight, 0, 0);
}

std::vector<Monitor> OutputsOf(const QByteArray& outputs)
{
    std::vector<Monitor> active;
    for (const QJsonValue& value : QJsonDocument::fromJson(outputs).array()) {
        const QJsonObject output = value.toObject();
        const QString name = output.value(QLatin1String("name")).toString();
        const QRect rect = RectOf(output.value(QLatin1String("rect")));
        // A disabled output keeps its name but shows nothing.
        if (output.value(QLatin1String("active")).toBool() && !name.isEmpty() && !rect.isEmpty())
            active.push_back({rect, rect, name});
    }
    return active;
}

QByteArray MoveCommand(unsigned long xWindow, QPoint topLeft)
{
    // Example: window 4194307 at (10, 20) gives "[id=4194307] move absolute position 10 20".
    return QStringLiteral("[id=%1] move absolute position %2 %3")
        .arg(xWindow)
        .arg(topLeft.x())
        .arg(topLeft.y())
        .toUtf8();
}

bool Available()
{
    // Only checks that the variable is set, not that the socket answers.
    return !qEnvironmentVariable("SWAYSOCK").isEmpty();
}

void Request(MessageType type, const QByteArray& payload, QObject& context,
             std::function<void(std::optional<QByteArray>)> answered, const QString& socket)
{
    new Exchange(type, EncodeMessage(type, payload), context, std::move(answered), // owned by context
                 socket.isEmpty() ? qEnvironmentVariable("SWAYSOCK") : socket);
}

} // namespace platform::sway
