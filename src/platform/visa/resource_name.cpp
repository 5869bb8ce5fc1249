// Resource strings, find expressions and the small helpers of the back ends.
#include "platform/visa/visa_session.h"

#include <atomic>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace visa_detail {

// ---- Deadline --------------------------------------------------------------

Deadline::Deadline(ViUInt32 timeoutMs)
    : infinite_(timeoutMs == VI_TMO_INFINITE),
      end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(infinite_ ? 0 : timeoutMs)) {}

// An infinite deadline never expires. A finite one counts as expired from the exact moment end_ is
// reached.
bool Deadline::Expired() const {
    return !infinite_ && std::chrono::steady_clock::now() >= end_;
}

// Returns -1 for an infinite deadline. Otherwise the microseconds left are rounded up, so 1500 µs
// gives (1500+999)/1000 = 2 and 1 µs gives 1, not 0. A poll therefore never gets a zero wait
// before the deadline has truly passed. The result is clamped to the largest int because poll and
// epoll_wait take an int.
int Deadline::RemainingMs() const {
    if (infinite_) return -1;
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(end_ - std::chrono::steady_clock::now()).count();
    if (left <= 0) return 0;
    long long ms = (left + 999) / 1000;
    return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

// An infinite deadline (-1) or one longer than capMs yields capMs. For example, 250 ms left with a
// cap of 10 gives 10, and 4 ms left gives 4. capMs is expected to be non-negative.
int Deadline::RemainingMs(int capMs) const {
    int left = RemainingMs();
    if (left < 0 || left > capMs) return capMs;
    return left;
}

// The hook is atomic so that viSetWaitHook on one thread and waits on others each load a whole
// pointer. Null means no hook.
std::atomic<ViWaitHook> gWaitHook{nullptr};

// Only a deadline that actually reported a slice to the hook sends VI_WAIT_OVER, and it sends it
// once, when the deadline goes out of scope.
Deadline::~Deadline() {
    if (!painted_) return;
    if (ViWaitHook hook = gWaitHook.load()) hook(VI_WAIT_OVER);
}

// -1 means no cap beyond the deadline itself.
int Deadline::SliceMs() const {
    return SliceMs(-1);
}

// Computes the length of one wait. Without a hook this is the plain remaining time. The hook is
// asked VI_WAIT_QUERY only once per deadline and the answer is cached in painting_ (negative means
// not yet asked). These members and end_ change inside a const method, so they must be declared
// mutable.
int Deadline::SliceMs(int capMs) const {
    int left = capMs < 0 ? RemainingMs() : RemainingMs(capMs);
    ViWaitHook hook = gWaitHook.load();
    if (!hook) return left;
    if (painting_ < 0) painting_ = hook(VI_WAIT_QUERY) ? 1 : 0;
    if (painting_ == 0) return left;
    // Marks this deadline so the destructor later sends VI_WAIT_OVER.
    painted_ = true;
    if (!hook(VI_WAIT_SLICE)) {
        // The program is ending: a long wait (a self-test, a transfer) is cut short.
        const auto latest = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEndingWaitMs);
        // The ending limit only ever shortens the deadline: a finite end_ already earlier than now
        // plus kEndingWaitMs is kept as it is.
        if (infinite_ || latest < end_) {
            infinite_ = false;
            end_ = latest;
        }
    }
    left = capMs < 0 ? RemainingMs() : RemainingMs(capMs);
    // Caps the slice at kPaintSliceMs so the hook is called again at least that often. For
    // example, an infinite deadline (-1) yields kPaintSliceMs.
    return left < 0 || left > kPaintSliceMs ? kPaintSliceMs : left;
}

// ---- InputQueue --------------------------------------------------------------

void InputQueue::Append(const uint8_t* p, size_t n) {
    // Appends by reserving room at the tail and committing the same count.
    if (n == 0) return;
    std::memcpy(Reserve(n), p, n);
    Commit(n);
}

