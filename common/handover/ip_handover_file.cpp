#include "common/handover/ip_handover_file.h"

namespace handover {

std::string ipHandoverBytes(std::string_view ip) { return std::string(ip) + "\n"; }

}  // namespace handover
