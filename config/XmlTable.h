#pragma once
#include <map>
#include <string>

#include "config/XmlTableAttributes.h"

// A table read from an XML file: the top element "XML_TABLE" holds one child
// element per row (any element name), keyed by the value of its first
// attribute; the first row of a key wins. Owns its rows.
class XmlTable {
public:
    using Rows = std::map<std::string, XmlTableAttributes*>;

    XmlTable() = default;
    XmlTable(const XmlTable&) = delete;
    XmlTable& operator=(const XmlTable&) = delete;
    virtual ~XmlTable();

    // Adds the rows of the file (found through the search paths). A missing,
    // empty or malformed file, or one without "XML_TABLE", adds nothing.
    void parse(std::string fileName);
    // Every row, by key.
    const Rows& queryAttributes() const { return rows; }
    // The row of a key; null when there is none.
    XmlTableAttributes* queryAttribute(std::string key) const;

private:
    Rows rows;
};
