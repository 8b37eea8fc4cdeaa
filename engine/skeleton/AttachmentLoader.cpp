#include "engine/skeleton/AttachmentLoader.h"

namespace engine {
namespace skeleton {

void AttachmentLoader::configureAttachment(Attachment*) {}

}  // namespace skeleton
}  // namespace engine
