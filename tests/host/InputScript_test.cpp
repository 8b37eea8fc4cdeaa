/*
 * Checks how the text of an input script becomes a list of steps and how durations become frames.
 * A step carries its kind and line number, and its arguments sorted into numbers, a text and a
 * target. Parsing is all or nothing: one bad line leaves the list empty and gives a message that
 * starts with the script's name and the line. Nothing is played here, so no scene or host is
 * needed.
 */
#include "host/InputScript.h"

#include <gtest/gtest.h>

namespace {

using host::InputScript;
using Kind = InputScript::Step::Kind;

TEST(InputScript, ReadsEveryStepWithItsLine) {
    const char* text =
        "# a tour\n"
        "wait 0.5\n"
        "\n"
        "tap 100 200   # the play button\n"
        "drag 1 2 3 4\n"
        "drag 1 2 3 4 1.5\n"
        "pinch 600 300 100 250 0.8 30\n"
        "key back\n"
        "key menu\n"
        "background\n"
        "screenshot main_map\n"
        "screenshot done.png\n"
        "expect-scene P014\n";
    std::vector<InputScript::Step> steps;
    std::string error;
    ASSERT_TRUE(InputScript::parse(text, "tour.txt", steps, error)) << error;
    // 13 lines less the comment and the blank one make 11 steps. The checks below index the list,
    // so a wrong count has to stop the test.
    ASSERT_EQ(steps.size(), 11u);
    EXPECT_EQ(steps[0].kind, Kind::Wait);
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[1].kind, Kind::Tap);
    EXPECT_EQ(steps[1].line, 4);
    // Exactly two numbers: the remark after the # is cut off before the arguments are read.
    EXPECT_EQ(steps[1].numbers, (std::vector<float>{100, 200}));
    // Four coordinates and the optional seconds. The drag before it has no fifth number, so the
    // count tells whether a duration was given.
    EXPECT_EQ(steps[3].numbers.size(), 5u);
    EXPECT_EQ(steps[4].kind, Kind::Pinch);
    EXPECT_EQ(steps[5].text, "back");
    EXPECT_EQ(steps[7].kind, Kind::Background);
    EXPECT_EQ(steps[8].text, "main_map.png") << "the extension is added";
    EXPECT_EQ(steps[9].text, "done.png") << "and not doubled";
    EXPECT_EQ(steps[10].kind, Kind::ExpectScene);
    EXPECT_EQ(steps[10].text, "P014");
}

TEST(InputScript, ABadStepIsReportedWithItsLine) {
    struct Row {
        const char* text;
        const char* error;
    };
    // Some rows also fix which check comes first. A wait of 1e39 is refused as a number out of
    // range before its length in seconds is looked at, and 'tap nan 2' is refused although the
    // usual C conversions accept nan.
    const Row rows[] = {
        {"wait 1\ntapp 1 2\n", "s.txt:2: unknown step 'tapp'"},
        {"tap 1\n", "s.txt:1: 'tap' needs tap X Y, got 1 value"},
        {"tap 1 2 3\n", "s.txt:1: 'tap' needs tap X Y, got 3 values"},
        {"drag 1 2 3\n", "s.txt:1: 'drag' needs drag X1 Y1 X2 Y2 [SECONDS], got 3 values"},
        {"tap 1 two\n", "s.txt:1: 'two' is not a number"},
        {"tap nan 2\n", "s.txt:1: 'nan' is not a number"},
        {"wait -1\n", "s.txt:1: a duration is 0 to 3600 seconds"},
        {"\n\nkey home\n", "s.txt:3: 'key' takes back or menu, not 'home'"},
        {"key\n", "s.txt:1: 'key' takes one word"},
        {"screenshot ../escape\n", "s.txt:1: a screenshot name is a plain file name"},
        {"screenshot a/b\n", "s.txt:1: a screenshot name is a plain file name"},
        {"screenshot .hidden\n", "s.txt:1: a screenshot name is a plain file name"},
        {"expect-scene\n", "s.txt:1: 'expect-scene' takes one word"},
        {"pinch 1 2 0 100\n", "s.txt:1: the fingers of a pinch must stay apart"},
        // Numbers no screen has (1e39 would even be infinite as a float).
        {"tap 1e39 5\n", "s.txt:1: '1e39' is not a number from -100000 to 100000"},
        {"wait 1\ndrag 0 0 -2e5 0\n", "s.txt:2: '-2e5' is not a number from -100000 to 100000"},
        {"pinch 10 10 1e300 50\n", "s.txt:1: '1e300' is not a number from -100000 to 100000"},
        {"pinch 10 10 40 50 1 7200\n", "s.txt:1: a pinch turns -3600 to 3600 degrees"},
        {"drag-node knob 1e38 0\n", "s.txt:1: '1e38' is not a number from -100000 to 100000"},
        {"wait 1e39\n", "s.txt:1: '1e39' is not a number from -100000 to 100000"},
        {"background 4000\n", "s.txt:1: a duration is 0 to 3600 seconds"},
        {"resize 10 768\n", "s.txt:1: a frame is 64 to 8192 whole pixels a side"},
        {"resize 1363.5 768\n", "s.txt:1: a frame is 64 to 8192 whole pixels a side"},
        {"resize 1363\n", "s.txt:1: 'resize' needs resize WIDTH HEIGHT, got 1 value"},
    };
    for (const Row& r : rows) {
        std::vector<InputScript::Step> steps;
        std::string error;
        EXPECT_FALSE(InputScript::parse(r.text, "s.txt", steps, error)) << r.text;
        // Compares just the beginning, up to the length of the expected text, so a message may go
        // on with more detail after it.
        EXPECT_EQ(error.compare(0, std::string(r.error).size(), r.error), 0) << "got: " << error;
        // In the first row 'wait 1' is a good step, but the bad line after it must discard it too.
        EXPECT_TRUE(steps.empty()) << "nothing runs from a script with a bad step";
    }
}

