#pragma once
// Inputs are read only from regular files: opening a FIFO waits for a writer, a device may never
// end, and a folder is no file at all. The name of what was found instead goes into the message.

#include <string>

namespace verolin {

// What path names when it is there but is not a regular file (after links): "フォルダ",
// "名前付きパイプ", "デバイス", "ソケット" or "通常のファイルでないもの". Empty for a regular file,
// and for a path that is missing or cannot be examined (its reader reports that).
std::string NonRegularFileKind(const std::string& path);

// Opens path for reading, only when it is a regular file; the test is repeated on the open file,
// so a file swapped in between is refused too. Returns the descriptor, or -1 with errno set; for
// something that is not a regular file errno is EISDIR (a folder) or EINVAL and notRegularKind
// names it.
int OpenRegularFile(const std::string& path, std::string& notRegularKind);

}  // namespace verolin
