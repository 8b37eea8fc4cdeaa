#pragma once
#include <map>
#include <string>
#include <vector>

#include "host/JavaPart.h"

namespace host {

// The Java part for tests: records every request and answers from a script.
// Answers to callback requests are posted as results at once (they reach the
// native callback at the next scheduler update); unscripted codes go to the
// fallback Java part when one is set, else read "" and get no answer.
class RecordingJavaPart : public JavaPart {
public:
    enum class Method { Void, VoidCallback, RetString };
    struct Call {
        Method method;
        int code;
        int callbackCode;  // VoidCallback only (else 0)
        std::string text;
        std::string answer;  // RetString only
    };

    void actionVoid(int code, const std::string& param) override;
    void actionVoidCallback(int code, int callbackCode, const std::string& param) override;
    std::string actionRetString(int code, const std::string& param) override;

    // `cpp_action_retstring` of `code` answers `answer`.
    void setAnswer(int code, const std::string& answer);
    // A `cpp_actionvoid_callback` of `code` is answered with (its callback code, `data`,
    // `resultCode`; -1: the request's own code).
    void setCallbackAnswer(int code, const std::string& data, int resultCode = -1);
    void clearAnswers();
    void setFallback(JavaPart* fallback) { _fallback = fallback; }

    const std::vector<Call>& calls() const { return _calls; }
    std::vector<Call> callsWithCode(int code) const;
    size_t countOf(int code) const;
    // The last request, or null when none was made.
    const Call* last() const { return _calls.empty() ? nullptr : &_calls.back(); }
    void clearCalls() { _calls.clear(); }

private:
    struct CallbackAnswer {
        std::string data;
        int resultCode;
    };
    std::vector<Call> _calls;
    std::map<int, std::string> _answers;
    std::map<int, CallbackAnswer> _callbackAnswers;
    JavaPart* _fallback = nullptr;
};

}  // namespace host