// n is clamped to what is stored, so consuming more than Size() just empties the queue. Once
// everything has been read, the queue is cleared.
void InputQueue::Consume(size_t n) {
    head_ += std::min(n, Size());
    if (head_ == tail_) Clear();
}

// Returns room for n bytes at the tail, and the caller then commits how many it actually wrote. A
// pointer from an earlier Reserve is invalid afterwards, because the data may move.
uint8_t* InputQueue::Reserve(size_t n) {
    if (tail_ + n > capacity_) {
        const size_t used = Size();
        // memmove is used because the unread part and the front may overlap.
        if (used + n <= capacity_) {
            // Enough room once the unread part moves to the front.
            std::memmove(data_.get(), data_.get() + head_, used);
        } else {
            // Growth is at least twofold. For example, with capacity 64K, 4K unread and 64K
            // requested, 68K does not fit, so the capacity becomes max(128K, 68K) = 128K.
            size_t capacity = std::max(capacity_ * 2, used + n);
            std::unique_ptr<uint8_t[]> bigger(new uint8_t[capacity]);
            if (used) std::memcpy(bigger.get(), data_.get() + head_, used);
            data_ = std::move(bigger);
            capacity_ = capacity;
        }
        // After either a move or a growth, the unread bytes start at the front.
        head_ = 0;
        tail_ = used;
    }
    return data_.get() + tail_;
}

// ---- Resource names ------------------------------------------------------------

namespace {

// Letter case folded the same way under every system (the C library's follows the locale,
// and under a Turkish one "instr" would not become "INSTR").
char UpperLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Works on a copy, so the caller's string keeps its case.
std::string Upper(std::string s) {
    for (char& c : s) c = UpperLetter(c);
    return s;
}

// Splits on every "::" and keeps empty fields: "A::::B" gives "A", "", "B", a trailing "::" adds
// an empty last field, and text with no "::" yields one field. A single ':' does not split.
std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t pos = text.find("::", start);
        if (pos == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, pos - start));
        start = pos + 2;
    }
}

// "TCPIP", "TCPIP0", "USB", "USB3": the interface keyword with an optional board number.
bool InterfaceIs(const std::string& field, const char* keyword) {
    // The keyword prefix is compared case-insensitively, and everything after it must be digits.
    // At most three digits are allowed, so "USB999" passes while "USB1000" and "USBX" do not.
    const std::string up = Upper(field);
    const size_t n = std::strlen(keyword);
    if (up.compare(0, n, keyword) != 0) return false;
    for (size_t i = n; i < up.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(up[i]))) return false;
    return up.size() - n <= 3;
}

}  // namespace

// Hexadecimal number of at most 4 digits, "0x" optional.
bool ParseHex16(const std::string& text, uint16_t* out) {
    std::string s = text;
    // "0x" is removed only when something follows it. A bare "0x" stays as it is and then fails on
    // the 'x'.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = s.substr(2);
    // At most four digits, leading zeros included, so the value never exceeds 0xFFFF and the cast
    // loses nothing. "00001" is rejected. On failure *out is left untouched.
    if (s.empty() || s.size() > 4) return false;
    unsigned value = 0;
    for (char c : s) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        value = value * 16 + static_cast<unsigned>(
                                 std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (UpperLetter(c) - 'A' + 10));
    }
    *out = static_cast<uint16_t>(value);
    return true;
}

