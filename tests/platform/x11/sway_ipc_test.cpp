// The messages of sway's IPC protocol, byte for byte, answers whole, in part
// and unfit, and the place sway gives a window, from its tree.
#include "platform/x11/sway_ipc.h"

#include <QByteArray>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using platform::sway::MessageType;

// A message's header: the magic, then the length and the type in the host's order.
QByteArray Header(std::uint32_t length, std::uint32_t type)
{
    QByteArray header("i3-ipc");
    for (const std::uint32_t number : {length, type}) {
        char bytes[4];
        qToUnaligned(number, bytes);
        header.append(bytes, 4);
    }
    return header;
}

TEST(SwayIpcTest, MessagesAreTheMagicTheLengthTheTypeAndThePayload)
{
    EXPECT_EQ(platform::sway::EncodeMessage(MessageType::GetTree, {}), Header(0, 4));
    const QByteArray command = platform::sway::MoveCommand(4194352, {630, -20});
    EXPECT_EQ(command, "[id=4194352] move absolute position 630 -20");
    EXPECT_EQ(platform::sway::EncodeMessage(MessageType::RunCommand, command), Header(43, 0) + command);
}

TEST(SwayIpcTest, AnAnswerIsTakenWholeAndAnUnfitOneRefused)
{
    const QByteArray payload = R"([{"success": true}])";
    const QByteArray whole = Header(payload.size(), 0) + payload;
    const struct
    {
        const char* name;
        QByteArray received;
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
    const struct
    {
        const char* name;
        QByteArray tree;
        unsigned long window;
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
    for (const auto& c : cases)
        EXPECT_EQ(platform::sway::OuterRectOf(c.tree, c.window), c.outer) << c.name;
}

} // namespace
