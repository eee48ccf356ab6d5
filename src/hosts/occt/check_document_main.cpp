// verolin-check-document FILE: reads one model file (STEP or engine document) the way the engine
// does, in a process of its own, and says by its exit status whether that worked; when it did
// not, why goes to descriptor 3 if that is open. The engine runs it before reading a file itself,
// so a file that crashes OCCT, or keeps it busy for ever, ends in an error instead.

#include <sys/resource.h>
#include <unistd.h>

#include <exception>
#include <string>

#include "hosts/occt/model_file.h"
#include "hosts/occt/reader_program.h"

int main(int argc, char** argv) {
  // A crash here is an expected answer, not something to keep a core file of.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  if (argc != 2) ::_exit(verolin::occt::kCheckerUsage);
  int status = verolin::occt::kCheckerRead;
  std::string reason;
  try {
    // Never freed: the process ends with _exit below, and tearing a large model down costs as
    // much as a tenth of its reading.
    auto* model = new verolin::occt::Model;
    verolin::occt::ConvertModelFile(argv[1], *model);
  } catch (const std::exception& e) {  // HostError among them, whose text is its description
    status = verolin::occt::kCheckerRefused;
    reason = e.what();
  } catch (...) {
    status = verolin::occt::kCheckerRefused;
  }
  for (std::size_t done = 0; done < reason.size();) {
    const ssize_t n =
        ::write(verolin::occt::kCheckerReasonFd, reason.data() + done, reason.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // _exit: after a failed read OCCT's cached reader holds broken data that its destructors at
  // exit trip over.
  ::_exit(status);
}
