/*
 * Finds scene nodes by name or by a path of names, and reports where they are and whether they can
 * be seen. A search first collects the extra names that layout tables give to nodes, then narrows
 * a set of matches one path part at a time. It succeeds only when exactly one node is left;
 * otherwise it returns null and explains why in the optional error text. The visibility lookup
 * builds on this search in the running scene and adds the node's state.
 */
#include "host/NodeFinder.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/core/Director.h"
#include "engine/math/Mat4.h"
#include "framework/nodes/KivBase.h"
#include "framework/nodes/KivLayerJson.h"

namespace host {

using engine::Node;

// "bar/item_3" gives bar and item_3. An empty part anywhere fails and leaves the list empty, so
// "", "/a", "a/" and "a//b" are all refused.
bool NodeFinder::splitPath(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (name.empty()) {
            names.clear();
            return false;
        }
        names.push_back(name);
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

namespace {

// The names layout tables give nodes of a tree, beside the nodes' own names.
using Aliases = std::unordered_multimap<Node*, std::string>;

// Walks the whole tree, root included, and takes the keys of every layout in it. A multimap is
// used because several tables may name the same node. The keys are raw pointers, so the result
// must not outlive a change to the tree.
Aliases tableNames(Node* root) {
    Aliases aliases;
    std::deque<Node*> queue{root};
    while (!queue.empty()) {
        Node* n = queue.front();
        queue.pop_front();
        if (auto* layout = dynamic_cast<KivLayerJson*>(n)) {
            for (int i = 0; i < layout->getSubNodeCount(); ++i) {
                const char* key = layout->getSubKeyByIndex(i);
                Node* named = layout->getSubNodeByIndex(i);
                if (key && named && named->getName() != key) aliases.emplace(named, key);
            }
        }
        for (Node* child : n->getChildren()) queue.push_back(child);
    }
    return aliases;
}

bool hasName(Node* n, const std::string& name, const Aliases& aliases) {
    if (n->getName() == name) return true;
    auto range = aliases.equal_range(n);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == name) return true;
    return false;
}

// Nodes below `root` (not root) with `name`, in breadth-first tree order.
std::vector<Node*> below(Node* root, const std::string& name, const Aliases& aliases) {
    std::vector<Node*> found;
    std::deque<Node*> queue;
    for (Node* child : root->getChildren()) queue.push_back(child);
    while (!queue.empty()) {
        Node* n = queue.front();
        queue.pop_front();
        // A match doesn't end the descent: its children are searched too, so nested nodes of the
        // same name are all found.
        if (hasName(n, name, aliases)) found.push_back(n);
        for (Node* child : n->getChildren()) queue.push_back(child);
    }
    return found;
}

// The nearest named ancestor of `n` below `root`, for suggesting a path.
std::string parentName(Node* root, Node* n) {
    // Looks at the nodes' own names only, not at the names from layout tables.
    for (Node* p = n->getParent(); p && p != root; p = p->getParent())
        if (!p->getName().empty()) return p->getName();
    return std::string();
}

}  // namespace

std::vector<Node*> NodeFinder::findAll(Node* root, const std::string& name) {
    if (!root) return {};
    return below(root, name, tableNames(root));
}

Node* NodeFinder::find(Node* root, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> Node* {
        if (error) *error = why;
        return nullptr;
    };
    std::vector<std::string> names;
    if (!splitPath(path, names)) return fail("'" + path + "' is not a node name or a path of names");
    if (!root) return fail("no running scene to find '" + path + "' in");
    const Aliases aliases = tableNames(root);
    // The search starts below the root, so the root's own name is never matched.
    std::vector<Node*> matches{root};
    std::string sofar;
    for (const std::string& name : names) {
        std::vector<Node*> next;
        // Matches can be nested: for "a/b" with one a inside another, a b under the inner one is
        // reached from both. Without this set it would count twice and look ambiguous.
        std::unordered_set<Node*> seen;
        for (Node* m : matches)
            for (Node* n : below(m, name, aliases))
                if (seen.insert(n).second) next.push_back(n);
        if (next.empty())
            return fail(sofar.empty() ? "no node '" + name + "'" : "no node '" + name + "' in '" + sofar + "'");
        matches.swap(next);
        sofar += (sofar.empty() ? "" : "/") + name;
    }
    if (matches.size() > 1) {
        std::string hint;
        // The first match with a named ancestor supplies the example, so two nodes item_3, one of
        // them under bar, can give the hint 'bar/item_3'.
        for (Node* m : matches) {
            std::string p = parentName(root, m);
            if (!p.empty()) {
                hint = ": give a path such as '" + p + "/" + names.back() + "'";
                break;
            }
        }
        return fail("'" + path + "' names " + std::to_string(matches.size()) + " nodes" + hint);
    }
    return matches[0];
}

Node* NodeFinder::findInRunningScene(const std::string& path, std::string* error) {
    return find(engine::Director::getInstance()->getRunningScene(), path, error);
}

Node* NodeFinder::findVisible(const std::string& path, State& state, std::string* error) {
    Node* node = findInRunningScene(path, error);
    if (!node) return nullptr;
    // Filled in before the visibility test, so the caller gets the state of a hidden node too;
    // when no node is found it stays untouched.
    state = stateOf(node);
    if (state.visible) return node;
    if (error) *error = "'" + path + "' is " + describe(node);
    return nullptr;
}

NodeFinder::State NodeFinder::stateOf(Node* node) {
    State s;
    if (!node) return s;
    const engine::Size& size = node->getContentSize();
    // The content rectangle starts at 0, 0 in the node's own space; the transform takes it to
    // world space, and the centre is taken from that result.
    s.box = engine::RectApplyTransform(engine::Rect(0, 0, size.width, size.height), node->getNodeToWorldTransform());
    s.centre = engine::Vec2(s.box.getMidX(), s.box.getMidY());
    s.visible = node->isRunning() && node->isVisibleInAllParents();
    // Other kinds of node keep the default value of the flag.
    if (KivBase* base = KivBase::convertToKivBase(node)) s.enabled = base->isEnabled();
    s.opacity = node->getDisplayedOpacity();
    return s;
}

// Uses the same two tests as the visible flag in stateOf, so the text and the flag agree; a node
// that is not running is reported as such even if it is also hidden.
std::string NodeFinder::describe(Node* node) {
    if (!node) return "not found";
    if (!node->isRunning()) return "not running";
    return node->isVisibleInAllParents() ? "visible" : "hidden";
}

}  // namespace host
