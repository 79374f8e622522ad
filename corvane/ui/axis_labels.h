#pragma once
// Y-axis labels of the analysis graphs by the unit prefix rule (see display_rules.h).
#include <string>

namespace graph {
class Graph;
}

namespace corvane::ui {

// Exponent and name from the graph's y range and the unit ("KPa" -> "Pa", "mPa"; "cm/s"
// always plain).
void Set_Graph_unit(graph::Graph* g, const std::string& unit);
// A differentiated velocity of order 1 or 2: "cm/s" gives exponent 0 and "cm/s^2" or
// "cm/s^3"; other units unchanged.
void Set_Graph_unit_coeffi(graph::Graph* g, const std::string& unit, int order = 1);
// An integrated signal of order 1 or 2: the name for the graph's current exponent.
void Set_Graph_unit_inte(graph::Graph* g, const std::string& unit, int order);

}  // namespace corvane::ui
