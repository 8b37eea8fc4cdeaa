#pragma once
#include "config/ConfigDataTemplate.h"

// The store of a table whose rows are read from an XML file: the same statics
// and Release as the compiled-in tables; Lis is not used.
template <class T>
class ConfigDataTemplateXml : public ConfigDataTemplate<T> {
public:
    ConfigDataTemplateXml() = delete;
};
