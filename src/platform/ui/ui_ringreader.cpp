// What a screen reader meets on a ring (a list of settings shown one at a time): a combo box
// named as the control (its name, its caption or its tool tip, in the program's language),
// whose value and text are the setting it shows, with its list of items below it. The
// toolkit's own combo box on this system takes its shown item for its name, so that the
// trigger source and the first channel's list both read "CH1".
#include "platform/ui/ui_settingtext.h"
#include "platform/ui/ui_window.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace zrn::ui {

namespace {

constexpr const char* kRingProperty = "zrnRing";

class RingAccessible : public QAccessibleWidget, public SettingTextInterface {
public:
    explicit RingAccessible(QComboBox* ring) : QAccessibleWidget(ring, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Its list of items, as the toolkit's combo box has it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(ring()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == ring()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = ring()->accessibleName();
            return name.isEmpty() ? shown() : name;
        }
        if (t == QAccessible::Value) return shown();
        return QAccessibleWidget::text(t);
    }

    // Its list opens and closes as a click opens and closes it.
    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) {
            if (ring()->view()->isVisible()) ring()->hidePopup();
            else ring()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    // The setting shown, read as a text.
    QString setting() const override { return shown(); }
    using SettingTextInterface::text;

private:
    QComboBox* ring() const { return static_cast<QComboBox*>(widget()); }
    QString shown() const { return ring()->currentText(); }
};

QAccessibleInterface* RingAccessibleFactory(const QString&, QObject* object) {
    auto* ring = qobject_cast<QComboBox*>(object);
    if (ring && ring->property(kRingProperty).toBool()) return new RingAccessible(ring);
    return nullptr;
}

}  // namespace

void ReadAsRing(QComboBox* ring) {
    static const bool installed = [] {
        QAccessible::installFactory(RingAccessibleFactory);
        return true;
    }();
    (void)installed;
    ring->setProperty(kRingProperty, true);
}

}  // namespace zrn::ui
