#pragma once
#include <map>
#include <string>
#include <utility>

namespace engine {
namespace skeleton {

class Attachment;
class Skeleton;

// A named set of attachments keyed by (slot index, attachment name). Retains its attachments;
// owned by the skeleton data.
class Skin {
public:
    using Key = std::pair<int, std::string>;

    explicit Skin(std::string name) : _name(std::move(name)) {}
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    const std::string& getName() const { return _name; }
    // Retains `attachment`; one stored earlier under the key is released.
    void addAttachment(int slotIndex, const std::string& name, Attachment* attachment);
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    const std::map<Key, Attachment*>& getAttachments() const { return _attachments; }

    // Where a slot of `skeleton` shows an attachment of `oldSkin`, shows this skin's attachment
    // of the same name instead, when this skin has one.
    void attachAll(Skeleton& skeleton, const Skin& oldSkin) const;

private:
    std::string _name;
    std::map<Key, Attachment*> _attachments;
};

}  // namespace skeleton
}  // namespace engine
