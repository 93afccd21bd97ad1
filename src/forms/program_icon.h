// The program's icon: data points and a fitted line, drawn at each size.
#pragma once

#include <QIcon>

namespace vorlant {

QIcon ProgramIcon();

}  // namespace vorlant
