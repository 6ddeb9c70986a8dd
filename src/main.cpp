#include <cstdio>

int main() {
  std::fprintf(stderr, "arven: the window is not built yet\n");
  return 1;
}
