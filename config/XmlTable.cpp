/*
 * Reads a file into memory, parses it with tinyxml2 and copies the attributes of the row elements
 * into objects of their own, kept by key until the table is destroyed.
 */
#include "config/XmlTable.h"

#include <tinyxml2.h>

#include <vector>

#include "engine/platform/FileUtils.h"

XmlTable::~XmlTable() {
    for (auto& row : rows) delete row.second;
}

void XmlTable::parse(std::string fileName) {
    const std::vector<unsigned char> data = engine::FileUtils::getInstance()->getDataFromFile(fileName);
    if (data.empty()) return;

    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(reinterpret_cast<const char*>(data.data()), data.size()) != tinyxml2::XML_SUCCESS) return;
    const tinyxml2::XMLElement* table = document.FirstChildElement("XML_TABLE");
    if (!table) return;

    for (const tinyxml2::XMLElement* element = table->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        const tinyxml2::XMLAttribute* first = element->FirstAttribute();
        // Without a first attribute there is no key.
        if (!first) continue;
        auto* attributes = new XmlTableAttributes();
        for (const tinyxml2::XMLAttribute* a = first; a; a = a->Next()) attributes->add(a->Name(), a->Value());
        // emplace does not take a repeated key, so the new object would be left without an owner;
        // this also holds for keys from an earlier parse.
        if (!rows.emplace(first->Value(), attributes).second) delete attributes;
    }
}

XmlTableAttributes* XmlTable::queryAttribute(std::string key) const {
    auto it = rows.find(key);
    return it == rows.end() ? nullptr : it->second;
}