TEST(InputScript, ReadsTheNodeSteps) {
    // What one line must parse to. The name goes into the step's text, and target stays empty
    // unless a second node is named.
    struct Row {
        const char* text;
        Kind kind;
        const char* name;
        const char* target;
        std::vector<float> numbers;
    };
    // For drag-node the word after the first node decides the form: a number starts an offset,
    // anything else names the target. So 'knob 100 -20 1.5' gives three numbers and no target,
    // while 'knob bar/item_3 0.8' gives a target and one number. Optional values left out are not
    // filled in with defaults.
    const Row rows[] = {
        {"tap-node play", Kind::TapNode, "play", "", {}},
        {"tap-node bar/item_3", Kind::TapNode, "bar/item_3", "", {}},
        {"tap-node p001 0.9 0.1", Kind::TapNode, "p001", "", {0.9f, 0.1f}},
        {"drag-node knob target", Kind::DragNode, "knob", "target", {}},
        {"drag-node knob bar/item_3 0.8", Kind::DragNode, "knob", "bar/item_3", {0.8f}},
        {"drag-node knob 100 -20", Kind::DragNode, "knob", "", {100, -20}},
        {"drag-node knob 100 -20 1.5", Kind::DragNode, "knob", "", {100, -20, 1.5f}},
        {"wait-node dialog/ok", Kind::WaitNode, "dialog/ok", "", {}},
        {"wait-node dialog/ok 3", Kind::WaitNode, "dialog/ok", "", {3}},
        {"wait-scene P010HairSalon", Kind::WaitScene, "P010HairSalon", "", {}},
        {"wait-scene P014 20", Kind::WaitScene, "P014", "", {20}},
        {"expect-node star_3   # the last star", Kind::ExpectNode, "star_3", "", {}},
    };
    for (const Row& r : rows) {
        // Adds the script line to every failure in this round, so the checks below need no message
        // of their own.
        SCOPED_TRACE(r.text);
        std::vector<InputScript::Step> steps;
        std::string error;
        ASSERT_TRUE(InputScript::parse(r.text, "s.txt", steps, error)) << error;
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].kind, r.kind);
        EXPECT_EQ(steps[0].text, r.name);
        EXPECT_EQ(steps[0].target, r.target);
        // The numbers are compared exactly, so the text 0.9 has to become the very same float as
        // the literal 0.9f.
        EXPECT_EQ(steps[0].numbers, r.numbers);
    }
}

