#pragma once
// Asking sway for what its X11 window manager will not do: sway, like the
// other wlroots compositors, centres each window it manages and ignores the
// places X11 clients ask for, but its IPC socket (SWAYSOCK) takes commands
// for a window named by its X window id. It also tells where its outputs are
// under the names its configuration gives them, which XWayland does not use
// for its own outputs (XWAYLAND0, XWAYLAND1 ...).
//
// The IPC protocol: each message is the magic "i3-ipc", the payload's length
// and the message type (32-bit numbers in the host's order), then the payload;
// sway answers each with a message of the same type. Requests never block:
// the answer comes in the event loop, or nothing does (no sway, a refused or
// broken connection, no answer within two seconds, an answer too large).
#include "platform/api/monitors.h"

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform::sway {

enum class MessageType : std::uint32_t
{
    RunCommand = 0,
    GetOutputs = 3,
    GetTree = 4,
};

// A message to send.
QByteArray EncodeMessage(MessageType type, const QByteArray& payload);

// The bytes received so far hold a whole answer of the type: its payload; or
// an unfit answer (another type, a wrong magic, longer than kMaxPayload):
// an empty optional in an engaged one; or too few bytes yet: nullopt.
inline constexpr std::uint32_t kMaxPayload = 64u << 20;
std::optional<std::optional<QByteArray>> DecodeAnswer(MessageType type, const QByteArray& received);

// The rectangle that sway gives the X window on the screen, its title bar
// and borders included, from the answer to GetTree; nullopt when the tree
// does not hold it (or the answer is no tree).
std::optional<QRect> OuterRectOf(const QByteArray& tree, unsigned long xWindow);

// The active outputs in the answer to GetOutputs, each with its name and its
// rectangle in the compositor's layout (its work area the same); none when the
// answer is no list of outputs.
std::vector<Monitor> OutputsOf(const QByteArray& outputs);

// The command that moves the X window's outer rectangle to the point.
QByteArray MoveCommand(unsigned long xWindow, QPoint topLeft);

// Whether a sway session's IPC socket is named (SWAYSOCK).
bool Available();

// Sends the message to the sway whose IPC socket is named (the session's,
// SWAYSOCK, where none is); `answered` gets the answer's payload, or nullopt,
// unless `context` has gone by then.
void Request(MessageType type, const QByteArray& payload, QObject& context,
             std::function<void(std::optional<QByteArray>)> answered, const QString& socket = {});

} // namespace platform::sway
