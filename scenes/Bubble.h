#pragma once
#include "engine/base/Ref.h"

class KivSprite;

// Kind of a bubble of the bubble shooter (P006).
enum _eBubbleColor : int {
    BUBBLE_NONE = 0,
    BUBBLE_RED = 1,  // plain colours 1 to 4
    BUBBLE_YELLOW = 2,
    BUBBLE_BLUE = 3,
    BUBBLE_GREEN = 4,
    BUBBLE_RAINBOW = 5,
    BUBBLE_BOMB = 6,
    BUBBLE_PET = 7,
};

// One cell's bubble of the bubble shooter's grid. Made by P006::createBubble only
// (autoreleased); the grid holds one reference, the scene's lists more while they
// hold it. The sprite is a child of the board layer and is not retained here.
class Bubble : public engine::Ref {
public:
    Bubble(_eBubbleColor color, int row, int column, KivSprite* sprite)
        : colour(color), row(row), column(column), sprite(sprite) {}
    ~Bubble() override;

    _eBubbleColor colour;
    int row;     // from 1 at the top
    int column;  // from 1 at the left
    KivSprite* sprite;
};
