#pragma once
#include <string>

#include "engine/platform/JavaBridge.h"
#include "engine/platform/JniHelper.h"

#if ENGINE_HAS_JNI

namespace engine {

// The Java part reached through JNI: each call looks the static method up
// again on the class (nothing is cached), attaching the calling thread when
// needed. A missing method sends nothing and answers "". A Java exception
// thrown by the method is printed and cleared, so later JNI calls stay valid.
class JniJavaBridge : public JavaBridge {
public:
    explicit JniJavaBridge(std::string classPath);

    void actionVoid(int code, const std::string& text) override;
    void actionVoidCallback(int code, int param, const std::string& text) override;
    std::string actionRetString(int code, const std::string& text) override;

    const std::string& classPath() const { return _classPath; }

private:
    std::string _classPath;
};

}  // namespace engine

#endif  // ENGINE_HAS_JNI
