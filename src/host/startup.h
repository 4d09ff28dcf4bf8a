// The host's start-up sequence, from process start to the event loop.
#pragma once

namespace velmor::host {

// Returns the process exit status; fatal start-up failures end the process with a message.
int run_host(int argc, char** argv);

}  // namespace velmor::host
