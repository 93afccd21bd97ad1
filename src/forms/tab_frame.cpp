#include "forms/tab_frame.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vorlant {

TabFrame::TabFrame(const char* name, const char* headingName, const char* heading, QWidget* parent)
    : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(8, 8, 8, 8);
    auto* title = new QLabel(heading, this);
    title->setObjectName(headingName);
    title->setWordWrap(true);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    body_->addWidget(title);
}

}  // namespace vorlant
