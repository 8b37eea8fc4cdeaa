/*
 * Every request ends up in one list, while the answers are looked up by code in two maps, one for
 * string requests and one for callback requests. A scripted answer keeps the request from the
 * fallback; plain void requests have no answers and go to the fallback whenever one is set.
 */
#include "host/RecordingJavaPart.h"

namespace host {

void RecordingJavaPart::actionVoid(int code, const std::string& param) {
    _calls.push_back(Call{Method::Void, code, 0, param, ""});
    if (_fallback) _fallback->actionVoid(code, param);
}

void RecordingJavaPart::actionVoidCallback(int code, int callbackCode, const std::string& param) {
    _calls.push_back(Call{Method::VoidCallback, code, callbackCode, param, ""});
    auto it = _callbackAnswers.find(code);
    if (it != _callbackAnswers.end()) {
        // Any negative result code is replaced by the request's own: code 12 scripted with -1
        // posts 12, with 0 it posts 0.
        JavaPart::postResult(callbackCode, it->second.data, it->second.resultCode < 0 ? code : it->second.resultCode);
    } else if (_fallback) {
        _fallback->actionVoidCallback(code, callbackCode, param);
    }
}

std::string RecordingJavaPart::actionRetString(int code, const std::string& param) {
    std::string answer;
    auto it = _answers.find(code);
    if (it != _answers.end())
        answer = it->second;
    else if (_fallback)
        answer = _fallback->actionRetString(code, param);
    // Recorded after the answer is known, since the entry carries it; the two void methods record
    // before they pass the request on.
    _calls.push_back(Call{Method::RetString, code, 0, param, answer});
    return answer;
}

void RecordingJavaPart::setAnswer(int code, const std::string& answer) { _answers[code] = answer; }

void RecordingJavaPart::setCallbackAnswer(int code, const std::string& data, int resultCode) {
    _callbackAnswers[code] = CallbackAnswer{data, resultCode};
}

void RecordingJavaPart::clearAnswers() {
    _answers.clear();
    _callbackAnswers.clear();
}

std::vector<RecordingJavaPart::Call> RecordingJavaPart::callsWithCode(int code) const {
    std::vector<Call> out;
    for (const Call& c : _calls)
        if (c.code == code) out.push_back(c);
    return out;
}

size_t RecordingJavaPart::countOf(int code) const {
    size_t n = 0;
    for (const Call& c : _calls) n += c.code == code ? 1 : 0;
    return n;
}

}  // namespace host
