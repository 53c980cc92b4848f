// Why a file could not be read or written, in the windows' language: the
// system's error, as the boxes end their sentence with it.
#pragma once

#include <QString>

namespace quorvel::ui {

// Chinese words for the errors a file's reading and writing meet (a full
// disk, no permission, a folder where a file was named ...), the same on
// every system; the C library's words for any other.
QString SystemReasonText(int error);

}  // namespace quorvel::ui
