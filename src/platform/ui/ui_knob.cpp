// The knob: a ring shown as a rotary dial whose steps are the ring's items. It turns by a
// drag, the wheel (one step a notch) and the arrow keys; a screen reader reads the label
// of its step (its own, or that of the list it is paired with) and turns it through its
// value.
#include "platform/ui/ui_window.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QDial>
#include <QKeyEvent>
#include <QWheelEvent>

namespace zrn::ui {

namespace {

class KnobDial : public QDial {
public:
    KnobDial(QWidget* parent, int panel, int control) : QDial(parent), panel_(panel), control_(control) {
        setWrapping(false);
        setNotchesVisible(true);
        // A drag gives its value once, where it is let go.
        setTracking(false);
        setSingleStep(1);
        setPageStep(1);
        setFocusPolicy(Qt::StrongFocus);
    }

    // The label of the step the knob stands on: its item's own, else the label of the
    // item of the same value in the control that names its steps.
    QString stepLabel() const {
        Lock l(ModelMutex());
        int st = 0;
        const Control* c = FindControl(panel_, control_, &st);
        if (!c || c->index < 0 || c->index >= int(c->items.size())) return {};
        const ListItem& item = c->items[size_t(c->index)];
        if (!item.label.empty() || c->labelsFrom <= 0) return UiText(item.label);
        const Control* names = FindControl(panel_, c->labelsFrom, &st);
        if (!names) return {};
        for (const ListItem& it : names->items)
            if (it.num == item.num) return UiText(it.label);
        return {};
    }

protected:
    // One notch of the wheel is one step, not the scroll lines of a slider.
    void wheelEvent(QWheelEvent* e) override {
        e->accept();
        if (isSliderDown()) return;
        const QPoint d = e->angleDelta();
        wheelRest_ += d.y() != 0 ? d.y() : d.x();
        const int steps = wheelRest_ / 120;
        wheelRest_ -= steps * 120;
        if (steps != 0) setValue(value() + steps);
    }

    // Page Up and Page Down are the panel's keys.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown) {
            e->ignore();
            return;
        }
        QDial::keyPressEvent(e);
    }

private:
    int panel_, control_;
    int wheelRest_ = 0;
};

// What a screen reader meets: a dial whose value text, text and description are the
// step's setting as the list shows it ("50mV"), and whose value (the step, from 0) it may
// set.
class KnobAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public QAccessibleTextInterface {
public:
    explicit KnobAccessible(KnobDial* knob) : QAccessibleWidget(knob, QAccessible::Dial) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The setting read as a text: a reader that reads a dial's value as a number (the
    // step) finds the setting here.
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

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value || t == QAccessible::Description) return knob()->stepLabel();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return knob()->value(); }
    void setCurrentValue(const QVariant& value) override { knob()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return knob()->maximum(); }
    QVariant minimumValue() const override { return knob()->minimum(); }
    QVariant minimumStepSize() const override { return knob()->singleStep(); }

private:
    KnobDial* knob() const { return static_cast<KnobDial*>(widget()); }
    QString setting() const { return knob()->stepLabel(); }
};

QAccessibleInterface* KnobAccessibleFactory(const QString&, QObject* object) {
    if (auto* knob = dynamic_cast<KnobDial*>(object)) return new KnobAccessible(knob);
    return nullptr;
}

}  // namespace

QDial* NewKnobDial(QWidget* parent, int panel, int control) {
    static const bool installed = [] {
        QAccessible::installFactory(KnobAccessibleFactory);
        return true;
    }();
    (void)installed;
    return new KnobDial(parent, panel, control);
}

}  // namespace zrn::ui
