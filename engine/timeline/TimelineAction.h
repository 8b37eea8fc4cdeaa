#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Vector.h"
#include "engine/timeline/Timeline.h"

namespace engine {

class EventFrame;

// A named range of frames of a timeline action; `endIndex` is the frame a
// play of the section stops on.
struct TimelineSection {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

// Plays editor timelines: key-frame timelines over one frame range (frames of
// 1/60 s, times the time speed), bound on start to the target's descendants by
// action tag, cut into named sections. Usable in the action manager (it is
// done when a play that does not loop has reached its end) or by hand: started
// with a target and then moved with gotoFrameAndPause or step().
// Like every interval action, the first step after a start counts no time.
class TimelineAction : public ActionInterval {
public:
    using LastFrameCallback = std::function<void()>;
    // Gets the event frame's text and the frame (its node: frame->getNode()).
    using FrameEventCallback = std::function<void(const std::string& event, EventFrame* frame)>;

    static constexpr float DEFAULT_FRAME_INTERVAL = 1.0f / 60.0f;

    static TimelineAction* create();
    bool init();

    // How nodes carry their action tag: the integer itself stored in the
    // node's user data. Tag 0 is never bound.
    static void setNodeActionTag(Node* node, int tag);
    static int getNodeActionTag(const Node* node);

    // Same frames, speed, sections and cloned timelines (unbound); no callbacks.
    TimelineAction* clone() const override;
    // False while playing; true once the play time has reached the end frame.
    bool isDone() const override;
    // Binds every timeline to the descendant of `target` with its action tag
    // (the last one visited wins; children in order, depth first).
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float time) override;

    // Length in frames; also the end frame of a whole play.
    void setDurationInFrames(int frames);
    int getDurationInFrames() const { return _durationFrames; }
    // Factor on the time that passes (2 plays twice as fast).
    void setTimeSpeed(float speed) { _timeSpeed = speed; }
    float getTimeSpeed() const { return _timeSpeed; }
    void setFrameInterval(float seconds) { _frameInterval = seconds > 0.0f ? seconds : DEFAULT_FRAME_INTERVAL; }
    float getFrameInterval() const { return _frameInterval; }

    void gotoFrameAndPause(int frame);
    // Plays from `start` to the last frame, or to `end`; the playhead starts
    // at `current` (within start..end) when given.
    void gotoFrameAndPlay(int start, bool loop);
    void gotoFrameAndPlay(int start, int end, bool loop);
    void gotoFrameAndPlay(int start, int end, int current, bool loop);
    // Plays the section `name` from its start to its end frame; false (and
    // nothing changes) when there is no such section.
    bool play(const std::string& name, bool loop);
    void pause() { _playing = false; }
    void resume() { _playing = true; }
    bool isPlaying() const { return _playing; }
    bool isLoop() const { return _loop; }
    int getCurrentFrame() const { return _currentFrame; }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    // Seconds of play time (frames × frame interval; speed already applied).
    double getPlayTime() const { return _time; }

    void addTimeline(Timeline* timeline);
    void removeTimeline(Timeline* timeline);
    const Vector<Timeline*>& getTimelines() const { return _timelineList; }
    const std::map<int, Vector<Timeline*>>& getTimelineMap() const { return _timelineMap; }

    // Adding a name that exists replaces its range.
    void addSection(const TimelineSection& section);
    void removeSection(const std::string& name);
    bool hasSection(const std::string& name) const;
    // The section, or an empty one (0, 0) when there is none.
    TimelineSection getSection(const std::string& name) const;
    const std::vector<TimelineSection>& getSections() const { return _sections; }

    // Called each time a play reaches its end frame (every lap of a loop).
    void setLastFrameCallFunc(const LastFrameCallback& callback) { _lastFrameCallback = callback; }
    void clearLastFrameCallFunc() { _lastFrameCallback = nullptr; }
    void setFrameEventCallFunc(const FrameEventCallback& callback) { _frameEventCallback = callback; }
    void clearFrameEventCallFunc() { _frameEventCallback = nullptr; }
    // Called by event frames.
    void emitFrameEvent(EventFrame* frame);

protected:
    TimelineAction() = default;
    ~TimelineAction() override;

    // Binds the timelines of `node`'s tag to it (nothing for tag 0 or an unknown tag).
    void bindNode(Node* node, int tag);
    void unbindAll();
    // The tag of a node for binding; the user-data integer by default.
    virtual int actionTagOf(Node* node) const { return getNodeActionTag(node); }
    // Shows `frame` on every timeline: jumping there, or playing forward to it.
    void showFrame(double frame, bool jump);

    int _durationFrames = 0;
    double _time = 0.0;  // play time in seconds
    float _timeSpeed = 1.0f;
    float _frameInterval = DEFAULT_FRAME_INTERVAL;
    bool _playing = false;
    int _currentFrame = 0;
    int _startFrame = 0;
    int _endFrame = 0;
    bool _loop = false;
    std::map<int, Vector<Timeline*>> _timelineMap;
    Vector<Timeline*> _timelineList;
    std::vector<TimelineSection> _sections;
    LastFrameCallback _lastFrameCallback;
    FrameEventCallback _frameEventCallback;
    unsigned _playGeneration = 0;  // grows with every goto, so callbacks that jump are noticed
};

}  // namespace engine
