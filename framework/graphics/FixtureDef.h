#pragma once
#include <cstdint>
#include <memory>

#include "engine/physics/Physics.h"

// One fixture to be made on a body: the library's definition in metres, and the file's callback
// value, which the library never sees. Entries of one body form a list; each owns the next one.
class FixtureDef {
public:
    FixtureDef();
    // Destroys the rest of the list and the shape.
    ~FixtureDef();
    FixtureDef(const FixtureDef&) = delete;
    FixtureDef& operator=(const FixtureDef&) = delete;

    // The following definition of the same body, or none.
    std::unique_ptr<FixtureDef> next;
    // Its shape (a polygon or a circle) is owned by this definition; user data stays null.
    b2FixtureDef fixture;
    // "userdataCbValue" of the file.
    int32_t callbackValue = 0;
};
