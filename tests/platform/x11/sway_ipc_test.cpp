// The messages of sway's IPC protocol, byte for byte, answers whole, in part
// and unfit, the place sway gives a window, from its tree, and the places of
// its outputs.
#include "platform/x11/sway_ipc.h"

#include <QByteArray>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using platform::sway::MessageType;

// A message's header: the magic, then the length and the type in the host's order.
QByteArray Header(std::uint32_t length, std::uint32_t type)
{
    // The magic is six bytes, so with the two four-byte numbers after it every header is 14 bytes
    // long.
    QByteArray header("i3-ipc");
    for (const std::uint32_t number : {length, type}) {
        char bytes[4];
        // qToUnaligned copies the number's bytes as the host stores them, so the expected header
        // uses native byte order, not a fixed one.
        qToUnaligned(number, bytes);
        header.append(bytes, 4);
    }
    return header;
}

TEST(SwayIpcTest, MessagesAreTheMagicTheLengthTheTypeAndThePayload)
{
    // A request with no payload is the header alone: length 0, and GetTree is type 4.
    EXPECT_EQ(platform::sway::EncodeMessage(MessageType::GetTree, {}), Header(0, 4));
    const QByteArray command = platform::sway::MoveCommand(4194352, {630, -20});
    // The negative y is written with its sign, and the window id in decimal inside the brackets.
    EXPECT_EQ(command, "[id=4194352] move absolute position 630 -20");
    // The command is 43 bytes: 12 for the bracketed id, 23 for " move absolute position" and 8 for
    // " 630 -20"; RunCommand is type 0.
    EXPECT_EQ(platform::sway::EncodeMessage(MessageType::RunCommand, command), Header(43, 0) + command);
}

TEST(SwayIpcTest, AnAnswerIsTakenWholeAndAnUnfitOneRefused)
{
    const QByteArray payload = R"([{"success": true}])";
    // The payload is 19 bytes, so whole is 33: the 14-byte header, then the payload.
    const QByteArray whole = Header(payload.size(), 0) + payload;
    const struct
    {
        const char* name;
        QByteArray received;
        // An outer nullopt means more bytes are needed, an inner nullopt means the answer is
        // refused, and otherwise it holds the payload.
        std::optional<std::optional<QByteArray>> answer;
    } cases[] = {
        {"nothing yet", {}, std::nullopt},
        {"part of the header", whole.left(9), std::nullopt},
        {"the header without the payload", whole.left(14), std::nullopt},
        {"all but the last byte", whole.chopped(1), std::nullopt},
        {"whole", whole, payload},
        {"whole with more after it", whole + "i3", payload},
        {"an empty payload", Header(0, 0), QByteArray()},
        {"another type", Header(payload.size(), 4) + payload, std::optional<QByteArray>()},
        {"a wrong magic", "i4-ipc" + whole.mid(6), std::optional<QByteArray>()},
        {"longer than any tree", Header(platform::sway::kMaxPayload + 1, 0), std::optional<QByteArray>()},
        {"the longest length there is", Header(0xFFFFFFFF, 0), std::optional<QByteArray>()},
    };
    // Each answer is read expecting RunCommand, so a header of type 4 is refused; bytes after the
    // payload stay out of it; and an oversized length is refused from the header alone, before any
    // payload arrives.
    for (const auto& c : cases)
        EXPECT_EQ(platform::sway::DecodeAnswer(MessageType::RunCommand, c.received), c.answer) << c.name;
}

