// Qt's file dialogs remember the folders they visited, and how they were
// shown, in the settings that every Qt program of the user shares
// ("QtProject": a file in the configuration folder, or the registry on
// Windows). This program keeps nothing between runs, so what a dialog
// remembers lasts only as long as the run: file_dialog_memory_posix.cpp
// gives the run a settings folder of its own, file_dialog_memory_win32.cpp
// puts the registry's back as it was once the dialog is gone.
#pragma once

#include <memory>

namespace quorvel::ui {

// Made before a file dialog, ended after it.
class FileDialogMemory {
public:
    FileDialogMemory();
    ~FileDialogMemory();
    FileDialogMemory(const FileDialogMemory&) = delete;
    FileDialogMemory& operator=(const FileDialogMemory&) = delete;

private:
    struct Kept;
    std::unique_ptr<Kept> kept_;
};

}  // namespace quorvel::ui
