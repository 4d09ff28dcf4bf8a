// The toolkit's process-wide side: initialisation, the event loop and reaching the main thread.
#pragma once

#include <functional>
#include <string>

namespace velmor::platform {

// Connects to the display. Returns false with a reason when there is none.
bool init_toolkit(int& argc, char**& argv, std::string& error);

void run_event_loop();
void quit_event_loop();

// Runs `task` on the main thread, from any thread (immediately if already there).
void post_to_main(std::function<void()> task);

// Per-user directories for persistent web data and caches (XDG data and cache homes).
std::string user_data_dir();
std::string user_cache_dir();

}  // namespace velmor::platform
