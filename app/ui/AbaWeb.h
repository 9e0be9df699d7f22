#pragma once

#include <QWidget>

namespace jox {

class AppCore;

// The "Web" tab: environment and browser.
class AbaWeb : public QWidget {
 public:
  AbaWeb(AppCore& core, QWidget* pai);
};

}  // namespace jox
