// The link's message boxes, as a test sees them: each expected box is answered
// through the window toolkit's test interface and recorded here, on its way
// through the program hooks' message.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "link/ProgramHooks.h"
#include "platform/ui/uitest.h"

namespace linktest {

struct MessageLog {
    std::vector<std::pair<std::string, std::string>> seen;
    // Records each message, then shows it as the hook in place did.
    MessageLog() : shown_(Hooks().message) {
        Hooks().message = [this](const char* title, const char* text) {
            seen.emplace_back(title ? title : "", text ? text : "");
            if (shown_) shown_(title, text);
        };
    }
    ~MessageLog() {
        Hooks().message = shown_;
        uitest::ClearAnswers();
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;
    // The next `count` boxes are expected: each is answered with its OK button.
    void Expect(int count = 1) {
        seen.clear();
        for (int i = 0; i < count; ++i) uitest::AnswerNextPopup(1);
    }

private:
    std::function<void(const char*, const char*)> shown_;
};

}  // namespace linktest
