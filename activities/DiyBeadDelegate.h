#pragma once

class DiyBead;

// Told by the bead designer when its dialog closes and, after a save, when the
// new bead's picture is on disk.
class DiyBeadDelegate {
public:
    virtual ~DiyBeadDelegate() = default;
    virtual void diyBeadClose(DiyBead* designer) = 0;
    virtual void diyBeadSave(DiyBead* designer) = 0;
};
