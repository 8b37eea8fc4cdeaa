#pragma once
#include <string>

#include "engine/base/Value.h"

namespace engine {

// Reads and writes XML property lists (PLIST 1.0) as Values.
//
// Reading: dict -> ValueMap, array -> ValueVector, string -> string,
// integer -> int (a number beyond int's range -> double), real -> double,
// true/false -> bool, data -> its base64 text without whitespace (a string),
// date -> its text (a string). An element of another name is a null value in a
// dict (left out when written again); inside an array it makes the document
// damaged, since leaving its slot out would move every later index. A damaged
// document, or a root of the wrong kind, gives an empty container and a log line
// naming `origin`.
//
// Writing: map keys are written sorted; int/unsigned/byte -> integer,
// float/double -> real (shortest text that reads back to the same number),
// int-key maps -> dict with decimal keys; null values are left out.
class PropertyList {
public:
    static ValueMap readMap(const std::string& xml, const std::string& origin);
    static ValueVector readVector(const std::string& xml, const std::string& origin);
    // The root value of any kind (null for a damaged document).
    static Value read(const std::string& xml, const std::string& origin);

    static std::string write(const Value& root);
};

}  // namespace engine
