// The name a screen shows for a TV model, without Qt.

#include "app/screens/tv_name.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace zentutv {
namespace {

TEST(TVNameTest, NamesTclModelsAndEmptyModels) {
  const std::pair<std::string, std::string> cases[] = {
      {"TCL_Q10G", "TCL 电视"}, {"tcl_x", "TCL 电视"}, {"Tcl_", "TCL 电视"},
      {"MiTV", "MiTV"},         {"", "电视"},          {"TCL", "TCL"},
      {"TCLQ10", "TCLQ10"},     {"xtcl_1", "xtcl_1"},
  };
  for (const auto& [model, name] : cases) EXPECT_EQ(TVName(model), name) << model;
}

}  // namespace
}  // namespace zentutv