bool ParseResourceName(const std::string& text, ResourceName* out) {
    if (text.empty() || text.size() > 255) return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    const std::vector<std::string> f = SplitFields(text);
    if (f.size() == 4 && InterfaceIs(f[0], "TCPIP") && Upper(f[3]) == "SOCKET") {
        const std::string& host = f[1];
        if (host.empty() || host.size() > 253) return false;
        for (char c : host)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '_'))
                return false;
        const std::string& port = f[2];
        // The five-digit limit keeps the accumulated value below 100000, so the int cannot
        // overflow before the range check.
        if (port.empty() || port.size() > 5) return false;
        int value = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return false;
        out->kind = ResourceName::Kind::Tcp;
        out->host = host;
        out->port = value;
        return true;
    }
    // For example, "usb::0x1ab::2::A1::raw" gives Usb, vendor 0x1AB, model 0x2 and serial "A1".
    // The keywords are case-insensitive, while the serial keeps its case.
    if (f.size() == 5 && InterfaceIs(f[0], "USB") && Upper(f[4]) == "RAW") {
        uint16_t vendor, model;
        if (!ParseHex16(f[1], &vendor) || !ParseHex16(f[2], &model)) return false;
        const std::string& serial = f[3];
        if (serial.empty() || serial.size() > 126) return false;
        // The serial also names a socket file of the virtual bus: no path characters.
        for (char c : serial)
            if (c == '/' || c == '\\' || c == ' ') return false;
        if (serial == "." || serial == "..") return false;
        out->kind = ResourceName::Kind::Usb;
        out->vendor = vendor;
        out->model = model;
        out->serial = serial;
        return true;
    }
    return false;
}

// Always writes the board-less "USB::" form with four uppercase hex digits. For example, (0x1AB,
// 0x2, "A1") gives "USB::0x01AB::0x0002::A1::RAW", which ParseResourceName accepts again whenever
// the serial passes its checks. The fixed part is 21 characters, well inside head.
std::string UsbResourceText(uint16_t vendor, uint16_t model, const std::string& serial) {
    char head[32];
    std::snprintf(head, sizeof head, "USB::0x%04X::0x%04X::", vendor, model);
    return std::string(head) + serial + "::RAW";
}

// ---- Find expressions ------------------------------------------------------------

struct FindExpression::Node {
    // Or and And use both children, while Not uses only left. Eq and Ne are leaves that carry attr
    // plus either text (when isText is set) or number.
    enum class Op { Or, And, Not, Eq, Ne } op = Op::Eq;
    std::unique_ptr<Node> left, right;
    ViAttr attr = 0;
    bool isText = false;
    uint32_t number = 0;
    std::string text;
};

FindExpression::FindExpression() = default;
FindExpression::~FindExpression() = default;

namespace {

// A recursive-descent parser with the precedence ! above && above ||. It keeps a reference to the
// string, which must outlive the parser.
class ConditionParser {
public:
    using Node = FindExpression::Node;
    explicit ConditionParser(const std::string& s) : s_(s) {}

