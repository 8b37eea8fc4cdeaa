#include "engine/3d/Animation3D.h"

#include "engine/platform/FileUtils.h"

namespace engine {

Animation3D* Animation3D::create(const std::string& file, const std::string& name) {
    // Named animations would come from the file; OBJ models have none.
    if (!name.empty() || file.empty() || !FileUtils::getInstance()->isFileExist(file)) return nullptr;
    auto* a = new Animation3D();
    a->_name = name;
    a->_duration = 0.0f;
    a->autorelease();
    return a;
}

}  // namespace engine
