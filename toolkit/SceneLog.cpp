/*
 * Both call forms end in one print, where a null text becomes "(null)".
 */
#include "toolkit/SceneLog.h"

void SceneLog::operator()(const char* function, const std::string& what) const { (*this)(function, what.c_str()); }

void SceneLog::operator()(const char* function, const char* what) const {
    engine::Log::print(_priority, _tag, "%s: %s", function, what != nullptr ? what : "(null)");
}
