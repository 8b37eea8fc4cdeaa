#pragma once
#include <string>

#include "config/ConfigDataTemplate.h"

// An interface text; several parts are joined by '|'.
struct TextConfig {
    std::string Key;
    std::string Text;

    static void InitData();
};
