/*
 * Asks for huge heap pages, drops the program name (there is none when argc is 0) and hands the
 * remaining arguments to viewer::run.
 */
#include <iostream>
#include <string>
#include <vector>

#include "kivo_base/heap.h"
#include "startup.h"

int main(int argc, char** argv) {
  kivo::heap::prefer_huge_pages();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return viewer::run(args, std::cout);
}
