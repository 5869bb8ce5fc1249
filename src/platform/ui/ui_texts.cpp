// Texts as the windows show them: line breaks, captions with their access keys, the
// resource's texts in the program's language, and the names a screen reader reads.
#include "platform/ui/ui_model.h"

#include "platform/ui/desktop.h"

#include <atomic>
#include <mutex>

namespace zrn::ui {

// Every line ending becomes "\n". "\r\n" is replaced first, so "a\r\nb\rc" gives "a\nb\nc" rather
// than two breaks for the first ending.
QString UiText(const std::string& s) {
    QString t = QString::fromUtf8(s.data(), qsizetype(s.size()));
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}
// A null pointer reads as an empty text.
QString UiText(const char* s) {
    return UiText(std::string(s ? s : ""));
}

namespace {
// The translator is atomic, so UiResourceText loads it without a lock. The refusal texts are a
// whole struct, so they are copied under their own mutex.
std::atomic<ResourceTextTranslator> g_translator{nullptr};
std::mutex g_refusalMx;
RefusalTexts g_refusal;
}  // namespace
}  // namespace zrn::ui

void SetRefusalTexts(const RefusalTexts& texts) {
    std::lock_guard l(zrn::ui::g_refusalMx);
    zrn::ui::g_refusal = texts;
}

// Each panel is marked textsChanged and dirty, so its next sync marks every control dirty and
// shows it again in the new language.
void SetResourceTextTranslator(ResourceTextTranslator translate) {
    using namespace zrn::ui;
    g_translator.store(translate);
    Lock l(ModelMutex());
    for (auto& [handle, panel] : Panels()) {
        if (!panel) continue;
        panel->textsChanged = true;
        MarkPanelDirty(*panel);
    }
}

namespace zrn::ui {

// An empty string is never passed to the translator. A translator that returns null leaves the
// text as given.
QString UiResourceText(const std::string& s) {
    const ResourceTextTranslator translate = g_translator.load();
    if (translate && !s.empty())
        if (const char* t = translate(s.c_str())) return UiText(t);
    return UiText(s);
}

// The texts are copied under the lock and called outside it. If the title or this refusal's
// message is unset, the function returns false and leaves *title and *message untouched.
bool RefusalWord(Refusal why, QString* title, QString* message) {
    RefusalTexts texts;
    {
        std::lock_guard l(g_refusalMx);
        texts = g_refusal;
    }
    ProgramText m = nullptr;
    switch (why) {
    case Refusal::NotANumber: m = texts.notANumber; break;
    case Refusal::WholeNumbersOnly: m = texts.wholeNumbersOnly; break;
    case Refusal::TooManyDecimals: m = texts.tooManyDecimals; break;
    case Refusal::Thousands: m = texts.thousands; break;
    case Refusal::NotAnAddress: m = texts.notAnAddress; break;
    case Refusal::NotAnAddressByte: m = texts.notAnAddressByte; break;
    }
    if (!texts.title || !m) return false;
    *title = UiText(texts.title());
    *message = UiText(m());
    return true;
}

// The caption loses its "__" marks: "__Volts" gives "Volts". An accessibleName is translated first
// and then takes the caption at "%s": "%s of CH1" gives "Volts of CH1". Without one, the
// translated caption is used, and without a caption, the translated tool tip.
QString UiAccessibleName(const Control& c) {
    QString caption = UiText(c.label);
    caption.remove(QStringLiteral("__"));
    caption = caption.trimmed();
    if (!c.accessibleName.empty()) {
        QString name = UiResourceText(c.accessibleName);
        name.replace(QStringLiteral("%s"), caption);
        return name;
    }
    if (!caption.isEmpty()) return UiResourceText(caption.toStdString());
    return UiResourceText(c.tooltip);
}

// "__" before a character becomes the access-key "&", and a literal "&" is doubled: "Save __as &
// quit" gives "Save &as && quit". A "__" at the very end stays as two underscores.
QString UiCaption(const std::string& s) {
    QString t = UiText(s);
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == '&') {
            out += "&&";
        } else if (t[i] == '_' && i + 2 < t.size() && t[i + 1] == '_') {
            out += '&';
            ++i;
        } else {
            out += t[i];
        }
    }
    return out;
}

}  // namespace zrn::ui
