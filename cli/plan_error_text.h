#pragma once
// The Czech sentence of a refused request, as the companion prints it.

#include <string>

#include "cli/plan.h"

namespace pelikor::cli {

[[nodiscard]] std::string PlanErrorText(const PlanError& e);

}  // namespace pelikor::cli
