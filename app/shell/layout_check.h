#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace zentutv {

// What a person would see cut in `window` as it is laid out now, one line each (empty when
// nothing is): a label shorter than its text needs at its width, a button narrower than its
// title, a visible widget reaching outside its parent (a scroll area's viewport may hold more
// than it shows), or anything reaching past the window's sides. Main thread only.
std::vector<QString> LayoutProblems(const QWidget* window);

}  // namespace zentutv
