#include "design/review.hpp"

namespace arven {

void reviewDesign(Console&, Design&) {}

}  // namespace arven
