#include <iostream>

int main(int, char**) {
  std::cout << "kesta-cli\n";
  return 0;
}
