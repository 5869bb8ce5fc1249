// The link's message boxes, as a test sees them: each expected box is answered
// through the window toolkit's test interface and recorded here.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "link/communication.h"
#include "platform/ui/uitest.h"

namespace linktest {

struct MessageLog {
    std::vector<std::pair<std::string, std::string>> seen;
    MessageLog() {
        SetLinkMessageObserver([this](const std::string& t, const std::string& m) { seen.emplace_back(t, m); });
    }
    ~MessageLog() {
        SetLinkMessageObserver(nullptr);
        uitest::ClearAnswers();
    }
    // The next `count` boxes are expected: each is answered with its OK button.
    void Expect(int count = 1) {
        seen.clear();
        for (int i = 0; i < count; ++i) uitest::AnswerNextPopup(1);
    }
};

}  // namespace linktest
