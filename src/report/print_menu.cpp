#include "report/print_menu.hpp"

namespace arven {

void printViewMenu(Session&) {}

}  // namespace arven
