#pragma once
// The program's icon, drawn as packaging/verolin.svg shows it (Qt here reads no SVG).

#include <QIcon>

namespace verolin {

QIcon ProgramIcon();

}  // namespace verolin
