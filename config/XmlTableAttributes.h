#pragma once
#include <map>
#include <string>

// The attributes of one row of an XML table, by name, with typed reads.
class XmlTableAttributes {
public:
    // Adds an attribute; a name already present keeps its first value.
    void add(const std::string& name, const std::string& value);
    const std::map<std::string, std::string>& values() const { return attributes; }

    // The value; "" when the row has no such attribute.
    std::string convertToString(const std::string& name) const;
    // The leading decimal number as atoi reads it; 0 when there is none.
    int convertToInt(const std::string& name) const;
    // The value as atof reads it; 0 when there is none.
    float convertToFloat(const std::string& name) const;
    // True when convertToInt is not 0, or the value is exactly "true".
    bool convertToBool(const std::string& name) const;

private:
    std::map<std::string, std::string> attributes;
};
