// Takes the single-instance lock of the folder given as argument, says "locked" or "refused" on
// standard output and keeps the lock until standard input closes.

#include <QCoreApplication>
#include <iostream>
#include <string>

#include "ui/single_instance.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  const verolin::SingleInstance instance(argv[1]);
  std::cout << (instance.IsFirst() ? "locked" : "refused") << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
