#pragma once
#include <string>

#include "config/ConfigDataTemplate.h"

// An identity of the application towards outside services, keyed
// "<store target>:<name>" ("Google:THIS_APP_ID").
struct CommonTemplate {
    std::string Key;
    std::string Value;

    static void InitData();
    // The value of `key`'s row; "" when there is none.
    static std::string valueOf(const std::string& key);
};
