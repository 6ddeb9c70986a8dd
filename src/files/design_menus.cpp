#include "files/design_menus.hpp"

namespace arven {

void saveMenu(Session&) {}
void recallMenu(Session&) {}

}  // namespace arven
