// Running one piece of start-up work on a thread with a stack of a chosen size.
#pragma once

#include <cstddef>
#include <functional>

namespace velmor::platform {

// Runs `work` on a new thread with `stack_bytes` of stack and waits for it. Returns false, without
// running it, if such a thread cannot be created.
bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace velmor::platform
