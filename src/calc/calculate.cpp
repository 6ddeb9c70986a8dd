/*
 * calculateDesign has an empty body: it changes nothing and prints nothing.
 */
#include "calc/calculate.hpp"

namespace arven {

void calculateDesign(Console&, Design&) {}

}  // namespace arven