TEST(InputScript, ABadNodeStepIsReportedWithItsLine) {
    struct Row {
        const char* text;
        const char* error;
    };
    // The count in a message includes the node name: 'tap-node a 0.5' got 2 values. A point needs
    // both fractions or none. In 'drag-node knob a b' the word a is taken as the target, so b is
    // read as the seconds and refused as a number, while 'drag-node knob 10' starts an offset that
    // lacks its second half.
    const Row rows[] = {
        {"tap-node\n", "s.txt:1: 'tap-node' needs tap-node NODE [FX FY]"},
        {"tap-node a b\n", "s.txt:1: 'tap-node' needs tap-node NODE [FX FY], got 2 values"},
        {"tap-node a 0.5\n", "s.txt:1: 'tap-node' needs tap-node NODE [FX FY], got 2 values"},
        {"tap-node a 0.5 1.5\n", "s.txt:1: a point in a node is given as fractions 0 to 1 of its box"},
        {"tap-node bar//item\n", "s.txt:1: 'bar//item' is not a node name or a path of names"},
        {"expect-node /bar\n", "s.txt:1: '/bar' is not a node name or a path of names"},
        {"wait-node bar/\n", "s.txt:1: 'bar/' is not a node name or a path of names"},
        {"drag-node knob\n", "s.txt:1: 'drag-node' needs drag-node NODE (NODE | DX DY) [SECONDS], got 1 value"},
        {"drag-node knob 10\n", "s.txt:1: 'drag-node' needs drag-node NODE (NODE | DX DY) [SECONDS], got 2 values"},
        {"drag-node knob 1 2 3 4\n", "s.txt:1: 'drag-node' needs drag-node NODE (NODE | DX DY) [SECONDS], got 5"},
        {"drag-node knob a b\n", "s.txt:1: 'b' is not a number"},
        {"drag-node knob a 1 2\n", "s.txt:1: 'drag-node' needs drag-node NODE (NODE | DX DY) [SECONDS], got 4"},
        {"drag-node knob a//b\n", "s.txt:1: 'a//b' is not a node name or a path of names"},
        {"drag-node knob 1 2 -1\n", "s.txt:1: a duration is 0 to 3600 seconds"},
        {"wait-node ok 9999\n", "s.txt:1: a duration is 0 to 3600 seconds"},
        {"wait-node ok soon\n", "s.txt:1: 'soon' is not a number"},
        {"wait-scene\n", "s.txt:1: 'wait-scene' needs wait-scene NAME [SECONDS]"},
        {"wait-scene P014 1 2\n", "s.txt:1: 'wait-scene' needs wait-scene NAME [SECONDS], got 3 values"},
        {"tap 1 1\nwait-node\n", "s.txt:2: 'wait-node' needs wait-node NODE [SECONDS]"},
    };
    for (const Row& r : rows) {
        std::vector<InputScript::Step> steps;
        std::string error;
        EXPECT_FALSE(InputScript::parse(r.text, "s.txt", steps, error)) << r.text;
        // Again just the beginning is compared. Several rows rely on it by ending after the usage
        // text or after the bare count.
        EXPECT_EQ(error.compare(0, std::string(r.error).size(), r.error), 0) << r.text << "got: " << error;
        EXPECT_TRUE(steps.empty());
    }
}

TEST(InputScript, AMissingFileIsNamed) {
    std::vector<InputScript::Step> steps;
    std::string error;
    EXPECT_FALSE(InputScript::load("/nonexistent/tour.txt", steps, error));
    // A file that cannot be read has no line to point at, so the message holds the path alone.
    EXPECT_EQ(error, "/nonexistent/tour.txt: cannot read the script");
}

TEST(InputScript, DurationsBecomeWholeFrames) {
    // No time means no frame at all, so a duration of 0 does not hold up the script.
    EXPECT_EQ(InputScript::framesFor(0), 0);
    // 0.001 s at 60 frames a second is 0.06 of a frame. Plain rounding would make that 0 and the
    // step would pass without a frame.
    EXPECT_EQ(InputScript::framesFor(0.001f), 1) << "a positive duration takes at least a frame";
    // Scripts count 60 frames to a second, so half a second is 0.5 * 60 = 30.
    EXPECT_EQ(InputScript::framesFor(0.5f), 30);
    EXPECT_EQ(InputScript::framesFor(1.0f), 60);
}

}  // namespace
