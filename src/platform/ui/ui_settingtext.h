// A control whose setting a screen reader reads as a text ("50mV", "AC"): a reader that reads
// a dial's value as a number, or a list's name, finds the setting here. The text is read
// only; it has no selection and no caret.
#pragma once
#include <QAccessibleTextInterface>
#include <QRect>
#include <QString>

namespace zrn::ui {

class SettingTextInterface : public QAccessibleTextInterface {
public:
    // The setting the control shows now.
    virtual QString setting() const = 0;

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return setting().mid(start, end < 0 ? -1 : end - start); }
    int characterCount() const override { return int(setting().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }
};

}  // namespace zrn::ui
