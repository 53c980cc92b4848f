#include "ui/font_warmup.h"

#include <thread>

#include <fontconfig/fontconfig.h>

namespace quorvel::ui {
namespace {

// fontconfig reads its configuration files and font cache the first time
// anything asks it for a font: a third of the work before the main window
// can show. It needs nothing of Qt, so it reads them on a thread of its own
// while QApplication connects to the display and loads its plugins, and is
// done before the first font is looked up.
class FontConfigurationLoad {
public:
    void start() noexcept
    {
        finish();
        try {
            m_thread = std::thread([] { FcInit(); });
        } catch (...) {
        }
    }

    void finish() noexcept
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    ~FontConfigurationLoad() { finish(); }

private:
    std::thread m_thread;
};

FontConfigurationLoad fontConfigurationLoad;

}  // namespace

void startFontWarmUp() noexcept { fontConfigurationLoad.start(); }

void finishFontWarmUp() noexcept { fontConfigurationLoad.finish(); }

}  // namespace quorvel::ui