    // Fails when anything but spaces follows the parsed expression, as in "VI_ATTR_MANF_ID==0x1
    // junk".
    std::unique_ptr<Node> ParseAll() {
        auto n = ParseOr();
        SkipSpace();
        if (!n || pos_ != s_.size()) return nullptr;
        return n;
    }

private:
    void SkipSpace() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    // Matches the token literally after skipping spaces, with no check for a word boundary after
    // it.
    bool Take(const char* token) {
        SkipSpace();
        size_t n = std::strlen(token);
        if (s_.compare(pos_, n, token) == 0) {
            pos_ += n;
            return true;
        }
        return false;
    }
    std::unique_ptr<Node> Combine(Node::Op op, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
        auto n = std::make_unique<Node>();
        n->op = op;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }
    std::unique_ptr<Node> ParseOr() {
        auto l = ParseAnd();
        while (l && Take("||")) {
            auto r = ParseAnd();
            if (!r) return nullptr;
            l = Combine(Node::Op::Or, std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<Node> ParseAnd() {
        auto l = ParseUnary();
        while (l && Take("&&")) {
            auto r = ParseUnary();
            if (!r) return nullptr;
            l = Combine(Node::Op::And, std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<Node> ParseUnary() {
        // depth_ counts the unary levels currently open, not the total, so long chains of "!" or
        // "(" stop at 64 levels.
        if (++depth_ > 64) return nullptr;  // nesting bound for hostile input
        std::unique_ptr<Node> result;
        if (Take("!") && !(pos_ < s_.size() && s_[pos_] == '=')) {
            auto inner = ParseUnary();
            if (inner) result = Combine(Node::Op::Not, std::move(inner), nullptr);
        } else if (Take("(")) {
            auto inner = ParseOr();
            if (inner && Take(")")) result = std::move(inner);
        } else {
            result = ParseComparison();
        }
        --depth_;
        return result;
    }
    // Only the three attribute names are known, and any other name, the empty one included, fails.
    // For example, "VI_ATTR_MODEL_CODE != 0x1234" gives Ne with number 0x1234.
    std::unique_ptr<Node> ParseComparison() {
        SkipSpace();
        size_t start = pos_;
        while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
        const std::string name = s_.substr(start, pos_ - start);
        auto n = std::make_unique<Node>();
        if (name == "VI_ATTR_MANF_ID") n->attr = VI_ATTR_MANF_ID;
        else if (name == "VI_ATTR_MODEL_CODE") n->attr = VI_ATTR_MODEL_CODE;
        else if (name == "VI_ATTR_USB_SERIAL_NUM") n->attr = VI_ATTR_USB_SERIAL_NUM;
        else return nullptr;
        if (Take("==")) n->op = Node::Op::Eq;
        else if (Take("!=")) n->op = Node::Op::Ne;
        else return nullptr;
        SkipSpace();
        // A quoted value runs to the next quote of the same kind, with no escapes, so 'A"B' is the
        // text A"B.
        if (pos_ < s_.size() && (s_[pos_] == '"' || s_[pos_] == '\'')) {
            const char quote = s_[pos_++];
            size_t end = s_.find(quote, pos_);
            if (end == std::string::npos) return nullptr;
            n->isText = true;
            n->text = s_.substr(pos_, end - pos_);
            pos_ = end + 1;
        } else {
            // The unquoted scan takes only letters and digits, so "0x12" is consumed whole and
            // then parsed as hexadecimal.
            start = pos_;
            while (pos_ < s_.size() && std::isalnum(static_cast<unsigned char>(s_[pos_]))) ++pos_;
            uint16_t value;
            if (!ParseHex16(s_.substr(start, pos_ - start), &value)) return nullptr;
            n->number = value;
        }
        // Serial numbers compare as text, identifiers as numbers.
        if ((n->attr == VI_ATTR_USB_SERIAL_NUM) != n->isText) return nullptr;
        return n;
    }

    const std::string& s_;
    size_t pos_ = 0;
    int depth_ = 0;
};

// Or and And short-circuit on the left result. Serial numbers compare as exact, case-sensitive
// text.
bool Evaluate(const FindExpression::Node& n, const UsbCandidate& c) {
    using Op = FindExpression::Node::Op;
    switch (n.op) {
    case Op::Or: return Evaluate(*n.left, c) || Evaluate(*n.right, c);
    case Op::And: return Evaluate(*n.left, c) && Evaluate(*n.right, c);
    case Op::Not: return !Evaluate(*n.left, c);
    case Op::Eq:
    case Op::Ne: {
        bool equal;
        if (n.attr == VI_ATTR_USB_SERIAL_NUM) equal = c.serial == n.text;
        else if (n.attr == VI_ATTR_MANF_ID) equal = c.vendor == n.number;
        else equal = c.model == n.number;
        return n.op == Op::Eq ? equal : !equal;
    }
    }
    return false;
}

// Three-valued evaluation with the serial number unknown.
enum class Tri { False, True, Unknown };

// Kleene logic in which every serial-number leaf is Unknown. For example, "VI_ATTR_MANF_ID==0x1 &&
// VI_ATTR_USB_SERIAL_NUM=='A'" gives True && Unknown = Unknown for vendor 1, so that device stays
// a candidate, and False for vendor 2. Not of Unknown stays Unknown.
Tri EvaluateIds(const FindExpression::Node& n, uint16_t vendor, uint16_t model) {
    using Op = FindExpression::Node::Op;
    switch (n.op) {
    case Op::Or: {
        Tri l = EvaluateIds(*n.left, vendor, model), r = EvaluateIds(*n.right, vendor, model);
        if (l == Tri::True || r == Tri::True) return Tri::True;
        return (l == Tri::False && r == Tri::False) ? Tri::False : Tri::Unknown;
    }
    case Op::And: {
        Tri l = EvaluateIds(*n.left, vendor, model), r = EvaluateIds(*n.right, vendor, model);
        if (l == Tri::False || r == Tri::False) return Tri::False;
        return (l == Tri::True && r == Tri::True) ? Tri::True : Tri::Unknown;
    }
    case Op::Not: {
        Tri v = EvaluateIds(*n.left, vendor, model);
        return v == Tri::Unknown ? v : (v == Tri::True ? Tri::False : Tri::True);
    }
    default: {
        if (n.attr == VI_ATTR_USB_SERIAL_NUM) return Tri::Unknown;
        // The empty serial in c is never compared, because serial leaves returned Unknown above.
        UsbCandidate c;
        c.vendor = vendor;
        c.model = model;
        return Evaluate(n, c) ? Tri::True : Tri::False;
    }
    }
}

// '*' matches any run of characters, including an empty one, '?' matches one character, and
// letters compare case-insensitively. On a mismatch, the most recent '*' absorbs one more
// character and matching resumes after it.
bool GlobMatch(const char* p, const char* s) {
    // Iterative match with one back-track point for '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s) {
        if (*p == '*') {
            star = p++;
            resume = s;
        } else if (*p == '?' || (*p && UpperLetter(*p) == UpperLetter(*s))) {
            ++p;
            ++s;
        } else if (star) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == 0;
}

}  // namespace

// The condition is cleared first, so a failed parse leaves none behind. For example,
// "USB?*::RAW{VI_ATTR_MANF_ID==0x1234}" gives the pattern "USB?*::RAW" and the condition
// "VI_ATTR_MANF_ID==0x1234". "X{}" fails, because an empty condition does not parse.
bool FindExpression::Parse(const std::string& text) {
    condition_.reset();
    if (text.size() > 4096) return false;
    const size_t brace = text.find('{');
    pattern_ = text.substr(0, brace);
    while (!pattern_.empty() && std::isspace(static_cast<unsigned char>(pattern_.back()))) pattern_.pop_back();
    if (pattern_.empty()) return false;
    for (char c : pattern_)
        if (c == '}' || static_cast<unsigned char>(c) < 0x20) return false;
    if (brace == std::string::npos) return true;
    // The braces must close the text: "X{" and "X{a}b" both fail here.
    if (text.back() != '}') return false;
    const std::string inner = text.substr(brace + 1, text.size() - brace - 2);
    if (inner.find_first_of("{}") != std::string::npos) return false;
    ConditionParser parser(inner);
    condition_ = parser.ParseAll();
    return condition_ != nullptr;
}

// The pattern is checked before the condition, so the condition is only evaluated for names that
// already fit.
bool FindExpression::Matches(const std::string& resourceText, const UsbCandidate& attrs) const {
    if (!GlobMatch(pattern_.c_str(), resourceText.c_str())) return false;
    return !condition_ || Evaluate(*condition_, attrs);
}

// Answers before the serial number is known. Only a definite False rules the device out.
bool FindExpression::MayMatchIds(uint16_t vendor, uint16_t model) const {
    return !condition_ || EvaluateIds(*condition_, vendor, model) != Tri::False;
}

// Tries two sample USB names, with and without a board number, to tell whether the pattern could
// name any USB resource at all. "TCPIP?*" fits neither.
bool FindExpression::MayMatchUsb() const {
    return GlobMatch(pattern_.c_str(), "USB::0x0000::0x0000::X::RAW") ||
           GlobMatch(pattern_.c_str(), "USB0::0x0000::0x0000::X::RAW");
}

}  // namespace visa_detail

// Deadlines load the hook on each slice, so a change takes effect at their next slice. Null turns
// painting off.
void viSetWaitHook(ViWaitHook hook) {
    visa_detail::gWaitHook.store(hook);
}
