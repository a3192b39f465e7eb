// The main of every widget test: the project's plugin folder, then one QApplication for the
// whole run (offscreen unless the environment says otherwise) in the assistant's dark palette,
// then the tests.

#include <gtest/gtest.h>

#include <QApplication>

#include "app/shell/dark_palette.h"
#include "app/shell/plugin_folder.h"
#include "app/shell/qt_main_queue.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  zentutv::UseOwnQtPlugins();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  zentutv::ForceDarkPalette();
  zentutv::QtMainQueue main_queue;
  zentutv::SetMainQueueDriver(&main_queue);
  return RUN_ALL_TESTS();
}
