#pragma once

#include <QString>

#include "app/kit/zentu_screen.h"

class QLabel;

namespace zentutv {

// The footer: "ZentuTV 手机助手 · iOS " and the short version, nothing after it without one.
QString HelpFooterText(const QString& version);

// The help tab's root: a guide to connecting and installing, with the guide and source
// repository links. Built once; holds no state. Main thread only.
class ZentuHelp final : public ZentuScreen {
  Q_OBJECT
 public:
  explicit ZentuHelp(QWidget* parent = nullptr);

  // One topic panel: symbol tile and title in a row, the body below.
  static QWidget* Topic(const QString& title, const QString& body, const QString& symbol);
};

}  // namespace zentutv
