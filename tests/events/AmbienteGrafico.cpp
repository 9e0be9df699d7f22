#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The printed forms draw their pages and measure their fonts through a GUI application
// (offscreen under CTest).
class AmbienteGrafico : public testing::Environment {
 public:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QGuiApplication::instance()) app_ = std::make_unique<QGuiApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char nome_[16] = "test_events";
  char* argv_[2] = {nome_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
};

const auto* const kAmbiente = testing::AddGlobalTestEnvironment(new AmbienteGrafico);

}  // namespace
