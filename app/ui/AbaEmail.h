#pragma once

#include <QWidget>

class QFormLayout;

namespace jox {

class AppCore;

// The "Email" tab: the mail account and the accountant's and backup addresses. A later part of
// the program adds its group under the addresses with adicionar().
class AbaEmail : public QWidget {
 public:
  AbaEmail(AppCore& core, QWidget* pai);
  void adicionar(QWidget* grupo);

 private:
  QFormLayout* destinos_;
};

}  // namespace jox
