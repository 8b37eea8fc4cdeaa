#pragma once
#include <string>
#include <vector>

namespace host {

// A script of input steps for the headless runner (and the window), one step
// a line; '#' starts a comment. Points are design points, origin bottom-left.
//
//   wait SECONDS                       let time pass (whole 1/60 s frames)
//   tap X Y                            a finger down and up
//   drag X1 Y1 X2 Y2 [SECONDS]         one finger from one point to another (0.3 s)
//   pinch X Y FROM TO [SECONDS] [DEG]  two fingers about (X, Y), FROM apart to TO apart,
//                                      turning DEG degrees anticlockwise (0.5 s, 0)
//   key back|menu                      the Android back or menu key
//   background [SECONDS]               the app goes to the background and comes back (1 s)
//   resize WIDTH HEIGHT                the window (or the headless frame) takes that size in pixels
//   screenshot NAME                    the next frame as NAME.png in the screenshot folder
//   expect-scene NAME                  fails unless the running scene is NAME
//   tap-node NODE [FX FY]              a tap at the centre of the node NODE, or at the fractions
//                                      FX, FY (0 to 1) of its box from its lower left corner
//   drag-node NODE (NODE2 | DX DY) [SECONDS]
//                                      a drag from the node's centre to NODE2's centre, or
//                                      by (DX, DY) (0.3 s); a target that reads as a number
//                                      is an offset
//   wait-node NODE [SECONDS]           frames until NODE is visible, failing after SECONDS (5)
//   wait-scene NAME [SECONDS]          frames until the running scene is NAME, failing after SECONDS (10)
//   expect-node NODE                   fails unless NODE is there and visible
//
// NODE is a node's editor name, or a path of names ("bar/item_3") where one is not unique.
class InputScript {
public:
    struct Step {
        enum class Kind {
            Wait,
            Tap,
            Drag,
            Pinch,
            Key,
            Background,
            Resize,
            Screenshot,
            ExpectScene,
            TapNode,
            DragNode,
            WaitNode,
            WaitScene,
            ExpectNode
        };
        Kind kind = Kind::Wait;
        int line = 0;
        std::vector<float> numbers;
        std::string text;    // the key's name, the screenshot's file name, the scene's or node's name
        std::string target;  // drag-node to a node: the node it ends on (numbers then hold [SECONDS])
        std::string comment; // the last comment line above the step ("" when none)
    };

    // Parses the whole text first, so a bad step stops the run before it starts.
    // False with "NAME:LINE: what is wrong" in `error`.
    static bool parse(const std::string& text, const std::string& name, std::vector<Step>& steps, std::string& error);
    static bool load(const std::string& path, std::vector<Step>& steps, std::string& error);
    // Frames a duration in seconds takes (at least 1 for a positive duration).
    static int framesFor(float seconds);

    // Limits of wait-node and wait-scene without SECONDS.
    static constexpr float WAIT_NODE_SECONDS = 5.0f;
    static constexpr float WAIT_SCENE_SECONDS = 10.0f;
};

}  // namespace host
