#pragma once
#include <string>

namespace engine {
namespace skeleton {

// An event declared by the skeleton file, with the values keys inherit. Owned by the skeleton data.
struct EventData {
    explicit EventData(std::string name_) : name(std::move(name_)) {}

    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasStringValue = false;  // false when the file gives no string
};

}  // namespace skeleton
}  // namespace engine
