// Small helpers shared by the windows: named controls and the hourglass.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "support/progress.h"

namespace vorlant {

inline QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const char* toolTip) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(toolTip);
    // Return presses the command that has the focus, as Space does; outside a
    // dialog Qt leaves that off.
    b->setAutoDefault(true);
    return b;
}

inline QLabel* MakeLabel(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

inline QRadioButton* MakeOption(QWidget* parent, const char* name, const char* caption, const char* toolTip) {
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    o->setToolTip(toolTip);
    return o;
}

inline QLineEdit* MakeReadOnlyBox(QWidget* parent, const char* name, const char* text, const char* toolTip) {
    auto* t = new QLineEdit(text, parent);
    t->setObjectName(name);
    t->setReadOnly(true);
    if (toolTip && *toolTip) t->setToolTip(toolTip);
    return t;
}

// The hourglass for the length of a step; released before a message is shown.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { release(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void release() {
        if (active_) QApplication::restoreOverrideCursor();
        active_ = false;
    }

private:
    bool active_ = true;
};

// Feeds a fit's progress to a bar. Only paint events get through, so the bar
// moves while no click or key is handled before the command ends.
inline ProgressFn BarProgress(QProgressBar* bar) {
    return [bar](double fraction) {
        const int value = static_cast<int>(std::lround(fraction * bar->maximum()));
        if (value <= bar->value()) return;
        bar->setValue(value);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

// Set for the length of a command, cleared however it ends.
class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& flag_;
};

// The user's decimal separator for number texts on screen and in files.
inline char LocaleDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point[0].unicode() < 128 ? static_cast<char>(point[0].unicode()) : '.';
}

}  // namespace vorlant
