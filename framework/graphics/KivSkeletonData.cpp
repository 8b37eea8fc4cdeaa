/*
 * Holds the three objects that one skeleton load produces and gives up its reference to each when
 * its own count reaches zero; the constructor adds no references.
 */
#include "framework/graphics/KivSkeletonData.h"

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/SkeletonData.h"

KivSkeletonData::KivSkeletonData(engine::skeleton::SkeletonData* skeletonData, engine::skeleton::Atlas* atlas,
                                 engine::skeleton::AtlasAttachmentLoader* attachmentLoader)
    : _skeletonData(skeletonData), _atlas(atlas), _attachmentLoader(attachmentLoader) {}

KivSkeletonData::~KivSkeletonData() {
    engine::safeRelease(_skeletonData);
    engine::safeRelease(_atlas);
    engine::safeRelease(_attachmentLoader);
}
