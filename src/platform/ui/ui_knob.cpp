// The knob: a ring shown as a rotary dial whose steps are the ring's items. It turns by a
// drag, the wheel (one step a notch) and the arrow keys; a screen reader reads the label
// of its step (its own, or that of the list it is paired with) and turns it through its
// value or its increase and decrease actions. A click only takes the focus: a knob on a
// bench does not jump to where a finger first touches it.
#include "platform/ui/ui_settingtext.h"
#include "platform/ui/ui_window.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDial>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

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
    // A press takes the focus and nothing else. Once the pointer has moved beyond the
    // toolkit's drag distance the knob turns as a hand turns it: by the angle the pointer
    // sweeps around its centre from where it was pressed, one step a notch, the steps it
    // passes showing as it goes; the step it is let go on is its new value, given once.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) {
            e->ignore();
            return;
        }
        e->accept();
        if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
        pressedAt_ = e->position();
        pressed_ = true;
        swept_ = 0;
        hasAngle_ = angleAt(pressedAt_, &lastAngle_);
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        if (!pressed_ || !(e->buttons() & Qt::LeftButton)) {
            e->ignore();
            return;
        }
        e->accept();
        const QPointF at = e->position();
        if (!isSliderDown()) {
            if ((at - pressedAt_).manhattanLength() < QApplication::startDragDistance()) return;
            setSliderDown(true);
        }
        turnTo(at);
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !pressed_) {
            e->ignore();
            return;
        }
        e->accept();
        pressed_ = false;
        if (isSliderDown()) {
            turnTo(e->position());
            setSliderDown(false);  // gives the value once, where it is let go
        }
    }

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
    // The angle of a point around the dial's centre, in degrees counter-clockwise from three
    // o'clock; none near the centre, where the smallest move would swing it round.
    bool angleAt(QPointF p, double* degrees) const {
        const double xx = p.x() - width() / 2.0, yy = height() / 2.0 - p.y();
        const double deadRadius = std::max(3.0, 0.15 * std::min(width(), height()));
        if (xx * xx + yy * yy < deadRadius * deadRadius) return false;
        *degrees = std::atan2(yy, xx) * 180.0 / M_PI;
        return true;
    }

    // A notch of the dial: its steps lie evenly on an arc of 300 degrees, so that its pointer
    // follows the hand; a knob of many steps takes at least 15 degrees a step, so that it does
    // not race.
    double degreesPerStep() const {
        const int range = maximum() - minimum();
        return range > 0 ? std::max(300.0 / range, 15.0) : 360.0;
    }

    // Turns the knob by the angle swept since the last point, clockwise up; at either end it
    // stops, and what the hand sweeps on past the end is not kept: turning back moves it from
    // the end, one step a notch, however far the drag went past it.
    void turnTo(QPointF at) {
        double angle = 0;
        if (!angleAt(at, &angle)) {
            hasAngle_ = false;
            return;
        }
        if (!hasAngle_) {
            lastAngle_ = angle;
            hasAngle_ = true;
            return;
        }
        double swept = lastAngle_ - angle;
        if (swept > 180) swept -= 360;
        if (swept <= -180) swept += 360;
        lastAngle_ = angle;
        swept_ += swept;
        // A hand that stops on a notch is on it, whatever the rounding of the pixels.
        const double notch = degreesPerStep(), reached = notch - 1.0;
        int position = sliderPosition();
        while (swept_ >= reached && position < maximum()) {
            ++position;
            swept_ -= notch;
        }
        while (swept_ <= -reached && position > minimum()) {
            --position;
            swept_ += notch;
        }
        if (position >= maximum()) swept_ = std::min(swept_, 0.0);
        if (position <= minimum()) swept_ = std::max(swept_, 0.0);
        if (position != sliderPosition()) setSliderPosition(position);
    }

    int panel_, control_;
    int wheelRest_ = 0;
    bool pressed_ = false;
    QPointF pressedAt_;
    bool hasAngle_ = false;
    double lastAngle_ = 0;  // degrees, where the pointer last stood
    double swept_ = 0;      // degrees swept clockwise and not yet turned into a step
};

// What a screen reader meets: a dial whose value text, text and description are the
// step's setting as the list shows it ("50mV"), and whose value (the step, from 0) it may
// set.
class KnobAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public SettingTextInterface {
public:
    explicit KnobAccessible(KnobDial* knob) : QAccessibleWidget(knob, QAccessible::Dial) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The setting read as a text: a reader that reads a dial's value as a number (the
    // step) finds the setting here.
    QString setting() const override { return knob()->stepLabel(); }
    using SettingTextInterface::text;

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value || t == QAccessible::Description) return knob()->stepLabel();
        return QAccessibleWidget::text(t);
    }

    // Increase and decrease turn it one step, as an arrow key does.
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (knob()->isEnabled()) names << increaseAction() << decreaseAction();
        return names;
    }
    void doAction(const QString& name) override {
        if (name == increaseAction() && knob()->isEnabled()) knob()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (name == decreaseAction() && knob()->isEnabled()) knob()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else QAccessibleWidget::doAction(name);
    }

    QVariant currentValue() const override { return knob()->value(); }
    void setCurrentValue(const QVariant& value) override { knob()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return knob()->maximum(); }
    QVariant minimumValue() const override { return knob()->minimum(); }
    QVariant minimumStepSize() const override { return knob()->singleStep(); }

private:
    KnobDial* knob() const { return static_cast<KnobDial*>(widget()); }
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