TEST(SwayIpcTest, AWindowsPlaceIsItsRectangleWithItsTitleBar)
{
    // A workspace on an output right of another, with a tiled window and two
    // floating ones, one with a title bar (given relative to the workspace).
    const QByteArray tree =
        R"({"id": 1, "type": "root", "window": null, "rect": {"x": 0, "y": 0, "width": 2560, "height": 1024},
      "nodes": [{"id": 3, "type": "output", "rect": {"x": 1280, "y": 0, "width": 1280, "height": 1024},
        "nodes": [{"id": 4, "type": "workspace", "rect": {"x": 1280, "y": 0, "width": 1280, "height": 1024},
          "nodes": [{"id": 6, "type": "con", "window": 2097153,
                     "rect": {"x": 1280, "y": 0, "width": 1280, "height": 1024},
                     "deco_rect": {"x": 0, "y": 0, "width": 0, "height": 0}}],
          "floating_nodes": [{"id": 7, "type": "floating_con", "window": 4194352,
                              "rect": {"x": 1800, "y": 55, "width": 259, "height": 70},
                              "deco_rect": {"x": 520, "y": 30, "width": 259, "height": 25}},
                             {"id": 8, "type": "floating_con", "window": 4194400,
                              "rect": {"x": 1500, "y": 300, "width": 400, "height": 200}}]}]}]})";
    // For the floating window with a title bar, deco_rect is shifted by the workspace's x 1280 and
    // y 0 to x 1800, y 30; the outer rectangle runs from that top to the rect's bottom, 55 + 70 =
    // 125, so its height is 95.
    const struct
    {
        const char* name;
        QByteArray tree;
        // The X window id to look for; 0 finds nothing, even though the root node's window is
        // null.
        unsigned long window;
        // nullopt when the window is absent or the tree cannot be read whole.
        std::optional<QRect> outer;
    } cases[] = {
        {"tiled", tree, 2097153, QRect(1280, 0, 1280, 1024)},
        {"floating with a title bar", tree, 4194352, QRect(1800, 30, 259, 95)},
        {"floating without one", tree, 4194400, QRect(1500, 300, 400, 200)},
        {"not in the tree", tree, 12345, std::nullopt},
        {"no window", tree, 0, std::nullopt},
        {"a tree cut short", tree.left(400), 4194352, std::nullopt},
        {"no tree", "[{\"success\": true}]", 4194352, std::nullopt},
        {"nothing", {}, 4194352, std::nullopt},
    };
    // A tree cut short and an answer that is a list instead of a node both give nullopt, not a
    // partial result.
    for (const auto& c : cases)
        EXPECT_EQ(platform::sway::OuterRectOf(c.tree, c.window), c.outer) << c.name;
}

TEST(SwayIpcTest, TheActiveOutputsWithTheirNamesAndPlaces)
{
    // Two outputs side by side, the right one scaled (its place in the
    // layout's logical pixels), and a disabled one, which keeps a name.
    const QByteArray outputs =
        R"([{"id": 3, "type": "output", "name": "HEADLESS-1", "active": true, "primary": false, "scale": 1.0,
         "rect": {"x": 0, "y": 0, "width": 1280, "height": 1024}},
        {"id": 9, "type": "output", "name": "DP-2", "active": true, "scale": 2.0,
         "rect": {"x": 1280, "y": 0, "width": 960, "height": 540}},
        {"id": 0, "type": "output", "name": "HDMI-A-1", "active": false,
         "rect": {"x": 0, "y": 0, "width": 0, "height": 0}}])";
    using Outputs = std::vector<std::pair<QString, QRect>>;
    const struct
    {
        const char* name;
        QByteArray answer;
        // Names with their geometry, in the answer's order; inactive outputs, outputs without a
        // name and outputs without a width and height are left out.
        Outputs expected;
    } cases[] = {
        {"active ones only",
         outputs,
         {{"HEADLESS-1", QRect(0, 0, 1280, 1024)}, {"DP-2", QRect(1280, 0, 960, 540)}}},
        {"no name or no size",
         R"([{"active": true, "rect": {"x": 0, "y": 0, "width": 10, "height": 10}},
                                  {"name": "X", "active": true, "rect": {"x": 0, "y": 0}}])",
         {}},
        {"cut short", outputs.left(120), {}},
        {"no list", R"({"name": "HEADLESS-1", "active": true})", {}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        Outputs got;
        // DP-2's geometry is its rect as given, 960 by 540, not multiplied by its scale of 2.
        for (const platform::Monitor& output : platform::sway::OutputsOf(c.answer)) {
            // The work area is expected to equal the geometry, with nothing reserved from it.
            EXPECT_EQ(output.workArea, output.geometry) << c.name;
            got.emplace_back(output.name, output.geometry);
        }
        // An answer cut short, one that is not a list, or an empty one yields no outputs at all.
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

} // namespace
