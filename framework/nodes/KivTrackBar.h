#pragma once
#include <string>

#include "framework/nodes/KivLayer.h"

class KivSprite;

// A page indicator: a row of equal pictures, one per page, with a marker
// picture standing on the selected one (the picture under it is hidden). Its
// position is its centre. There is no factory: construct it and call init.
// Main thread only.
class KivTrackBar : public KivLayer {
public:
    KivTrackBar() = default;

    // The layer's initialisation, then anchor (0.5, 0.5) used for positioning.
    bool init() override;

    // Picture files of an unselected page and of the marker (copied; null
    // means not set), the pictures' scale and the gap between two pictures.
    // Rebuilds the pictures.
    void setSpriteFile(const char* normal, const char* selected, float scale, float spacing);
    // Nothing for count < 1; otherwise rebuilds and selects index 1 (the
    // second picture; with one page nothing is selected).
    void setCount(int count);
    int getCount() const { return _count; }
    int getSelectedIndex() const { return _selectedIndex; }
    // Moves the marker to picture `index`; nothing outside [0, count) or
    // while the bar has no pictures.
    void setSelectIndex(int index);
    // Removes all children and, with a count and a normal picture, makes the
    // marker (tag -1, z 1, hidden) and one picture per page (tag = index,
    // z 0) placed by the marker's size. The selected index stays.
    void recreateSprites();
    // A new bar with the same settings, pictures and selection; touch
    // settings and callbacks are always copied (the flags are not used).
    KivBase* clone(bool withTouchSettings, bool clonePlainChildren) override;

    KivSprite* getSelectedSprite() const { return _selectedSprite; }

protected:
    ~KivTrackBar() override = default;

    int _selectedIndex = -1;
    int _count = 0;
    bool _hasNormalFile = false;
    std::string _normalFile;
    bool _hasSelectedFile = false;
    std::string _selectedFile;
    float _pictureScale = 1.0f;
    float _spacing = 0.0f;
    KivSprite* _selectedSprite = nullptr;  // a child of the bar
};
