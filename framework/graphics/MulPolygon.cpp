#include "framework/graphics/MulPolygon.h"

MulPolygon::MulPolygon() = default;

MulPolygon::~MulPolygon() {
    // Unlinks the list one entry at a time: no recursion however long it is.
    std::unique_ptr<MulPolygon> rest = std::move(next);
    while (rest) rest = std::move(rest->next);
}

std::unique_ptr<MulPolygon> MulPolygon::copyList() const {
    std::unique_ptr<MulPolygon> head;
    std::unique_ptr<MulPolygon>* slot = &head;
    for (const MulPolygon* p = this; p; p = p->next.get()) {
        *slot = std::make_unique<MulPolygon>();
        (*slot)->count = p->count;
        for (int i = 0; i < MAX_POINTS; ++i) (*slot)->edges[i] = p->edges[i];
        slot = &(*slot)->next;
    }
    return head;
}
