/*
 * Writes an analysis graph's y-axis exponent and name from a unit: the plain form derives the
 * magnitude from the graph's current y range, the differentiated form works from unit and order
 * alone, and the integrated form keeps the exponent already on the axis and only renames it.
 */
#include "corvane/ui/axis_labels.h"

#include "corvane/display/display_rules.h"
#include "corvane/ui/panel_parts.h"
#include "platform/qt/graph.h"

namespace corvane::ui {

void Set_Graph_unit(graph::Graph* g, const std::string& unit) {
    const graph::AxisRange y = g->axisRange(graph::Axis::Y);
    const display::AxisLabel l = display::unitAxisLabel(display::yMagnitude(y.min, y.max), unit);
    g->setAxisExponent(graph::Axis::Y, l.exponent);
    g->setAxisName(graph::Axis::Y, qs(l.name));
}

void Set_Graph_unit_coeffi(graph::Graph* g, const std::string& unit, int order) {
    // When no label comes back, the exponent and the name both stay as they were.
    if (const auto l = display::differentiatedAxisLabel(unit, order)) {
        g->setAxisExponent(graph::Axis::Y, l->exponent);
        g->setAxisName(graph::Axis::Y, qs(l->name));
    }
}

void Set_Graph_unit_inte(graph::Graph* g, const std::string& unit, int order) {
    if (const auto name = display::integratedAxisName(unit, order, g->axisExponent(graph::Axis::Y)))
        g->setAxisName(graph::Axis::Y, qs(*name));
}

}  // namespace corvane::ui
