// The borderless frame that each tab of the graph window shows, with its
// bold step heading at the top. The frame and its heading carry the control
// names the window gives them.
#pragma once

#include <QFrame>

class QVBoxLayout;

namespace vorlant {

class TabFrame : public QFrame {
    Q_OBJECT
public:
    TabFrame(const char* name, const char* headingName, const char* heading, QWidget* parent = nullptr);

protected:
    QVBoxLayout* body() const { return body_; }

private:
    QVBoxLayout* body_;
};

}  // namespace vorlant
