#include "report/maintenance.h"

namespace report {

// No maintenance command is built in yet: the report always runs.
bool run_maintenance_command(const std::vector<std::string>&) { return false; }

}  // namespace report
