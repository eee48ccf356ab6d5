// verolin-check-document DOCUMENT: reads one engine document the way the engine does, in a
// process of its own, and says by its exit status whether that worked. The engine runs it before
// reading a document itself, so a file that crashes OCCT ends in an error instead of a crash.

#include <sys/resource.h>
#include <unistd.h>

#include "hosts/occt/engine_document_reader.h"
#include "hosts/occt/reader_program.h"

int main(int argc, char** argv) {
  // A crash here is an expected answer, not something to keep a core file of.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  if (argc != 2) ::_exit(verolin::occt::kCheckerUsage);
  int status = verolin::occt::kCheckerRead;
  try {
    verolin::occt::Model model;
    verolin::occt::ConvertEngineDocument(argv[1], model);
  } catch (...) {
    status = verolin::occt::kCheckerRefused;
  }
  // _exit: after a failed read OCCT's cached reader holds broken data that its destructors at
  // exit trip over.
  ::_exit(status);
}
