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
//   screenshot NAME                    the next frame as NAME.png in the screenshot folder
//   expect-scene NAME                  fails unless the running scene is NAME
class InputScript {
public:
    struct Step {
        enum class Kind { Wait, Tap, Drag, Pinch, Key, Background, Screenshot, ExpectScene };
        Kind kind = Kind::Wait;
        int line = 0;
        std::vector<float> numbers;
        std::string text;  // the key's name, the screenshot's file name, the scene's name
    };

    // Parses the whole text first, so a bad step stops the run before it starts.
    // False with "NAME:LINE: what is wrong" in `error`.
    static bool parse(const std::string& text, const std::string& name, std::vector<Step>& steps, std::string& error);
    static bool load(const std::string& path, std::vector<Step>& steps, std::string& error);
    // Frames a duration in seconds takes (at least 1 for a positive duration).
    static int framesFor(float seconds);
};

}  // namespace host
