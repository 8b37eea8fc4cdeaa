/*
 * Keeps a row's attributes as text and converts them at each typed read.
 */
#include "config/XmlTableAttributes.h"

#include <cstdlib>

void XmlTableAttributes::add(const std::string& name, const std::string& value) { attributes.emplace(name, value); }

std::string XmlTableAttributes::convertToString(const std::string& name) const {
    auto it = attributes.find(name);
    return it == attributes.end() ? std::string() : it->second;
}

int XmlTableAttributes::convertToInt(const std::string& name) const {
    return std::atoi(convertToString(name).c_str());
}

float XmlTableAttributes::convertToFloat(const std::string& name) const {
    return static_cast<float>(std::atof(convertToString(name).c_str()));
}

bool XmlTableAttributes::convertToBool(const std::string& name) const {
    // "true" reads as the number 0 and needs its own test; "1" and "-2" are true, "0" and "True"
    // are false.
    return convertToInt(name) != 0 || convertToString(name) == "true";
}
