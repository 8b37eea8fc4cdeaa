#pragma once
#include <string>

#include "config/ConfigDataTemplateXml.h"

// A message of the XML message table, read from "configXml/" per language.
struct MessageTemplate {
    std::string Key;
    std::string Text;

    // The file of a language name: the Chinese and Korean files, else the plain one.
    static std::string fileForLanguage(const std::string& languageName);
    // Loads the table of the current language name, rebuilding on a change.
    static void InitData();
};
