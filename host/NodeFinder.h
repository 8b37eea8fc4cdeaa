#pragma once
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {
class Node;
}

namespace host {

// Finds nodes of the running scene by their editor names, for scripts and the
// tests' scene driver. A name matches a node whose engine name it is, or that a
// layout layer's name table anywhere in the tree holds under it (nested layouts
// are layers in the tree too). A path "bar/item_3" looks for each name below the
// nodes the names before it found, for names that are not unique on their own.
// Each call walks the tree: for scripts and tests, not for game code.
class NodeFinder {
public:
    // What a driver reads of a node. Points are world design points (y up).
    struct State {
        engine::Vec2 centre;  // centre of the node's box
        engine::Rect box;     // the node's content rectangle in the world
        bool visible = false; // running, and it and its ancestors visible
        bool enabled = true;  // a framework node's enabled flag (true for others)
        int opacity = 255;    // displayed opacity
    };

    // The names of a path; false when it is empty or has an empty name ("a//b", "/a").
    static bool splitPath(const std::string& path, std::vector<std::string>& names);
    // The one node `path` names below `root` (root itself not counted), or null
    // with the reason in `error` (no such node, or more than one).
    static engine::Node* find(engine::Node* root, const std::string& path, std::string* error = nullptr);
    // Every node `name` (one name) names below `root`, in tree order, each once.
    static std::vector<engine::Node*> findAll(engine::Node* root, const std::string& name);
    // find() in the director's running scene.
    static engine::Node* findInRunningScene(const std::string& path, std::string* error = nullptr);

    // The node `path` names in the running scene when it is visible, with its
    // state in `state`; null with the reason ("no node 'x'", "'x' is hidden").
    static engine::Node* findVisible(const std::string& path, State& state, std::string* error = nullptr);

    static State stateOf(engine::Node* node);
    // "visible", "hidden", "not running", for messages.
    static std::string describe(engine::Node* node);
};

}  // namespace host
