// Texts as the windows show them: line breaks, captions with their access keys, the
// resource's texts in the program's language, and the names a screen reader reads.
#include "platform/ui/ui_model.h"

#include "platform/ui/desktop.h"

#include <atomic>

namespace zrn::ui {

QString UiText(const std::string& s) {
    QString t = QString::fromUtf8(s.data(), qsizetype(s.size()));
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}
QString UiText(const char* s) {
    return UiText(std::string(s ? s : ""));
}

namespace {
std::atomic<ResourceTextTranslator> g_translator{nullptr};
}  // namespace
}  // namespace zrn::ui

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

QString UiResourceText(const std::string& s) {
    const ResourceTextTranslator translate = g_translator.load();
    if (translate && !s.empty())
        if (const char* t = translate(s.c_str())) return UiText(t);
    return UiText(s);
}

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
